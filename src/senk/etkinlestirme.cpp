/*
 * Takes a computer from a four-digit code to a stored enrolment in two requests: one to the
 * central service for the server's address, one to that address with the login. etkinlestir drives
 * the sequence: discovery, database opening, device UUID, login form, password hash, then
 * yerel_kaydet for the local write. Each failing step returns at once, so the flags and the event
 * are reached only after the transaction has committed. The command bodies at the end fetch the
 * page's arguments and the central address, and a table binds them to their names.
 */
#include "senk/etkinlestirme.h"

#include <cstdlib>

#include "lib/ayar.h"
#include "lib/gunluk.h"
#include "lib/olay.h"
#include "lib/parola.h"
#include "lib/veritabani.h"
#include "temel/rastgele.h"
#include "temel/surum.h"
#include "senk/ilk_esitleme.h"
#include "senk/senk_istek.h"

namespace dokvara::senk {

using nlohmann::json;

namespace {

constexpr std::string_view HTTPS = "https://";
constexpr std::string_view MOBIL_API = "/api/mobile";

// A form POST that asks for JSON and carries no token.
HttpIstek form_istegi(std::string adres, const std::vector<std::pair<std::string, std::string>>& alanlar) {
  HttpIstek istek;
  istek.yontem = "POST";
  istek.adres = std::move(adres);
  json_kabul_et(istek);
  istek.basliklar.emplace_back("Content-Type", "application/x-www-form-urlencoded");
  istek.basliklar.emplace_back("Expect", "");
  istek.govde = form_govdesi(alanlar);
  return istek;
}

// The value of `alan`, null when absent (or the reply is no object).
json alan_ya_da_null(const json& nesne, const char* alan) {
  if (!nesne.is_object()) return json();
  // A missing field and an explicit null both come out as null, so callers have one case to
  // handle.
  auto it = nesne.find(alan);
  return it == nesne.end() ? json() : *it;
}

// etkinlestir adds keys to the result, and nlohmann throws when a key is assigned on a number or a
// text, so those become {}.
json nesne_ya_da_bos(const json& deger) { return deger.is_object() ? deger : json::object(); }

// The text of a stored count the server sent: its value, or `varsayilan`
// when it is absent, not an integer or out of range (negative included).
std::string tamsayi_metni(const json& deger, int64_t varsayilan) {
  // With a default of 24, an absent value or -5 gives "24", while 0 is a valid count and gives
  // "0".
  return std::to_string(sayac_al(deger).value_or(varsayilan));
}

std::string https_siz(std::string s) {
  while (s.starts_with(HTTPS)) s.erase(0, HTTPS.size());
  return s;
}

// The device UUID kept in the settings, or a new one (not stored yet).
Sonuc<std::string> cihaz_uuid(Uygulama& u) {
  std::optional<std::string> kayitli;
  {
    VtTutucu t = TRY(vt_al(u));
    kayitli = TRY(ayar_oku(**t, "cihaz_uuid"));
  }
  if (kayitli) return *kayitli;
  // Because a new UUID is not stored here, a refused first attempt leaves none behind and the next
  // attempt draws another.
  return uuid_v4();
}

// The accepted reply's local part, in one transaction: every table but the
// journal emptied, the twelve settings in their order, the journal line.
Sonuc<void> yerel_kaydet(Uygulama& u, const std::vector<std::pair<std::string, std::string>>& ayarlar,
                         const std::string& gunluk_metni) {
  VtTutucu t = TRY(vt_al(u));
  vt::Baglanti& b = **t;
  // A TRY that returns below destroys `islem` before onayla, which also undoes the wipe.
  vt::Islem islem = TRY(vt::Islem::baslat(b));
  // The wipe takes the old settings too, so it must precede the writes. `ilk_tamam` is not written
  // again, which leaves the first download pending.
  TRY(yerel_tablolari_bosalt(b));
  for (const auto& [anahtar, deger] : ayarlar) TRY(ayar_yaz(b, anahtar, deger));
  // There is no TRY here: a journal line that cannot be written does not cancel the enrolment.
  gunluk_yaz(b, GUNLUK_BAGLANTI, gunluk_metni);
  return islem.onayla();
}

}  // namespace

std::string merkez_adresi() {
  if (const char* ortam = std::getenv("DOKVARA_MERKEZ_ADRESI");
      ortam != nullptr && std::string_view(ortam).starts_with(HTTPS))
    return ortam;
  return DOKVARA_MERKEZ_ADRESI_VARSAYILAN;
}

bool marina_kodu_gecerli(std::string_view kod) {
  // The length is in bytes: four full-width digits take twelve and are refused here.
  if (kod.size() != 4) return false;
  for (char c : kod)
    if (c < '0' || c > '9') return false;
  return true;
}

std::optional<std::string> marina_adresi(const json& api) {
  // Slashes go first so that "/api/mobile/" ends in the suffix the next loop looks for. They are
  // not stripped again afterwards.
  std::string s = api.is_string() ? api.get<std::string>() : std::string();
  while (!s.empty() && s.back() == '/') s.pop_back();
  while (s.ends_with(MOBIL_API)) s.erase(s.size() - MOBIL_API.size());
  if (s.empty() || !s.starts_with(HTTPS)) return std::nullopt;
  return s;
}

std::string form_govdesi(const std::vector<std::pair<std::string, std::string>>& alanlar) {
  static constexpr char HEX[] = "0123456789ABCDEF";
  auto kodla = [](std::string& cikti, std::string_view s) {
    // The bytes must be unsigned: 0xC4 gives the indices 12 and 4, hence "%C4", where a negative
    // char would index outside HEX.
    for (unsigned char c : s) {
      if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
          c == '_' || c == '*') {
        cikti += static_cast<char>(c);
      } else if (c == ' ') {
        cikti += '+';
      } else {
        cikti += '%';
        cikti += HEX[c >> 4];
        cikti += HEX[c & 0x0f];
      }
    }
  };
  std::string govde;
  for (const auto& [ad, deger] : alanlar) {
    // The "=" of the first field makes the body non-empty, so every later field gets its "&" even
    // after an empty name and value.
    if (!govde.empty()) govde += '&';
    kodla(govde, ad);
    govde += '=';
    kodla(govde, deger);
  }
  return govde;
}

