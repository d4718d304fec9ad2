// The custodian depot's server operations. The depot's records are read from
// the synchronised tables like any other; writes go straight to the marina
// server, never through the outbox, so they need the connection:
//
//   yediemin_bilgi   GET  /api/sync/yediemin/bilgi (senk_istek): the persons
//                    who may act, with their duties; the last good reply is
//                    kept in the setting `yediemin_bilgi` for offline use
//   yediemin_kaydet  POST /api/sync/yediemin/kaydet, a multipart form: the
//                    record's fields flattened in key order, then its new
//                    documents; 300 s
//   yediemin_sil     POST /api/sync/yediemin/sil {evrak, pin}
//
// A write the server accepted runs one sync cycle, so the changed tables
// reach the local copy before the command answers, then sends "durum". A
// refusal is mapped by yediemin_hatasi; a 401 only reports, it wipes nothing.
//
// Thread-safety: task commands. Uygulama::vt is held by kimlik_al and by the
// cache's read or write alone, never across a request; the cycle takes the
// sync lock and waits for one already under way.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "lib/arguman.h"
#include "lib/http_cok_parcali.h"
#include "lib/komut_tanimi.h"
#include "lib/uygulama.h"
#include "platform/kabuk.h"
#include "senk/dogrudan_istek.h"
#include "temel/sonuc.h"

namespace dokvara::yediemin {

inline constexpr const char* YEDIEMIN_BAGLANTI_YOK =
    "İnternet bağlantısı yok. Yediemin evrakı kaydetmek ve silmek için internet gerekir.";
inline constexpr const char* MODUL_KAPALI = "Yediemin Deposu modülü marinanız için kapalı.";
inline constexpr const char* BELGELER_BUYUK = "Belgeler çok büyük. Her belge en fazla 20 MB olabilir.";
inline constexpr const char* DOSYA_OKUNAMADI = "Dosya okunamadı.";
// After the document's name.
inline constexpr const char* TUR_KABUL_EDILMEZ = ": yalnız PDF, JPG, PNG veya WEBP yüklenebilir.";
inline constexpr const char* BELGE_BUYUK = ": her belge en fazla 20 MB olabilir.";

// The largest document, decoded: 20 MiB.
inline constexpr std::size_t EN_BUYUK_BELGE = 20 * 1024 * 1024;

// A value of `alanlar` as the text of a part: null the empty text, a text
// itself, anything else its compact JSON.
std::string alan_metni(const nlohmann::json& deger);

// The save's form: the text parts of `alanlar` in ascending key order
// ("dosya_sil[]" per element of an array `dosya_sil`, "kalemler[i][key]" for
// urun, urun_ad, miktar and birim of each item of an array `kalemler`, the
// key itself otherwise), then a part "dosyalar[]" per document (`ad`, the
// lower-cased `mime`, the decoded bytes). The first document that is not of
// the four types, not Base64 or above 20 MiB is the error; a name that
// would break a part header gives the form writer's text.
[[nodiscard]] Sonuc<CokParcaliGovde> kayit_formu(const JsonNesnesi& alanlar,
                                                 const std::vector<JsonNesnesi>& dosyalar);

// A reply of the save or the delete: its JSON for 2xx, otherwise the text
// (`hata`, the deduplicated `errors` texts, 401, 403, 413, any other).
[[nodiscard]] Sonuc<nlohmann::json> yediemin_hatasi(const std::optional<senk::SunucuCevabi>& cevap);

// {bilgi, cevrimici}: the fresh reply (cached) with true; when the server
// cannot give one (no connection, withdrawn, refused, or a reply that is not
// a JSON object), the cached value or null with false.
[[nodiscard]] Sonuc<nlohmann::json> yediemin_bilgi(Uygulama& u);
[[nodiscard]] Sonuc<nlohmann::json> yediemin_kaydet(platform::Kabuk& kabuk, Uygulama& u,
                                                    const JsonNesnesi& alanlar,
                                                    const std::vector<JsonNesnesi>& dosyalar);
[[nodiscard]] Sonuc<nlohmann::json> yediemin_sil(platform::Kabuk& kabuk, Uygulama& u, std::string_view evrak,
                                                 std::string_view pin);

// The commands of this module: yediemin_bilgi, yediemin_kaydet, yediemin_sil.
KomutListesi yediemin_komutlari();

}  // namespace dokvara::yediemin
