/*
 * Takes one batch of waiting uploads from the local queue and settles them one after another. For
 * each row, one hold of the store checks the named records and copies out the bytes and
 * credentials, the request runs with the store free, and a second hold writes the outcome. A row
 * that is not ready counts as success, so the batch goes on past it. An error ends the batch: rows
 * settled before it stay settled, and the failing row and those behind it keep waiting.
 */
#include "senk/yukleme_gonderimi.h"

#include "lib/ayar.h"
#include "lib/dosya_onbellegi.h"
#include "lib/gunluk.h"

namespace dokvara::senk {

using nlohmann::json;

namespace {

constexpr const char* EVRAK_YOLU = "/api/sync/dosya/evrak";
constexpr const char* TEKNE_YOLU = "/api/sync/dosya/tekne/";
// The document fields sent as text parts, in their order.
constexpr const char* EVRAK_ALANLARI[] = {"uye", "tekne", "kategori", "baslik", "gecerlilik_bitis", "notlar"};

bool evrak_mi(const YuklemeKaydi& k) { return k.tur != YUKLEME_TEKNE_FOTO; }
std::string tablosu(const YuklemeKaydi& k) { return evrak_mi(k) ? "member_documents" : "boats"; }
std::string ozeti(const YuklemeKaydi& k) { return k.ozet.value_or(k.ad); }

std::string gonderilemedi(long durum) {
  return "Dosya gönderilemedi (sunucu " + std::to_string(durum) + "). Bağlantı düzelince tekrar denenecek.";
}

// Whether (tablo, uuid) is known to the server; a failed look-up is "not
// yet".
bool sunucuda_var(vt::Baglanti& b, std::string_view tablo, std::string_view uuid) {
  // Three tests in turn: the look-up worked, it found a record, and that record has a server id. A
  // record made on this computer and not yet pushed fails the last one.
  auto k = sunucu_id_bul(b, tablo, uuid);
  return k && *k && (*k)->id;
}

// A document must name a member, and without one it waits. The boat is optional: with `tekne` null
// only the member is checked, but a boat that is named must be known too.
bool gonderilebilir(vt::Baglanti& b, const YuklemeKaydi& k, const json& alanlar) {
  if (!evrak_mi(k)) return sunucuda_var(b, "boats", k.hedef);
  auto uye = metin_al(alanlar, "uye");
  if (!uye || !sunucuda_var(b, "members", *uye)) return false;
  auto tekne = metin_al(alanlar, "tekne");
  return !tekne || sunucuda_var(b, "boats", *tekne);
}

// What a row needs for its request, read under one hold of the store.
struct Gonderi {
  std::vector<uint8_t> veri;
  Kimlik kimlik;
};

// An empty optional means "pass this row over" and is not an error; an error would end the batch.
// The hold ends on return, before the request starts.
SenkSonuc<std::optional<Gonderi>> gonderiyi_hazirla(SenkBaglami& s, const YuklemeKaydi& k, const json& alanlar) {
  VtTutucu t = SENK_TRY(senk_vt_al(s));
  vt::Baglanti& b = **t;
  if (!gonderilebilir(b, k, alanlar)) return std::optional<Gonderi>();
  auto veri = VT_TRY(yukleme_verisi(b, k.id));
  if (!veri) return std::optional<Gonderi>();  // removed from the queue meanwhile
  // Never sent without a token: its 401 would read as this computer's removal.
  Kimlik kimlik = VT_TRY(kimlik_oku(b));
  return std::optional<Gonderi>(Gonderi{std::move(*veri), std::move(kimlik)});
}

SenkSonuc<void> kabul_edildi(SenkBaglami& s, const YuklemeKaydi& k, const json& cevap, const std::vector<uint8_t>& veri,
                             std::set<std::string>& degisen) {
  VtTutucu t = SENK_TRY(senk_vt_al(s));
  vt::Baglanti& b = **t;
  if (evrak_mi(k)) {
    dosya_onbellege_yaz(b, "evrak:" + k.hedef, k.mime, veri);
  } else if (auto yol = metin_alani(cevap, "yol")) {
    dosya_onbellege_yaz(b, "tekne:" + *yol, k.mime, veri);
  }
  // If the delete fails, the function returns here, so neither the journal nor `degisen` reports a
  // row that is still queued.
  VT_TRY(yukleme_sil(b, k.id));
  gunluk_yaz(b, GUNLUK_GONDERILDI, ozeti(k));
  degisen.insert(tablosu(k));
  return {};
}

SenkSonuc<void> reddedildi(SenkBaglami& s, const YuklemeKaydi& k, const std::string& metin,
                           std::set<std::string>& degisen) {
  VtTutucu t = SENK_TRY(senk_vt_al(s));
  vt::Baglanti& b = **t;
  VT_TRY(yukleme_reddet(b, k.id, metin));
  if (evrak_mi(k)) yerel_evrak_kaydini_sil(b, k.hedef);
  gunluk_yaz(b, GUNLUK_REDDEDILDI, ozeti(k) + " · " + metin);
  degisen.insert(tablosu(k));
  return {};
}

SenkSonuc<void> gonder(SenkBaglami& s, const YuklemeKaydi& k, std::set<std::string>& degisen) {
  // Field text that is absent, unreadable or not an object becomes {}. A photo needs none; a
  // document then names no member and waits.
  json alanlar = json_metni_coz(k.alanlar).value_or(json::object());
  if (!alanlar.is_object()) alanlar = json::object();
  std::optional<Gonderi> g = SENK_TRY(gonderiyi_hazirla(s, k, alanlar));
  if (!g) return {};

  std::optional<HttpIstek> hazir =
      yetkili_istek(g->kimlik, "POST", evrak_mi(k) ? std::string(EVRAK_YOLU) : TEKNE_YOLU + k.hedef);
  if (!hazir) return senk_hatasi(SenkHatasi::baglanti_yok());
  HttpIstek& istek = *hazir;
  istek.basliklar.emplace_back("Expect", "");  // no wait for "100 Continue"
  // The request keeps only a pointer to the form, so the form must live until the send returns.
  // The bytes are copied into it because g->veri is needed again for the cache.
  const CokParcaliGovde form = VT_TRY(yukleme_formu(k, alanlar, std::string(g->veri.begin(), g->veri.end())));
  istek.cok_parcali = &form;
  istek.toplam_sure = YUKLEME_SURESI;

  auto yanit = s.u.istemci->gonder(istek);
  if (!yanit) return senk_hatasi(SenkHatasi::baglanti_yok(yanit.error()));
  const long durum = yanit->durum;
  const json cevap = json_oku(yanit->govde).value_or(json());
  if (durum >= 200 && durum <= 299) return kabul_edildi(s, k, cevap, g->veri, degisen);
  // Must come before the 4xx test below: a withdrawal reported as 401 would otherwise mark the row
  // as refused and let the cycle go on.
  if (cihaz_iptal_mi(durum, cevap)) return senk_hatasi(SenkHatasi::iptal());
  // 408 (time-out) and 429 (too many requests) may pass with time, so they fall through to the
  // retry error along with statuses such as 503.
  if (durum >= 400 && durum <= 499 && durum != 408 && durum != 429)
    return reddedildi(s, k, yukleme_red_metni(cevap, durum), degisen);
  return senk_hatasi(SenkHatasi::red(gonderilemedi(durum)));
}

}  // namespace

Sonuc<CokParcaliGovde> yukleme_formu(const YuklemeKaydi& k, const json& alanlar, std::string veri) {
  std::string dosya_adi = k.ad;
  for (char& c : dosya_adi)
    if (c == '\r' || c == '\n' || c == '\0') c = '_';
  CokParcaliGovde form;
  if (!evrak_mi(k)) {
    TRY(metin_bolumu_ekle(form, "islem", k.id));
    TRY(dosya_bolumu_ekle(form, "foto", dosya_adi, k.mime, std::move(veri)));
    return form;
  }
  TRY(metin_bolumu_ekle(form, "uuid", k.hedef));
  for (const char* alan : EVRAK_ALANLARI)
    if (auto deger = metin_al(alanlar, alan)) TRY(metin_bolumu_ekle(form, alan, *deger));
  // Only a JSON true gives "1". The number 1, the text "true" or a missing field gives "0", so a
  // document is never shown to the member by a loose value.
  auto gorunur = alanlar.find("uyeye_gorunur");
  const bool acik = gorunur != alanlar.end() && gorunur->is_boolean() && gorunur->get<bool>();
  TRY(metin_bolumu_ekle(form, "uyeye_gorunur", acik ? "1" : "0"));
  TRY(dosya_bolumu_ekle(form, "dosya", dosya_adi, k.mime, std::move(veri)));
  return form;
}

std::string yukleme_red_metni(const json& govde, long durum) {
  if (govde.is_object()) {
    auto hatalar = govde.find("errors");
    if (hatalar != govde.end() && hatalar->is_object())
      for (const auto& [alan, liste] : hatalar->items())
        if (liste.is_array() && !liste.empty() && liste.front().is_string()) return liste.front().get<std::string>();
    if (auto h = metin_alani(govde, "hata")) return *h;
  }
  return "Sunucu dosyayı kabul etmedi (" + std::to_string(durum) + ").";
}

SenkSonuc<void> yuklemeleri_gonder(SenkBaglami& s, std::set<std::string>& degisen) {
  std::vector<YuklemeKaydi> parti;
  {
    // The hold ends with this block, because gonder takes the store again for each row.
    VtTutucu t = SENK_TRY(senk_vt_al(s));
    parti = VT_TRY(bekleyen_yuklemeler(**t, YUKLEME_PARTISI));
  }
  for (const YuklemeKaydi& k : parti) SENK_TRY(gonder(s, k, degisen));
  return {};
}

}  // namespace dokvara::senk
