// The journal `gunluk` (the user-visible log of the exchange with the server
// and of local housekeeping), the change feed `akis` (record changes with
// their source), and the generic row reader that turns a query's rows into
// JSON objects for the UI.
//
// Both tables are append-only and keep only their newest rows. Their appends
// never fail the caller: a journal line or feed entry is bookkeeping, and
// losing one must not undo the change it describes.
//
// Thread-safety: none of its own. Every routine runs under the caller's hold
// of Uygulama::vt, usually inside the caller's transaction, so that a line or
// entry is committed or rolled back with the change it describes.
// Requires: Uygulama::vt held by the calling thread (checked by each
// routine that takes a connection; see vt::Baglanti::kilidi_tutuluyor).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "temel/sonuc.h"
#include "lib/vt.h"

namespace dokvara {

// Kinds of journal lines.
inline constexpr const char* GUNLUK_GONDERILDI = "Gönderildi";
inline constexpr const char* GUNLUK_REDDEDILDI = "Reddedildi";
inline constexpr const char* GUNLUK_CAKISMA = "Çakışma";
inline constexpr const char* GUNLUK_ALINDI = "Alındı";
inline constexpr const char* GUNLUK_CEVRIMDISI = "Çevrimdışı";
inline constexpr const char* GUNLUK_BAGLANTI = "Bağlantı";
inline constexpr const char* GUNLUK_YEDEK = "Yedek";

// The feed's source for this computer's own edits.
inline constexpr const char* KAYNAK_BU_CIHAZ = "bu_cihaz";

// How many rows each table keeps after an append.
inline constexpr int64_t GUNLUK_SINIRI = 500;
inline constexpr int64_t AKIS_SINIRI = 300;

// Appends a journal line stamped with the local time now, then trims the
// table to its newest GUNLUK_SINIRI lines. Failures are dropped.
void gunluk_yaz(vt::Baglanti& b, std::string_view tur, std::string_view metin);

// Appends a feed entry stamped with the local time now, then trims the table
// to its newest AKIS_SINIRI entries. An absent uuid or summary is stored as
// NULL. Failures are dropped.
void akis_ekle(vt::Baglanti& b, std::string_view tablo, std::optional<std::string_view> uuid,
               std::string_view islem, std::string_view kaynak,
               std::optional<std::string_view> ozet);

// The current row of `d` as an object: the first key names column 0, the
// second column 1, and so on (so a caller can rename a column in its answer).
// NULL and blobs read as null, a non-finite real as null. More keys than the
// row has columns is an error (the row cannot be read as asked).
[[nodiscard]] Sonuc<nlohmann::json> satir_json(const vt::Deyim& d,
                                               const std::vector<std::string_view>& anahtarlar);

// Every row of `sql` through satir_json, in the statement's order; a row that
// cannot be read is left out. `sql` must take no parameters: one that does is
// refused (SQLite would otherwise run it with NULLs). A failure to prepare or
// step answers the database's message.
[[nodiscard]] Sonuc<std::vector<nlohmann::json>> satirlari_json(
    vt::Baglanti& b, std::string_view sql, const std::vector<std::string_view>& anahtarlar);

}  // namespace dokvara
