/*
 * Serves the custodian depot's three commands: reading the depot's information, saving a record
 * with its files, and deleting a record. The bodies at the end unpack the arguments and call the
 * public functions, which first obtain the credentials and then talk to the server directly. A
 * save or delete is answered as done only once the server has accepted it, and a sync cycle and a
 * status update follow. Reading instead falls back to the copy kept in the settings by the last
 * good read.
 */
#include "yediemin/yediemin.h"

#include <algorithm>
#include <array>
#include <chrono>

#include "lib/ayar.h"
#include "lib/base64.h"
#include "lib/olay.h"
#include "senk/esitleme.h"
#include "senk/senk_istek.h"

namespace dokvara::yediemin {

using nlohmann::json;

namespace {

// Compared with a type already turned to lower case, so entries here must be lower case too.
constexpr std::array<std::string_view, 4> BELGE_TURLERI = {"application/pdf", "image/jpeg", "image/png",
                                                           "image/webp"};
constexpr std::array<const char*, 4> KALEM_ALANLARI = {"urun", "urun_ad", "miktar", "birim"};
constexpr auto KAYDETME_SURESI = std::chrono::seconds(300);
constexpr const char* BILGI_AYARI = "yediemin_bilgi";

constexpr senk::DurumMetni DURUM_METINLERI[] = {
    {401, senk::ERISIM_YOK}, {403, MODUL_KAPALI}, {413, BELGELER_BUYUK}};
constexpr senk::HataEslemesi YEDIEMIN_HATALARI = {YEDIEMIN_BAGLANTI_YOK, senk::HataDizisi::TumMetinler,
                                                  DURUM_METINLERI};

// Changes only A to Z, whatever the locale: "Image/PNG" becomes "image/png", and bytes outside
// ASCII stay as they are.
std::string ascii_kucuk(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Only these two keys, and only when they hold arrays, are spread over several parts; any other
// value becomes a single part. An empty array adds no part at all.
Sonuc<void> alan_parcalari(CokParcaliGovde& form, const std::string& anahtar, const json& deger) {
  if (anahtar == "dosya_sil" && deger.is_array()) {
    for (const json& oge : deger) TRY(metin_bolumu_ekle(form, "dosya_sil[]", alan_metni(oge)));
    return {};
  }
  if (anahtar == "kalemler" && deger.is_array()) {
    for (std::size_t i = 0; i < deger.size(); ++i) {
      const json& kalem = deger[i];
      // Each item sends all four fields, a missing one as empty text. A second item {"urun_ad":
      // "Halat", "miktar": 3} gives kalemler[1][urun] empty, kalemler[1][urun_ad] "Halat",
      // kalemler[1][miktar] "3" and kalemler[1][birim] empty.
      for (const char* alan : KALEM_ALANLARI) {
        const bool var = kalem.is_object() && kalem.contains(alan);
        TRY(metin_bolumu_ekle(form, "kalemler[" + std::to_string(i) + "][" + alan + "]",
                              var ? alan_metni(kalem[alan]) : std::string()));
      }
    }
    return {};
  }
  return metin_bolumu_ekle(form, anahtar, alan_metni(deger));
}

Sonuc<void> belge_parcasi(CokParcaliGovde& form, const JsonNesnesi& dosya) {
  // The dispatcher has checked the shape: ad, mime and b64 are texts.
  const std::string ad = dosya.at("ad").get<std::string>();
  const std::string mime = ascii_kucuk(dosya.at("mime").get<std::string>());
  if (std::find(BELGE_TURLERI.begin(), BELGE_TURLERI.end(), mime) == BELGE_TURLERI.end())
    return hata(ad + TUR_KABUL_EDILMEZ);
  std::optional<std::string> bayt = base64_coz(dosya.at("b64").get_ref<const std::string&>());
  if (!bayt) return hata(DOSYA_OKUNAMADI);
  // The limit applies to the decoded bytes, not to the longer base64 text; a file of exactly this
  // size still passes.
  if (bayt->size() > EN_BUYUK_BELGE) return hata(ad + BELGE_BUYUK);
  return dosya_bolumu_ekle(form, "dosyalar[]", ad, mime, std::move(*bayt));
}

// A write the server accepted: one cycle, then the status.
json kabul_edildi(platform::Kabuk& kabuk, Uygulama& u, json yanit) {
  // Runs before the status is published, so the status reflects the finished cycle.
  senk::esitleme_turu(kabuk, u, false);
  durum_yayinla(kabuk, u);
  return yanit;
}

// The offline copy; none when the database cannot give it (the answer then
// says offline with nothing cached, as with no copy at all).
json onbellekten(Uygulama& u) {
  auto t = vt_al(u);
  if (!t) return json();
  return ayar_json(***t, BILGI_AYARI).value_or(json());
}

}  // namespace

// A text goes out without JSON quotes and null as empty text; other values go as their JSON, so
// the number 12 becomes "12".
std::string alan_metni(const json& deger) {
  if (deger.is_null()) return {};
  if (deger.is_string()) return deger.get<std::string>();
  return json_yaz(deger);
}

Sonuc<CokParcaliGovde> kayit_formu(const JsonNesnesi& alanlar, const std::vector<JsonNesnesi>& dosyalar) {
  CokParcaliGovde form;
  for (const auto& [anahtar, deger] : alanlar) TRY(alan_parcalari(form, anahtar, deger));
  for (const JsonNesnesi& dosya : dosyalar) TRY(belge_parcasi(form, dosya));
  return form;
}

Sonuc<json> yediemin_hatasi(const std::optional<senk::SunucuCevabi>& cevap) {
  return senk::cevabi_esle(cevap, YEDIEMIN_HATALARI);
}

// Being offline is not an error here: apart from missing credentials, the caller gets an answer
// whose "cevrimici" tells fresh information from the cached copy.
Sonuc<json> yediemin_bilgi(Uygulama& u) {
  const senk::Kimlik k = TRY(senk::kimlik_al(u));
  senk::SenkSonucu yanit = senk::senk_istek(*u.istemci, k.base, k.anahtar, "GET", "/api/sync/yediemin/bilgi");
  // Only an object is the depot's information: anything else would replace
  // a good cache with a value the record form cannot use.
  if (yanit && yanit->is_object()) {
    // Must come before the move below, which empties the answer. A failed cache write is ignored,
    // as the fresh information is still returned.
    if (auto t = vt_al(u)) (void)ayar_yaz(***t, BILGI_AYARI, json_yaz(*yanit));
    return json{{"bilgi", std::move(*yanit)}, {"cevrimici", true}};
  }
  return json{{"bilgi", onbellekten(u)}, {"cevrimici", false}};
}

Sonuc<json> yediemin_kaydet(platform::Kabuk& kabuk, Uygulama& u, const JsonNesnesi& alanlar,
                            const std::vector<JsonNesnesi>& dosyalar) {
  const senk::Kimlik k = TRY(senk::kimlik_al(u));
  // Built before anything is sent, so one refused file stops the whole save with nothing reaching
  // the server.
  const CokParcaliGovde form = TRY(kayit_formu(alanlar, dosyalar));
  const auto cevap =
      senk::dogrudan_istek(*u.istemci, k, "POST", "/api/sync/yediemin/kaydet", &form, KAYDETME_SURESI);
  json yanit = TRY(yediemin_hatasi(cevap));
  // An answer that passed the status mapping can still carry an error text; it is then returned as
  // the error, and no cycle runs.
  if (auto h = senk::metin_alani(yanit, "hata")) return hata(*h);
  return kabul_edildi(kabuk, u, std::move(yanit));
}

Sonuc<json> yediemin_sil(platform::Kabuk& kabuk, Uygulama& u, std::string_view evrak, std::string_view pin) {
  const senk::Kimlik k = TRY(senk::kimlik_al(u));
  const json govde = {{"evrak", evrak}, {"pin", pin}};
  json yanit = TRY(yediemin_hatasi(senk::dogrudan_istek(*u.istemci, k, "POST", "/api/sync/yediemin/sil", govde)));
  return kabul_edildi(kabuk, u, std::move(yanit));
}

namespace {

CagriSonucu bilgi_govdesi(KomutOrtami& o) { return yediemin_bilgi(o.uygulama); }

CagriSonucu kaydet_govdesi(KomutOrtami& o) {
  const JsonNesnesi alanlar = TRY(o.argumanlar.nesne("alanlar"));
  // The shape check here is what lets belge_parcasi read ad, mime and b64 without testing for
  // them.
  const std::vector<JsonNesnesi> dosyalar = TRY(o.argumanlar.nesne_dizisi("dosyalar", DOSYA_SEKLI));
  return yediemin_kaydet(o.kabuk, o.uygulama, alanlar, dosyalar);
}

CagriSonucu sil_govdesi(KomutOrtami& o) {
  const std::string evrak = TRY(o.argumanlar.metin("evrak"));
  const std::string pin = TRY(o.argumanlar.metin("pin"));
  return yediemin_sil(o.kabuk, o.uygulama, evrak, pin);
}

// The names must match those the command bodies ask for.
constexpr ArgumanTanimi KAYDET[] = {{"alanlar", ArgumanTuru::Nesne},
                                    {"dosyalar", ArgumanTuru::NesneDizisi, false, DOSYA_SEKLI}};
constexpr ArgumanTanimi SIL[] = {{"evrak", ArgumanTuru::Metin}, {"pin", ArgumanTuru::Metin}};
constexpr KomutTanimi KOMUTLAR[] = {
    {"yediemin_bilgi", {}, Calisma::Gorev, KILITLI, bilgi_govdesi},
    {"yediemin_kaydet", KAYDET, Calisma::Gorev, KILITLI, kaydet_govdesi},
    {"yediemin_sil", SIL, Calisma::Gorev, KILITLI, sil_govdesi},
};

}  // namespace

KomutListesi yediemin_komutlari() { return KOMUTLAR; }

}  // namespace dokvara::yediemin
