// The record commands: `tablolar` reads the local views of the named server
// tables, `kaydet` writes one record operation from a page (and from the
// conflict resolution, which re-sends a chosen value through kaydet_uygula).
//
// kaydet checks, in this order, the first failure answering and nothing
// being written: unlocked; record entry open (the status's `kayit_kapali`);
// the operation kind; the table's writable fields (the status's `yazilir`);
// something writable left unless it is a deletion. Then the record save; on
// success the background loop is woken, `veri` names the one table (with the
// saved record's row under `kayit` while the record stays in view), then
// `durum` follows.
//
// Thread-safety: both run on the main thread (inline in the dispatcher).
// tablolar holds Uygulama::vt across all its tables, so its answer is one
// consistent picture; kaydet takes it for the status and again for the save,
// never across both.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "lib/komut_tanimi.h"

namespace dokvara {

inline constexpr const char* GECERSIZ_ISLEM = "Geçersiz işlem.";
inline constexpr const char* MASAUSTUNDEN_DEGISMEZ = "Bu kayıt türü masaüstünden değiştirilemez.";
inline constexpr const char* DEGISIKLIK_YOK = "Değişiklik yok.";

// "Kayıt girişi kapalı: <hours> saattir sunucuyla eşitlenmedi. İnternete
// bağlanınca kendiliğinden açılır."
std::string kayit_girisi_kapali(int64_t sinir_saat);

// Record entry closed: the status's `kayit_kapali`, answered with the text
// above and the status's `sinir_saat` (24 when that is not an integer).
[[nodiscard]] Sonuc<void> kayit_girisi_acik(Uygulama& u);
[[nodiscard]] Sonuc<void> kayit_girisi_acik(const nlohmann::json& durum);

// kaydet without the argument reading: the checks, the save, the wake-up and
// the events. Answers the record's uuid or the first failing check's text.
[[nodiscard]] Sonuc<std::string> kaydet_uygula(platform::Kabuk& kabuk, Uygulama& u,
                                               std::string_view tablo, std::string_view tur,
                                               const std::optional<std::string>& uuid,
                                               const nlohmann::json& alanlar, std::string_view ozet);

// Command bodies for the dispatcher's table.
// tablolar {adlar}: {name: [KayitGorunumu...]} for each name.
[[nodiscard]] CagriSonucu tablolar_govdesi(KomutOrtami& o);
// The same answer written as JSON text without a tree (what the dispatcher
// sends).
[[nodiscard]] Sonuc<std::string> tablolar_metni(KomutOrtami& o);
// kaydet {tablo, tur, uuid?, alanlar, ozet}: {"uuid": the record's uuid}.
[[nodiscard]] CagriSonucu kaydet_govdesi(KomutOrtami& o);

// The commands of this module: tablolar and kaydet.
KomutListesi kayit_komutlari();

}  // namespace dokvara