Sonuc<json> kesif_sorgula(const HttpIstemci& istemci, std::string_view merkez, std::string_view kod) {
  if (!marina_kodu_gecerli(kod)) return hata(MARINA_KODU_GECERSIZ);
  auto yanit = istemci.gonder(form_istegi(std::string(merkez) + "/api/v1/kesif", {{"kod", std::string(kod)}}));
  if (!yanit) return hata(ILK_GIRIS_INTERNET_YOK);
  if (yanit->durum == 429) return hata(KESIF_COK_DENEME);
  // An unknown code and a failing service share one message, and other 2xx replies count as
  // failures too.
  if (yanit->durum != 200) return hata(MARINA_BULUNAMADI);

  // An unreadable body becomes null, has no `api` and so ends as MARINA_ADRESI_GECERSIZ below.
  const json govde = json_oku(yanit->govde).value_or(json());
  auto base = marina_adresi(alan_ya_da_null(govde, "api"));
  if (!base) return hata(MARINA_ADRESI_GECERSIZ);
  return json{{"ad", alan_ya_da_null(govde, "ad")},
              {"base", *base},
              {"kisa_ad", alan_ya_da_null(govde, "kisa_ad")},
              {"kod", alan_ya_da_null(govde, "kod")},
              {"logo", alan_ya_da_null(govde, "logo")}};
}

