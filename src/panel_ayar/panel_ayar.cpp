/*
 * Reads and saves the panel settings over one address and turns each reply into JSON or a text for
 * the user. A save runs in a fixed order (identity, section name, body, request, reply), and a
 * step that fails ends it there. The body is a JSON object or, when a logo comes along, a form
 * made from the same data flattened into named fields. The command bodies at the end unpack the
 * arguments and call the two public functions.
 */
#include "panel_ayar/panel_ayar.h"

#include <algorithm>
#include <chrono>

#include "lib/ayar.h"
#include "lib/base64.h"
#include "lib/http_cok_parcali.h"
#include "lib/olay.h"
#include "senk/esitleme.h"

namespace dokvara::panel_ayar {

using nlohmann::json;

namespace {

constexpr const char* YOL = "/api/sync/panel-ayarlar";
constexpr auto KAYDETME_SURESI = std::chrono::seconds(120);
// The sections whose change reaches the synchronised data (the marina's
// name, its pier zones) or the status.
constexpr std::array<std::string_view, 3> ESITLENEN_BOLUMLER = {"general", "branding", "pier_zones"};

// A 413 from the server gets the same text as the size check in logolu_form, so the user reads one
// message wherever the logo was refused.
constexpr senk::DurumMetni DURUM_METINLERI[] = {
    {401, senk::ERISIM_YOK}, {403, YONETIM_YETKISI}, {404, senk::SURUM_TANINMIYOR}, {413, LOGO_BUYUK}};
constexpr senk::HataEslemesi PANEL_HATALARI = {PANEL_BAGLANTI_YOK, senk::HataDizisi::TumMetinler,
                                               DURUM_METINLERI};

template <std::size_t N>
bool icinde(const std::array<std::string_view, N>& l, std::string_view s) {
  return std::find(l.begin(), l.end(), s) != l.end();
}

// `ad` is the whole field name built so far, and each level adds its own bracket: {"site": {"a":
// [true]}} gives site[a][0] = "1". An empty object or array runs its loop zero times and so adds
// nothing.
void duzlestir(const json& deger, const std::string& ad, std::vector<std::pair<std::string, std::string>>& cikti) {
  if (deger.is_object()) {
    for (const auto& [anahtar, oge] : deger.items()) duzlestir(oge, ad.empty() ? anahtar : ad + "[" + anahtar + "]", cikti);
  } else if (deger.is_array()) {
    for (std::size_t i = 0; i < deger.size(); ++i) duzlestir(deger[i], ad + "[" + std::to_string(i) + "]", cikti);
  } else if (deger.is_string()) {
    cikti.emplace_back(ad, deger.get<std::string>());
  } else if (deger.is_boolean()) {
    cikti.emplace_back(ad, deger.get<bool>() ? "1" : "0");
  } else if (deger.is_null()) {
    cikti.emplace_back(ad, "");
  } else {
    cikti.emplace_back(ad, json_yaz(deger));
  }
}

// The multipart body of a save with a logo, after the logo's checks.
Sonuc<CokParcaliGovde> logolu_form(std::string_view bolum, const json& veri, const JsonNesnesi& logo) {
  // The dispatcher has checked the shape: ad, mime and b64 are texts.
  const std::string& mime = logo.at("mime").get_ref<const std::string&>();
  // "image/" is six characters of ASCII, so beginning with it is the length
  // rule too.
  if (!mime.starts_with("image/")) return hata(LOGO_RESIM_DEGIL);
  std::optional<std::string> bayt = base64_coz(logo.at("b64").get_ref<const std::string&>());
  if (!bayt) return hata(LOGO_OKUNAMADI);
  // Counts the decoded bytes, as the Base64 text is about a third longer; exactly 4194304 bytes
  // still pass.
  if (bayt->size() > EN_BUYUK_LOGO) return hata(LOGO_BUYUK);

  CokParcaliGovde form;
  TRY(metin_bolumu_ekle(form, "section", std::string(bolum)));
  for (auto& [ad, metin] : alanlari_duzlestir(veri)) TRY(metin_bolumu_ekle(form, std::move(ad), std::move(metin)));
  // The prefix check above lets "image/" alone through, and also a type with a line break after
  // it, which would add a header line to the file part; both stop here.
  if (!icerik_turu_gecerli(mime)) return hata(LOGO_TURU_TANINMADI);
  TRY(dosya_bolumu_ekle(form, "logo", logo.at("ad").get<std::string>(), mime, std::move(*bayt)));
  return form;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> alanlari_duzlestir(const json& veri) {
  std::vector<std::pair<std::string, std::string>> cikti;
  if (!veri.is_object()) return cikti;
  // The top level is walked here and not in duzlestir so that only the outermost `section` is
  // dropped; a deeper one, as in homepage[portal_cards][0][section], is kept.
  for (const auto& [anahtar, oge] : veri.items())
    if (anahtar != "section") duzlestir(oge, anahtar, cikti);
  return cikti;
}

Sonuc<json> panel_hatasi(const std::optional<senk::SunucuCevabi>& cevap) {
  return senk::cevabi_esle(cevap, PANEL_HATALARI);
}

Sonuc<json> panel_ayar_al(Uygulama& u) {
  const senk::Kimlik k = TRY(senk::kimlik_al(u));
  json ayarlar = TRY(panel_hatasi(senk::dogrudan_istek(*u.istemci, k, "GET", YOL, std::monostate{})));
  if (!ayarlar.is_object()) return hata(AYARLAR_OKUNAMADI);
  return ayarlar;
}

Sonuc<json> panel_ayar_kaydet(platform::Kabuk& kabuk, Uygulama& u, std::string_view bolum, const json& veri,
                              const std::optional<JsonNesnesi>& logo) {
  // Comes before the section check, so a locked program answers with the lock's text even when the
  // section is wrong too.
  const senk::Kimlik k = TRY(senk::kimlik_al(u));
  if (!icinde(PANEL_BOLUMLERI, bolum)) return hata(GECERSIZ_BOLUM);

  std::optional<senk::SunucuCevabi> cevap;
  if (logo) {
    const CokParcaliGovde form = TRY(logolu_form(bolum, veri, *logo));
    cevap = senk::dogrudan_istek(*u.istemci, k, "POST", YOL, &form, KAYDETME_SURESI);
  } else {
    json govde = veri.is_object() ? veri : json::object();
    // Replaces a `section` inside the data: {"section": "general"} saved as "site" goes out as
    // "site".
    govde["section"] = bolum;
    cevap = senk::dogrudan_istek(*u.istemci, k, "POST", YOL, govde, KAYDETME_SURESI);
  }
  json yanit = TRY(panel_hatasi(cevap));
  // Reached only after an accepted save, because TRY has returned on a refusal. The cycle's
  // outcome is not looked at, so the save's own reply is what the caller gets.
  if (icinde(ESITLENEN_BOLUMLER, bolum)) {
    senk::esitleme_turu(kabuk, u, false);
    durum_yayinla(kabuk, u);
  }
  return yanit;
}

namespace {

CagriSonucu al_govdesi(KomutOrtami& o) { return panel_ayar_al(o.uygulama); }

CagriSonucu kaydet_govdesi(KomutOrtami& o) {
  const std::string bolum = TRY(o.argumanlar.metin("bolum"));
  const json veri = TRY(o.argumanlar.herhangi("veri"));
  const std::optional<JsonNesnesi> logo = TRY(o.argumanlar.secimli_nesne("logo", DOSYA_SEKLI));
  return panel_ayar_kaydet(o.kabuk, o.uygulama, bolum, veri, logo);
}

constexpr ArgumanTanimi KAYDET[] = {{"bolum", ArgumanTuru::Metin},
                                    {"veri", ArgumanTuru::Herhangi},
                                    {"logo", ArgumanTuru::Nesne, true, DOSYA_SEKLI}};
constexpr KomutTanimi KOMUTLAR[] = {
    {"panel_ayar_al", {}, Calisma::Gorev, KILITLI, al_govdesi},
    {"panel_ayar_kaydet", KAYDET, Calisma::Gorev, KILITLI, kaydet_govdesi},
};

}  // namespace

KomutListesi panel_ayar_komutlari() { return KOMUTLAR; }

}  // namespace dokvara::panel_ayar
