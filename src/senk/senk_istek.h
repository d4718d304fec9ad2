// The authenticated JSON request to the marina server and its outcome, shared
// by the sync engine and every command that talks to the server after the
// enrolment: `senk_istek`, the withdrawn-device rule, the failure texts the
// user sees, and `kimlik_al` for commands that build their own requests.
//
// Outcome of one request (SenkSonucu):
//   a value    Yanit: a status 200-299; the body as JSON (null when it is not
//              JSON, empty or unreadable)
//   an error   BaglantiYok: no status arrived (rejected address or header,
//              name resolution, connection, TLS, time-out)
//              Iptal: 401 and the body says this device was withdrawn
//              Red: any other status, with the text for the user
//
// Thread-safety: senk_istek holds no lock and may run on any thread; the one
// HTTP client is shared. kimlik_al holds Uygulama::vt only while it reads
// two settings; kimlik_oku runs under the caller's hold. No lock of the store is ever held across a request.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "lib/http_istemci.h"
#include "lib/vt.h"
#include "temel/sonuc.h"

namespace dokvara {

struct Uygulama;

namespace senk {

// The failures of a request, and of the sync cycle's work. `VeriSilindi`
// never comes from a request: the sync cycle uses it when the local data it
// started on was wiped meanwhile (see SenkBaglami in senk/baglam.h).
enum class SenkHataTuru { BaglantiYok, Iptal, Red, VeriSilindi };

struct SenkHatasi {
  SenkHataTuru tur = SenkHataTuru::Red;
  std::string metin;  // the user's text; set for Red only
  // BaglantiYok only: what went wrong (libcurl's text: an unknown CA, a
  // certificate for another name, a reply too large), for the journal. The
  // user sees BAGLANTI_YOK_METNI whatever it says.
  std::string neden;