Sonuc<json> etkinlestir(platform::Kabuk& kabuk, Uygulama& u, std::string_view merkez,
                        const EtkinlestirmeGirdisi& g) {
  const json kesif = TRY(kesif_sorgula(*u.istemci, merkez, unicode_kirp(g.kod)));
  const std::string base = kesif["base"].is_string() ? kesif["base"].get<std::string>() : std::string();

  // A database whose key cannot be unsealed (keyring reset, folder copied
  // from another account) is set aside, never buried under the new one.
  TRY(etkinlestirme_icin_ac(u));
  // Read before yerel_kaydet, which empties the settings the UUID is kept in.
  const std::string uuid = TRY(cihaz_uuid(u));
  const std::string kullanici = unicode_kirp(g.kullanici);
  const std::string cihaz_adi = unicode_kirp(g.cihaz_adi);
  auto yanit = u.istemci->gonder(form_istegi(base + "/api/sync/etkinlestir",
                                             {{"kullanici", kullanici},
                                              {"sifre", g.sifre},
                                              {"cihaz_uuid", uuid},
                                              {"cihaz_adi", cihaz_adi.empty() ? VARSAYILAN_CIHAZ_ADI : cihaz_adi},
                                              {"platform", PLATFORM_ADI},
                                              {"surum", SURUM}}));
  if (!yanit) return hata(ILK_GIRIS_INTERNET_YOK);
  const json govde = json_oku(yanit->govde).value_or(json());
  const json anahtar = alan_ya_da_null(govde, "anahtar");
  if (yanit->durum == 429) return hata(ETKINLESTIRME_COK_DENEME);
  // A 200 whose token is missing or not a text is a refusal as well, since nothing could be stored
  // under `anahtar`.
  if (yanit->durum != 200 || !anahtar.is_string()) return hata(sunucu_hata_metni(govde, yanit->durum));

  // Hashed before the transaction, so a failure here leaves the stored data alone. The password is
  // used untrimmed, exactly as it was sent.
  auto ozet = sifre_ozeti_olustur(g.sifre);
  if (!ozet) return hata(SIFRE_OZETI_OLUSTURULAMADI);

  json marina = nesne_ya_da_bos(alan_ya_da_null(govde, "marina"));
  // The discovery values replace fields of the same name in the reply, whose own `ad` stays beside
  // `tam_ad`.
  marina["kod"] = kesif["kod"];
  marina["kisa_ad"] = kesif["kisa_ad"];
  marina["tam_ad"] = kesif["ad"];
  const json kullanici_yaniti = alan_ya_da_null(govde, "kullanici");
  json kullanici_ayari = nesne_ya_da_bos(kullanici_yaniti);
  kullanici_ayari["giris"] = kullanici;
  const json imlec_son = alan_ya_da_null(govde, "imlec_son");

  TRY(yerel_kaydet(u,
                   {{"cihaz_uuid", uuid},
                    {"anahtar", anahtar.get<std::string>()},
                    {"base", base},
                    {"web", https_siz(base)},
                    {"marina", json_yaz(marina)},
                    {"kullanici", json_yaz(kullanici_ayari)},
                    {"cihaz", json_yaz(alan_ya_da_null(govde, "cihaz"))},
                    {"sifre_ozeti", *ozet},
                    {"imlec", "0"},
                    {"hedef_imlec", tamsayi_metni(imlec_son, 0)},
                    {"sinir_saat", tamsayi_metni(alan_ya_da_null(govde, "cevrimdisi_sinir_saat"), 24)},
                    {"son_eslesme", yerel_simdi()}},
                   ETKINLESTIRILDI_ONEKI + cihaz_adi));

  u.acik.store(true);
  u.cevrimici.store(true);
  // A new enrolment starts afresh: why the last one ended (a withdrawal, a
  // data folder that could not be written, a failed open) is over.
  son_hata_yaz(u, std::nullopt);
  durum_yayinla(kabuk, u);
  // `hedef` is a count the page computes with: the checked number or null.
  const std::optional<int64_t> hedef = sayac_al(imlec_son);
  // Here a missing `imlec_son` answers null, although the setting `hedef_imlec` has then been
  // stored as "0".
  return json{{"ad", alan_ya_da_null(kullanici_yaniti, "ad")}, {"hedef", hedef ? json(*hedef) : json()}};
}

CagriSonucu kesif_govdesi(KomutOrtami& o) {
  std::string kod = TRY(o.argumanlar.metin("kod"));
  // Trimmed here because kesif_sorgula refuses " 4821" as five bytes.
  return kesif_sorgula(*o.uygulama.istemci, merkez_adresi(), unicode_kirp(kod));
}

CagriSonucu etkinlestir_govdesi(KomutOrtami& o) {
  EtkinlestirmeGirdisi g;
  // Passed on as typed: etkinlestir trims the code and the names itself and leaves the password
  // alone.
  g.kod = TRY(o.argumanlar.metin("kod"));
  g.kullanici = TRY(o.argumanlar.metin("kullanici"));
  g.sifre = TRY(o.argumanlar.metin("sifre"));
  g.cihaz_adi = TRY(o.argumanlar.metin("cihazAdi"));
  return etkinlestir(o.kabuk, o.uygulama, merkez_adresi(), g);
}

namespace {
using Tur = ArgumanTuru;
// The names in these tables must match the ones the command bodies ask `argumanlar` for.
constexpr ArgumanTanimi KESIF[] = {{"kod", Tur::Metin}};
constexpr ArgumanTanimi ETKINLESTIR[] = {
    {"kod", Tur::Metin}, {"kullanici", Tur::Metin}, {"sifre", Tur::Metin}, {"cihazAdi", Tur::Metin}};
constexpr KomutTanimi KOMUTLAR[] = {
    {"kesif", KESIF, Calisma::Gorev, SERBEST, kesif_govdesi},
    {"etkinlestir", ETKINLESTIR, Calisma::Gorev, SERBEST, etkinlestir_govdesi},
    {"ilk_esitleme", {}, Calisma::Gorev, SERBEST, ilk_esitleme_govdesi},
};
}  // namespace

KomutListesi giris_komutlari() { return KOMUTLAR; }

}  // namespace dokvara::senk
