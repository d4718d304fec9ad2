#include "senk/gonderim.h"

#include <algorithm>
#include <vector>

#include "lib/ayar.h"
#include "lib/cakisma.h"
#include "lib/giden.h"
#include "lib/gunluk.h"
#include "lib/kayit.h"

namespace dokvara::senk {

using nlohmann::json;

namespace {

json json_ya_da_null(const std::optional<std::string>& metin) {
  return json_metni_coz(metin).value_or(json());
}

bool komut_mu(const GidenIslem& g) { return g.tur == ISLEM_KOMUT; }

// A conflict value as stored: NULL for null or missing, a string as itself,
// anything else as its compact JSON text.
std::optional<std::string> deger_metni(const json& nesne, std::string_view alan) {
  auto it = nesne.find(alan);
  if (it == nesne.end() || it->is_null()) return std::nullopt;
  if (it->is_string()) return it->get<std::string>();
  return json_yaz(*it);
}

// A batch read from the outbox.
struct Parti {
  std::vector<GidenIslem> satirlar;  // the leading run of one kind
  int64_t bekleyen = 0;              // waiting rows left after this batch
  std::string base;
  std::string anahtar;
};

SenkSonuc<Parti> parti_oku(vt::Baglanti& b) {
  Parti p;
  p.satirlar = VT_TRY(gonderilecekler(b));
  if (!p.satirlar.empty()) {
    const bool komut = komut_mu(p.satirlar.front());
    auto son = std::find_if(p.satirlar.begin(), p.satirlar.end(),
                            [&](const GidenIslem& g) { return komut_mu(g) != komut; });
    p.satirlar.erase(son, p.satirlar.end());
  }
  const int64_t sayi = VT_TRY(bekleyen_sayisi(b));
  p.bekleyen = std::max<int64_t>(0, sayi - static_cast<int64_t>(p.satirlar.size()));
  const Kimlik kimlik = VT_TRY(kimlik_oku(b));
  p.base = kimlik.base;
  p.anahtar = kimlik.anahtar;
  return p;
}

json istek_govdesi(const Parti& p) {
  json liste = json::array();
  const bool komut = komut_mu(p.satirlar.front());
  for (const GidenIslem& g : p.satirlar) {
    if (komut)
      liste.push_back({{"id", g.id}, {"komut", g.tablo}, {"veri", json_ya_da_null(g.alanlar)}, {"zaman", g.zaman}});
    else
      liste.push_back(giden_satiri_json(g));
  }
  return {{komut ? "komutlar" : "islemler", std::move(liste)}, {"bekleyen", p.bekleyen}};
}

// The outbox row a result names, `ozet` defaulting to `tablo`.
Sonuc<std::optional<GidenIslem>> islem_oku(vt::Baglanti& b, const std::string& id) {
  std::optional<GidenIslem> i = TRY(giden_islemi_oku(b, id));
  if (i && !i->ozet) i->ozet = i->tablo;
  return i;
}

// A conflict of the server's answer as it is recorded.
Cakisma cakisma_oku(const GidenIslem& i, const std::string& zaman, const json& c) {
  const json e = c.is_object() ? c : json::object();
  return Cakisma{zaman,
                 i.tablo,
                 i.uuid,
                 metin_alani(e, "alan").value_or(""),
                 deger_metni(e, "cihaz"),
                 deger_metni(e, "sunucu"),
                 metin_alani(e, "kazanan").value_or("cihaz"),
                 *i.ozet};
}

std::string ret_metni(const json& sonuc) {
  return metin_alani(sonuc, "hata").value_or(SUNUCU_KABUL_ETMEDI);
}

Sonuc<void> kayit_sonucu_yaz(vt::Baglanti& b, const std::string& id, const GidenIslem& i, const json& sonuc,
                             const std::string& zaman) {
  std::string durum = metin_alani(sonuc, "durum").value_or(GIDEN_REDDEDILDI);
  // A deletion of a record the server never had (its creation was put on
  // the wire but never reached the server, or was refused) has nothing left
  // to do: what it asked for holds, so a refusal of it settles it as done.
  if (durum != "uygulandi" && durum != "cakisma" && i.tur == ISLEM_SIL &&
      TRY(sunucuda_hic_gorulmedi(b, i.tablo, i.uuid)))
    durum = "uygulandi";
  if (durum != "uygulandi" && durum != "cakisma") {
    const std::string metin = ret_metni(sonuc);
    TRY(reddedildi_yaz(b, id, metin, zaman, std::nullopt));
    TRY(kayit_yenile(b, i.tablo, i.uuid));
    gunluk_yaz(b, GUNLUK_REDDEDILDI, *i.ozet + " · " + metin);
    return {};
  }
  TRY(gonderildi_yaz(b, id, zaman, std::nullopt));
  if (auto sid = tamsayi_alani(sonuc, "sunucu_id"); sid && i.tur == ISLEM_EKLE)
    TRY(sunucu_id_yaz(b, i.tablo, i.uuid, *sid));
  gunluk_yaz(b, GUNLUK_GONDERILDI, *i.ozet);
  if (durum == "cakisma") {
    auto liste = sonuc.find("cakismalar");
    if (liste != sonuc.end() && liste->is_array())
      for (const json& c : *liste) TRY(cakisma_ekle(b, cakisma_oku(i, zaman, c)));
    gunluk_yaz(b, GUNLUK_CAKISMA, *i.ozet + CAKISMA_EKI);
  }
  return {};
}

Sonuc<void> komut_sonucu_yaz(vt::Baglanti& b, const std::string& id, const GidenIslem& i, const json& sonuc,
                             const std::string& zaman) {
  if (metin_alani(sonuc, "durum") != std::optional<std::string>("uygulandi")) {
    const std::string metin = ret_metni(sonuc);
    TRY(reddedildi_yaz(b, id, metin, zaman, json_yaz(sonuc)));
    gunluk_yaz(b, GUNLUK_REDDEDILDI, *i.ozet + " · " + metin);
    return {};
  }
  TRY(gonderildi_yaz(b, id, zaman, json_yaz(sonuc)));
  std::string numaralar;
  if (auto m = sonuc.find("makbuzlar"); m != sonuc.end() && m->is_array()) {
    for (const json& makbuz : *m) {
      auto no = metin_alani(makbuz, "no");
      if (!no) continue;
      if (!numaralar.empty()) numaralar += ", ";
      numaralar += *no;
    }
  }
  gunluk_yaz(b, GUNLUK_GONDERILDI, numaralar.empty() ? *i.ozet : *i.ozet + " · makbuz " + numaralar);
  return {};
}

// Steps 5 to 8: the results in one transaction. The tables of the record
// operations answered go into `tablolar`. Answers how many rows of the batch
// (`idler`) received a result.
Sonuc<std::size_t> sonuclari_yaz(vt::Baglanti& b, const json& sonuclar, const std::set<std::string>& idler,
                                 std::set<std::string>& tablolar) {
  vt::Islem islem = TRY(vt::Islem::baslat(b));
  std::set<std::string> yanitlanan;
  for (const json& sonuc : sonuclar) {
    const std::string id = metin_alani(sonuc, "id").value_or("");
    std::optional<GidenIslem> i = TRY(islem_oku(b, id));
    if (!i) continue;
    if (idler.contains(id)) yanitlanan.insert(id);
    const std::string zaman = yerel_simdi();
    if (i->tur == ISLEM_KOMUT) {
      TRY(komut_sonucu_yaz(b, id, *i, sonuc, zaman));
    } else {
      tablolar.insert(i->tablo);
      TRY(kayit_sonucu_yaz(b, id, *i, sonuc, zaman));
    }
  }
  (void)gonderilenleri_buda(b);
  TRY(islem.onayla());
  return yanitlanan.size();
}

}  // namespace

json giden_satiri_json(const GidenIslem& g) {
  return {{"alanlar", json_ya_da_null(g.alanlar)},
          {"id", g.id},
          {"onceki", json_ya_da_null(g.onceki)},
          {"tablo", g.tablo},
          {"tur", g.tur},
          {"uuid", g.uuid},
          {"zaman", g.zaman}};
}

SenkSonuc<bool> giden_gonder(SenkBaglami& s, std::set<std::string>& degisen) {
  for (int n = 0; n < GONDERIM_PARTI_SINIRI; ++n) {
    // The batch is marked as put on the wire under the hold that read it,
    // before the request: a deletion made while it is under way, or after
    // its answer was lost, is then queued for the server.
    Parti parti;
    {
      VtTutucu tutucu = SENK_TRY(senk_vt_al(s));
      parti = SENK_TRY(parti_oku(**tutucu));
      if (parti.satirlar.empty()) return false;
      VT_TRY(gonderime_cikti_yaz(**tutucu, parti.satirlar));
    }

    const bool komut = komut_mu(parti.satirlar.front());
    const json yanit = SENK_TRY(senk_istek(*s.u.istemci, parti.base, parti.anahtar, "POST",
                                           komut ? "/api/sync/komut" : "/api/sync/gonder", istek_govdesi(parti)));
    const json* sonuclar = nullptr;
    if (yanit.is_object())
      if (auto it = yanit.find("sonuclar"); it != yanit.end() && it->is_array()) sonuclar = &*it;
    const json bos = json::array();

    std::set<std::string> idler;
    for (const GidenIslem& g : parti.satirlar) idler.insert(g.id);
    std::set<std::string> tablolar;
    std::size_t yanitlanan = 0;
    {
      VtTutucu tutucu = SENK_TRY(senk_vt_al(s));
      yanitlanan = VT_TRY(sonuclari_yaz(**tutucu, sonuclar != nullptr ? *sonuclar : bos, idler, tablolar));
    }
    degisen.merge(tablolar);
    // A reply that answers none of the batch (cut, not JSON, empty, `{}`) is
    // no success: sending the same batch again in this cycle would only get
    // the same reply. The rows stay waiting for the next cycle.
    if (yanitlanan == 0) return senk_hatasi(SenkHatasi::red(SONUCSUZ_YANIT));
    if (n + 1 == GONDERIM_PARTI_SINIRI) return parti.bekleyen > 0 || yanitlanan < parti.satirlar.size();
  }
  return false;
}

}  // namespace dokvara::senk