  static SenkHatasi baglanti_yok(std::string neden = {}) {
    return {SenkHataTuru::BaglantiYok, {}, std::move(neden)};
  }
  static SenkHatasi iptal() { return {SenkHataTuru::Iptal, {}}; }
  static SenkHatasi red(std::string metin) { return {SenkHataTuru::Red, std::move(metin)}; }
  static SenkHatasi veri_silindi() { return {SenkHataTuru::VeriSilindi, {}}; }
};

// A value or a failure of the sync engine.
template <class T>
using SenkSonuc = std::expected<T, SenkHatasi>;

// The outcome of one request: the value is Yanit's JSON body.
using SenkSonucu = SenkSonuc<nlohmann::json>;

inline std::unexpected<SenkHatasi> senk_hatasi(SenkHatasi h) {
  return std::unexpected<SenkHatasi>(std::move(h));
}

// The failure texts.
inline constexpr const char* BAGLANTI_YOK_METNI = "İnternet bağlantısı yok ya da sunucuya ulaşılamıyor.";
inline constexpr const char* IPTAL_METNI = "Bu bilgisayarın bağlantısı web panelinden kaldırılmış.";
inline constexpr const char* EKSIK_BILGI_METNI = "Girilen bilgiler eksik ya da hatalı.";

// The request. `yontem` "GET" selects GET, any other text POST. The address
// is exactly `base` followed by `yol`. Headers: Authorization "Bearer " +
// `anahtar` and Accept application/json; with `govde`, the body as compact
// JSON with sorted keys and Content-Type application/json. Besides what
// HTTP itself needs (Host, Content-Length) only the client's user agent is
// added (no Expect, no form content type); redirects are not followed. Once
// a status arrived, a body cut short counts as no body (JSON null). A token holding CR, LF or NUL is refused before sending
// (BaglantiYok), so it can never add a header line. A transport failure is
// BaglantiYok with the client's text as its `neden`.
[[nodiscard]] SenkSonucu senk_istek(const HttpIstemci& istemci, std::string_view base,
                                    std::string_view anahtar, std::string_view yontem,
                                    std::string_view yol,
                                    const std::optional<nlohmann::json>& govde = std::nullopt);

// senk_istek for a caller that reads a 2xx reply itself: Yanit's body as its
// text, not parsed (what a parse of it would refuse, the caller refuses too).
// Every other outcome is senk_istek's.
[[nodiscard]] SenkSonuc<std::string> senk_istek_govdesi(const HttpIstemci& istemci, std::string_view base,
                                                       std::string_view anahtar, std::string_view yontem,
                                                       std::string_view yol,
                                                       const std::optional<nlohmann::json>& govde = std::nullopt);

// The reply of a request that arrived, classified: 2xx Yanit, a withdrawal
// Iptal, anything else Red with sunucu_hata_metni.
[[nodiscard]] SenkSonucu yanit_siniflandir(long durum, std::string_view govde);

// The withdrawn-device rule: status exactly 401 and a JSON object body whose
// `kod` is the string "cihaz_iptal" or "yetkisiz", or whose `message` is
// exactly the string "Unauthenticated.".
bool cihaz_iptal_mi(long durum, const nlohmann::json& govde);

// Adds Accept: application/json to a request.
HttpIstek& json_kabul_et(HttpIstek& istek);


// The text of a refused reply, first match: a non-object body "Sunucu hatası
// (<status>)."; a string `hata` as it is; with a string `message` and status
// 422 the fixed EKSIK_BILGI_METNI; otherwise "Sunucu hatası (<status>).". The
// `message` itself, the server framework's English word, is never the
// user's text. A `hata` or `message` of another JSON type counts as absent.
std::string sunucu_hata_metni(const nlohmann::json& govde, long durum);

// The user's text of a failure: the two fixed texts, or Red's own.
std::string senk_hata_metni(const SenkHatasi& h);

// The server address and device token of this computer's enrolment.
struct Kimlik {
  std::string base;
  std::string anahtar;
};

// The start of a request to the marina server under this computer's token:
// the method ("GET", anything else "POST"), base + yol, the bearer token,
// JSON accepted, and a body cut short after the status read as no body (the
// server has decided). Nothing when the token would end its header line
// early or holds a NUL: such a token is never sent.
[[nodiscard]] std::optional<HttpIstek> yetkili_istek(const Kimlik& kimlik, std::string_view yontem,
                                                     std::string_view yol);

// The one reading of the credentials, under the caller's hold of
// Uygulama::vt. A read that fails is the database's text; a missing or empty
// address or token is ETKIN_DEGIL. Never a Kimlik with an empty token: a
// request without one would be answered 401, which the sync cycle takes for
// this computer's withdrawal and answers by wiping the local data.
// Requires: `b` used under its lock (Uygulama::vt held).
[[nodiscard]] Sonuc<Kimlik> kimlik_oku(vt::Baglanti& b);

// kimlik_oku for commands that build their own requests: "Oturum kilitli."
// while locked, then the database guards.
[[nodiscard]] Sonuc<Kimlik> kimlik_al(Uygulama& u);

// An integer as the server sends it: a JSON number that fits a signed 64-bit
// integer (fractions, including 1.0, and other types give nothing).
std::optional<int64_t> tamsayi_al(const nlohmann::json& deger);
// The field `alan` of an object through tamsayi_al; nothing for a non-object.
std::optional<int64_t> tamsayi_alani(const nlohmann::json& nesne, std::string_view alan);
// A count or position the server sends (`cevrimdisi_sinir_saat`,
// `imlec_son`): tamsayi_al when it is not negative. A negative number is out
// of range, read as absent, so that the caller's default applies.
std::optional<int64_t> sayac_al(const nlohmann::json& deger);
std::optional<int64_t> sayac_alani(const nlohmann::json& nesne, std::string_view alan);
// The field `alan` of an object when it is a string.
std::optional<std::string> metin_alani(const nlohmann::json& nesne, std::string_view alan);

// A stored decimal setting (`imlec`, `ayar_zamani`): an optional sign and
// digits; 0 when absent or unreadable.
int64_t ondalik_ayar(const std::optional<std::string>& metin);

}  // namespace senk
}  // namespace dokvara

// SENK_TRY(expr): expr is a SenkSonuc; on failure returns its error from the
// enclosing function (which returns a SenkSonuc), otherwise yields the value.
#define SENK_TRY(expr)                                                         \
  __extension__({                                                              \
    auto&& dokvara_senk_try_ = (expr);                                         \
    if (!dokvara_senk_try_.has_value())                                        \
      return std::unexpected<::dokvara::senk::SenkHatasi>(                     \
          std::move(dokvara_senk_try_).error());                               \
    std::move(dokvara_senk_try_).value();                                      \
  })

// VT_TRY(expr): expr is a Sonuc of the store; its error text becomes Red.
#define VT_TRY(expr)                                                           \
  __extension__({                                                              \
    auto&& dokvara_vt_try_ = (expr);                                           \
    if (!dokvara_vt_try_.has_value())                                          \
      return std::unexpected<::dokvara::senk::SenkHatasi>(                     \
          ::dokvara::senk::SenkHatasi::red(std::move(dokvara_vt_try_).error())); \
    std::move(dokvara_vt_try_).value();                                        \
  })
