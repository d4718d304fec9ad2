// The upload queue `yukleme`: member documents and boat photos chosen on this
// computer, waiting (`bekliyor`) until a sync cycle sends them, or refused by
// the server (`reddedildi`, with its text). This file holds the queue's
// statements for the commands that fill and list it and for the sync
// cycle's sender; the rules of what may be queued live with the commands.
//
//   queued (bekliyor) --server accepts--> row deleted (bytes kept in the file
//                                          cache)
//                     --server refuses--> reddedildi + hata (a document's
//                                          local record deleted)
//   any state --yukleme_kaldir--> row deleted
//
// Thread-safety: none of its own. Every routine runs under the caller's hold
// of Uygulama::vt; the multi-statement writes run in their own transaction.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "lib/dosya_onbellegi.h"
#include "lib/vt.h"
#include "temel/sonuc.h"

namespace dokvara {

inline constexpr const char* YUKLEME_EVRAK = "evrak";
inline constexpr const char* YUKLEME_TEKNE_FOTO = "tekne_foto";
inline constexpr const char* YUKLEME_BEKLIYOR = "bekliyor";

// A row of the queue without its bytes.
struct YuklemeKaydi {
  std::string id;
  std::string tur;
  std::string hedef;
  std::optional<std::string> alanlar;  // JSON text; NULL for a photo
  std::string ad;
  std::string mime;
  int64_t boyut = 0;
  std::string zaman;
  std::optional<std::string> ozet;
  std::string durum;
  std::optional<std::string> hata;
};

// The record's server id as the store knows it: `id` empty while the server
// has not accepted the record yet.
struct SunucuKimligi {
  std::optional<int64_t> id;
};

// (tablo, uuid) in the record store: nothing when there is no such record. A
// record whose deletion still waits is found like any other.
[[nodiscard]] Sonuc<std::optional<SunucuKimligi>> sunucu_id_bul(vt::Baglanti& b, std::string_view tablo,
                                                                std::string_view uuid);

// A new row: `id`, `tur`, `hedef`, `alanlar`, `ad`, `mime`, `ozet` as given,
// the size from `veri`, stamped with the local time now, waiting.
struct YeniYukleme {
  std::string id;
  std::string tur;
  std::string hedef;
  std::optional<std::string> alanlar;
  std::string ad;
  std::string mime;
  std::string ozet;
};

// A document: in one transaction the local member-document record
// (`kayit_veri`, without a server copy, under uuid `y.hedef`), the queue row
// and a change-feed entry. On failure nothing stays (the database's message).
[[nodiscard]] Sonuc<void> evrak_kuyruga_al(vt::Baglanti& b, const YeniYukleme& y,
                                           std::span<const uint8_t> veri, const nlohmann::json& kayit_veri);

// A boat photo: the queue row, then a change-feed entry (whose failure is
// ignored).
[[nodiscard]] Sonuc<void> tekne_fotografi_kuyruga_al(vt::Baglanti& b, const YeniYukleme& y,
                                                     std::span<const uint8_t> veri);

// The photos a boat has or will have: the length of the `photos` array of its
// view (0 when not an array) plus its waiting photo uploads (a failing count
// counts 0). Nothing when there is no such boat.
[[nodiscard]] Sonuc<std::optional<int64_t>> tekne_foto_sayisi(vt::Baglanti& b, std::string_view tekne);

// Every row in queue order; a row that cannot be read is left out.
[[nodiscard]] Sonuc<std::vector<YuklemeKaydi>> yuklemeleri_listele(vt::Baglanti& b);

// At most `adet` waiting rows in queue order (rows that cannot be read are
// passed over).
[[nodiscard]] Sonuc<std::vector<YuklemeKaydi>> bekleyen_yuklemeler(vt::Baglanti& b, int adet);

// Removes the row `id` and, for a document, its local record while that has
// no server copy, in one transaction. Answers the table whose rows changed
// ("member_documents" or "boats"), or nothing when there is no such row.
[[nodiscard]] Sonuc<std::optional<std::string>> yukleme_kaldir(vt::Baglanti& b, std::string_view id);

// The bytes of the row `id` (any state) with its MIME type; nothing when
// there is no such row.
[[nodiscard]] Sonuc<std::optional<OnbellekDosyasi>> yukleme_dosyasi(vt::Baglanti& b, std::string_view id);
// The newest queued document upload of document `hedef`; nothing when none.
[[nodiscard]] Sonuc<std::optional<OnbellekDosyasi>> evrak_yuklemesi_dosyasi(vt::Baglanti& b,
                                                                           std::string_view hedef);
// Only the bytes of the row `id`; nothing when the row is gone.
[[nodiscard]] Sonuc<std::optional<std::vector<uint8_t>>> yukleme_verisi(vt::Baglanti& b, std::string_view id);

// The sender's outcomes: an accepted row is deleted; a refused one is marked
// with the server's text.
[[nodiscard]] Sonuc<void> yukleme_sil(vt::Baglanti& b, std::string_view id);
[[nodiscard]] Sonuc<void> yukleme_reddet(vt::Baglanti& b, std::string_view id, std::string_view hata);
// Deletes the local record of document `hedef` while it has no server copy;
// a failure is ignored.
void yerel_evrak_kaydini_sil(vt::Baglanti& b, std::string_view hedef);

}  // namespace dokvara
