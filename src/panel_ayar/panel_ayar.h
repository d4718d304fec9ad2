// The web panel settings: the marina's public site and member portal, edited
// section by section from the desktop. Both commands talk to the marina
// server directly and keep nothing locally; there is no offline queue.
//
//   panel_ayar_al      GET  /api/sync/panel-ayarlar -> the settings object
//   panel_ayar_kaydet  POST /api/sync/panel-ayarlar, 120 s:
//     no logo    JSON: `veri` (an object, else {}) with `section` = the section
//     with logo  multipart: `section`, the flattened `veri` (without a
//                `section` of its own), the file part `logo`
//     accepted   general, branding, pier_zones: one sync cycle, then "durum"
//
// Replies are mapped by panel_hatasi. A 401 only reports: nothing is wiped
// and the program's state does not change. Errors before the request (lock,
// database, section, logo checks) send nothing.
//
// Thread-safety: task commands. Uygulama::vt is held only by kimlik_al; the
// cycle takes the sync lock and waits for one already under way.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "lib/arguman.h"
#include "lib/komut_tanimi.h"
#include "lib/uygulama.h"
#include "platform/kabuk.h"
#include "senk/dogrudan_istek.h"
#include "temel/sonuc.h"

namespace dokvara::panel_ayar {

// The sections a save names, matched exactly.
inline constexpr std::array<std::string_view, 10> PANEL_BOLUMLERI = {
    "general", "site", "branding", "homepage", "footer", "urgent_notice", "birthday_notice",
    "pages", "pier_zones", "appearance"};

inline constexpr const char* PANEL_BAGLANTI_YOK = "İnternet bağlantısı yok. Ayarlar için internet gerekir.";
inline constexpr const char* YONETIM_YETKISI = "Ayarlar için yönetim yetkisi gerekir.";
inline constexpr const char* GECERSIZ_BOLUM = "Geçersiz bölüm.";
inline constexpr const char* LOGO_RESIM_DEGIL = "Logo bir resim dosyası olmalı (PNG, JPG, WEBP, SVG).";
inline constexpr const char* LOGO_OKUNAMADI = "Logo dosyası okunamadı.";
inline constexpr const char* LOGO_BUYUK = "Logo dosyası çok büyük (en fazla 4 MB).";
inline constexpr const char* LOGO_TURU_TANINMADI = "Logo türü tanınmadı.";
// A success reply that is not a settings object: the page must not build a
// form of defaults that a save would write over the server's settings.
inline constexpr const char* AYARLAR_OKUNAMADI =
    "Web paneli ayarları sunucudan okunamadı. Biraz sonra yeniden deneyin.";

// The largest logo, decoded: 4 MiB.
inline constexpr std::size_t EN_BUYUK_LOGO = 4 * 1024 * 1024;

// The section data as form fields: objects by key in key order (the key
// alone at the top, "name[key]" below), arrays "name[i]", a text as it is, a
// number in its JSON notation, true/false "1"/"0", null the empty text. A
// `section` key at the top is left out (the form's own part names the
// section). Empty objects and arrays give no field.
std::vector<std::pair<std::string, std::string>> alanlari_duzlestir(const nlohmann::json& veri);

// A reply of either request: its JSON for 2xx, otherwise the text (`hata`,
// the deduplicated `errors` texts, 401, 403, 404, 413, any other).
[[nodiscard]] Sonuc<nlohmann::json> panel_hatasi(const std::optional<senk::SunucuCevabi>& cevap);

[[nodiscard]] Sonuc<nlohmann::json> panel_ayar_al(Uygulama& u);
[[nodiscard]] Sonuc<nlohmann::json> panel_ayar_kaydet(platform::Kabuk& kabuk, Uygulama& u, std::string_view bolum,
                                                      const nlohmann::json& veri,
                                                      const std::optional<JsonNesnesi>& logo);

// The commands of this module: panel_ayar_al, panel_ayar_kaydet.
KomutListesi panel_ayar_komutlari();

}  // namespace dokvara::panel_ayar
