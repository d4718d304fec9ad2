/*
 * Sends requests with the stored token to the marina server and sorts each outcome into a body or
 * a SenkHatasi. A JSON call runs from senk_istek through senk_istek_govdesi, which builds the
 * request with yetkili_istek and hands statuses outside 200-299 to yanit_siniflandir; removal of
 * the device is tested there before an error text is sought. The address and token come from the
 * settings, read under the database lock. The field readers answer nothing for a missing field or
 * a wrong type, so a malformed reply does not throw.
 */
#include "senk/senk_istek.h"

#include <limits>

#include "lib/ayar.h"
#include "lib/durum.h"
#include "lib/http_cok_parcali.h"
#include "lib/uygulama.h"

namespace dokvara::senk {

using nlohmann::json;

namespace {

constexpr const char* KIMLIKSIZ = "Unauthenticated.";

std::string sunucu_hatasi(long durum) { return "Sunucu hatası (" + std::to_string(durum) + ")."; }

}  // namespace

HttpIstek& json_kabul_et(HttpIstek& istek) {
  istek.basliklar.emplace_back("Accept", "application/json");
  return istek;
}

std::optional<HttpIstek> yetkili_istek(const Kimlik& kimlik, std::string_view yontem, std::string_view yol) {
  // Tested before the token is put into a header. The caller reports a refusal here as no
  // connection, and nothing is sent.
  if (baslik_degeri_bozuk(kimlik.anahtar)) return std::nullopt;
  HttpIstek istek;
  // Any method other than GET goes out as POST, so "PUT" would become POST too.
  istek.yontem = yontem == "GET" ? "GET" : "POST";
  istek.adres = kimlik.base + std::string(yol);
  istek.yarim_govde_yanittir = true;
  istek.basliklar.emplace_back("Authorization", "Bearer " + kimlik.anahtar);
  json_kabul_et(istek);
  return istek;
}

SenkSonucu senk_istek(const HttpIstemci& istemci, std::string_view base, std::string_view anahtar,
                      std::string_view yontem, std::string_view yol, const std::optional<json>& govde) {
  const std::string metin = SENK_TRY(senk_istek_govdesi(istemci, base, anahtar, yontem, yol, govde));
  // A 2xx reply whose body is empty or not JSON is still a success, with null as its value;
  // callers have to check the type.
  return json_oku(metin).value_or(json());
}

SenkSonuc<std::string> senk_istek_govdesi(const HttpIstemci& istemci, std::string_view base,
                                          std::string_view anahtar, std::string_view yontem, std::string_view yol,
                                          const std::optional<json>& govde) {
  std::optional<HttpIstek> hazir = yetkili_istek(Kimlik{std::string(base), std::string(anahtar)}, yontem, yol);
  if (!hazir) return senk_hatasi(SenkHatasi::baglanti_yok());
  HttpIstek& istek = *hazir;
  if (istek.yontem == "POST") {
    // An empty value takes the header out: libcurl would otherwise add a form
    // content type to a POST and "Expect: 100-continue" to a large one.
    istek.basliklar.emplace_back("Content-Type", govde ? "application/json" : "");
    istek.basliklar.emplace_back("Expect", "");
    if (govde) istek.govde = json_yaz(*govde);
  }

  auto yanit = istemci.gonder(istek);
  if (!yanit) return senk_hatasi(SenkHatasi::baglanti_yok(yanit.error()));
  // The move is explicit because a member of `yanit` would otherwise be copied on return.
  if (yanit->durum >= 200 && yanit->durum <= 299) return std::move(yanit->govde);
  // Taking error() is valid only because yanit_siniflandir fails for every status outside 200-299;
  // the two ranges must stay the same.
  return senk_hatasi(yanit_siniflandir(yanit->durum, yanit->govde).error());
}

SenkSonucu yanit_siniflandir(long durum, std::string_view govde) {
  json deger = json_oku(govde).value_or(json());
  if (durum >= 200 && durum <= 299) return deger;
  if (cihaz_iptal_mi(durum, deger)) return senk_hatasi(SenkHatasi::iptal());
  return senk_hatasi(SenkHatasi::red(sunucu_hata_metni(deger, durum)));
}

// The texts are compared whole. A 401 with {"message":"Token expired."} is therefore no removal
// and ends as the refusal "Sunucu hatası (401).".
bool cihaz_iptal_mi(long durum, const json& govde) {
  if (durum != 401 || !govde.is_object()) return false;
  auto kod = metin_alani(govde, "kod");
  if (kod && (*kod == "cihaz_iptal" || *kod == "yetkisiz")) return true;
  return metin_alani(govde, "message") == std::optional<std::string>(KIMLIKSIZ);
}

std::string sunucu_hata_metni(const json& govde, long durum) {
  // An HTML error page parses to null and lands here: a 500 gives "Sunucu hatası (500).".
  if (!govde.is_object()) return sunucu_hatasi(durum);
  if (auto h = metin_alani(govde, "hata")) return *h;
  // `message` is the server framework's own word ("Server Error", "Token
  // expired."), in English and not meant for the office: never shown as it is.
  if (metin_alani(govde, "message") && durum == 422) return EKSIK_BILGI_METNI;
  return sunucu_hatasi(durum);
}

std::string senk_hata_metni(const SenkHatasi& h) {
  // The first two kinds have fixed texts and drop `h.metin`, also when it holds the client's own
  // error.
  switch (h.tur) {
    case SenkHataTuru::BaglantiYok:
      return BAGLANTI_YOK_METNI;
    case SenkHataTuru::Iptal:
      return IPTAL_METNI;
    case SenkHataTuru::Red:
    case SenkHataTuru::VeriSilindi:
      break;
  }
  return h.metin;
}

Sonuc<Kimlik> kimlik_oku(vt::Baglanti& b) {
  Kimlik k;
  k.base = TRY(ayar_oku(b, "base")).value_or("");
  k.anahtar = TRY(ayar_oku(b, "anahtar")).value_or("");
  // A missing setting and an empty one both mean not enrolled; a failed read has already returned
  // its own error.
  if (k.base.empty() || k.anahtar.empty()) return hata(ETKIN_DEGIL);
  return k;
}

Sonuc<Kimlik> kimlik_al(Uygulama& u) {
  // Checked before the database lock is requested, so a locked session does not wait for it.
  if (!u.acik.load()) return hata(OTURUM_KILITLI);
  VtTutucu tutucu = TRY(vt_al(u));
  return kimlik_oku(**tutucu);
}

std::optional<int64_t> tamsayi_al(const json& deger) {
  // Unsigned comes first because is_number_integer is also true for it. 9223372036854775808, one
  // above the int64_t maximum, gives nothing instead of turning negative; 5.0 is no integer and
  // gives nothing either.
  if (deger.is_number_unsigned()) {
    auto n = deger.get<uint64_t>();
    if (n > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
    return static_cast<int64_t>(n);
  }
  if (deger.is_number_integer()) return deger.get<int64_t>();
  return std::nullopt;
}

std::optional<int64_t> tamsayi_alani(const json& nesne, std::string_view alan) {
  if (!nesne.is_object()) return std::nullopt;
  auto it = nesne.find(alan);
  if (it == nesne.end()) return std::nullopt;
  return tamsayi_al(*it);
}

std::optional<int64_t> sayac_al(const json& deger) {
  auto n = tamsayi_al(deger);
  // Zero is a valid counter, -1 is not.
  if (!n || *n < 0) return std::nullopt;
  return n;
}

std::optional<int64_t> sayac_alani(const json& nesne, std::string_view alan) {
  if (!nesne.is_object()) return std::nullopt;
  auto it = nesne.find(alan);
  if (it == nesne.end()) return std::nullopt;
  return sayac_al(*it);
}

std::optional<std::string> metin_alani(const json& nesne, std::string_view alan) {
  if (!nesne.is_object()) return std::nullopt;
  auto it = nesne.find(alan);
  if (it == nesne.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// A missing setting and an unreadable one both give 0, so the caller cannot tell them from a
// stored 0.
int64_t ondalik_ayar(const std::optional<std::string>& metin) {
  if (!metin) return 0;
  return sinir_saat_coz(*metin).value_or(0);
}

}  // namespace dokvara::senk
