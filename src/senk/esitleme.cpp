#include "senk/esitleme.h"

#include <mutex>
#include <thread>

#include "lib/ayar.h"
#include "lib/durum.h"
#include "lib/giden.h"
#include "lib/gunluk.h"
#include "lib/olay.h"
#include "lib/saat.h"
#include "senk/cekme.h"
#include "senk/gonderim.h"
#include "senk/sunucu_ayarlari.h"
#include "senk/yerel_silme.h"
#include "senk/yukleme_gonderimi.h"
#include "temel/ana_iplik.h"
#include "temel/denetim.h"

namespace dokvara::senk {

using nlohmann::json;

namespace {

struct Hazirlik {
  std::string base;
  std::string anahtar;
  int64_t imlec = 0;
  int64_t bekleyen = 0;
};

SenkSonuc<Hazirlik> hazirla(SenkBaglami& s) {
  VtTutucu tutucu = SENK_TRY(senk_vt_al(s));
  vt::Baglanti& b = **tutucu;
  const Kimlik kimlik = VT_TRY(kimlik_oku(b));
  Hazirlik h;
  h.base = kimlik.base;
  h.anahtar = kimlik.anahtar;
  h.imlec = ondalik_ayar(VT_TRY(ayar_oku(b, "imlec")));
  h.bekleyen = VT_TRY(bekleyen_sayisi(b));
  return h;
}

// A setting written on the heartbeat's word: its failure is ignored, but a
// wipe meanwhile stops the cycle.
SenkSonuc<void> nabiz_ayari_yaz(SenkBaglami& s, std::string_view anahtar, std::string_view deger) {
  auto tutucu = senk_vt_al(s);
  if (!tutucu) {
    if (tutucu.error().tur == SenkHataTuru::VeriSilindi) return senk_hatasi(tutucu.error());
    return {};
  }
  (void)ayar_yaz(***tutucu, anahtar, deger);
  return {};
}

// The heartbeat; answers whether the server's data set was replaced.
SenkSonuc<bool> nabiz(SenkBaglami& s, const Hazirlik& h) {
  const json yanit = SENK_TRY(
      senk_istek(*s.u.istemci, h.base, h.anahtar, "POST", "/api/sync/nabiz", json{{"bekleyen", h.bekleyen}}));
  if (auto sinir = sayac_alani(yanit, "cevrimdisi_sinir_saat"))
    SENK_TRY(nabiz_ayari_yaz(s, "sinir_saat", std::to_string(*sinir)));
  if (yanit.is_object())
    if (auto sil = yanit.find("silebilir"); sil != yanit.end() && sil->is_boolean())
      SENK_TRY(nabiz_ayari_yaz(s, "silebilir", sil->get<bool>() ? "1" : "0"));
  auto son = sayac_alani(yanit, "imlec_son");
  if (!son || *son >= h.imlec) return false;
  SENK_TRY(sunucu_sifirlandi(s));
  return true;
}

// Stage 5: after a replaced data set the full re-download first, then the
// ordinary pull and its "Alındı" line.
SenkSonuc<void> cek(SenkBaglami& s, bool sifirlandi, std::set<std::string>& degisen) {
  if (sifirlandi) {
    CekmeSonucu ilk;
    auto r = degisiklikleri_al(s, true, ilk);
    degisen.insert(ilk.tablolar.begin(), ilk.tablolar.end());
    SENK_TRY(std::move(r));
    SENK_TRY(yerel_kayitlari_yenile(s));
  }
  CekmeSonucu sonuc;
  auto r = degisiklikleri_al(s, false, sonuc);
  degisen.insert(sonuc.tablolar.begin(), sonuc.tablolar.end());
  SENK_TRY(std::move(r));
  if (auto metin = alindi_metni(sonuc.kaynaklar)) {
    VtTutucu tutucu = SENK_TRY(senk_vt_al(s));
    gunluk_yaz(**tutucu, GUNLUK_ALINDI, *metin);
  }
  return {};
}

SenkSonuc<bool> ayar_yenilemesi_gerekli(SenkBaglami& s) {
  VtTutucu tutucu = SENK_TRY(senk_vt_al(s));
  return unix_simdi() - ondalik_ayar(VT_TRY(ayar_oku(**tutucu, "ayar_zamani"))) >= AYAR_YENILEME_SANIYESI;
}

// The journal line of a cycle's outcome; skipped silently when the store
// cannot be had (or is a new one).
void baglanti_satiri(SenkBaglami& s, std::string_view tur, std::string_view metin) {
  auto tutucu = senk_vt_al(s);
  if (tutucu) gunluk_yaz(***tutucu, tur, metin);
}

// Step A1: whether a cycle may run, and the generation of the data it runs
// on, read under one hold of Uygulama::vt.
std::optional<uint64_t> baslayabilir(Uygulama& u) {
  if (!u.acik.load()) return std::nullopt;
  auto tutucu = vt_al(u);
  if (!tutucu) return std::nullopt;
  vt::Baglanti& b = ***tutucu;
  // A setting that cannot be read starts no cycle.
  auto anahtar = ayar_oku(b, "anahtar");
  auto ilk_tamam = ayar_oku(b, "ilk_tamam");
  if (!anahtar || !*anahtar || !ilk_tamam || !*ilk_tamam) return std::nullopt;
  return u.veri_kusagi.load();
}

// Clears `esitleniyor` however the cycle ends.
struct EsitlemeBayragi {
  explicit EsitlemeBayragi(Uygulama& u) : u_(u) { u_.esitleniyor.store(true); }
  ~EsitlemeBayragi() { u_.esitleniyor.store(false); }
  EsitlemeBayragi(const EsitlemeBayragi&) = delete;
  EsitlemeBayragi& operator=(const EsitlemeBayragi&) = delete;
  Uygulama& u_;
};

void veri_yayinla(platform::Kabuk& kabuk, const std::set<std::string>& tablolar) {
  if (tablolar.empty()) return;
  json adlar = json::array();
  for (const std::string& t : tablolar) adlar.push_back(t);
  (void)olay_yayinla(kabuk, olay::VERI, {{"tablolar", std::move(adlar)}});
}

// The second word on a withdrawal, after a pause: one more heartbeat. Its
// failure is returned as it is; an answer means the server still knows this
// computer, and the cycle fails with IPTAL_TEYIT_EDILMEDI.
SenkHatasi iptal_teyidi(SenkBaglami& s) {
  std::this_thread::sleep_for(IPTAL_TEYIT_BEKLEMESI);
  Hazirlik h;
  {
    auto tutucu = senk_vt_al(s);
    if (!tutucu) return tutucu.error();
    auto kimlik = kimlik_oku(***tutucu);
    if (!kimlik) return SenkHatasi::red(kimlik.error());
    h.base = kimlik->base;
    h.anahtar = kimlik->anahtar;
    h.bekleyen = bekleyen_sayisi(***tutucu).value_or(0);
  }
  auto yanit = senk_istek(*s.u.istemci, h.base, h.anahtar, "POST", "/api/sync/nabiz", json{{"bekleyen", h.bekleyen}});
  if (!yanit) return yanit.error();
  return SenkHatasi::red(IPTAL_TEYIT_EDILMEDI);
}

// After the wipe of a withdrawn computer: the status says why the data went
// (and what of the office's work went with it), and the new database's
// journal, which the next enrolment keeps, says what was lost.
void iptali_bildir(Uygulama& u, int64_t gonderilmemis) {
  if (gonderilmemis <= 0) {
    son_hata_yaz(u, std::string(IPTAL_METNI));
    return;
  }
  const std::string kayip = silinen_degisiklik_metni(gonderilmemis);
  son_hata_yaz(u, std::string(IPTAL_METNI) + " " + kayip + ".");
  if (auto tutucu = vt_al(u)) gunluk_yaz(***tutucu, GUNLUK_BAGLANTI, std::string(IPTAL_GUNLUK_METNI) + " · " + kayip);
}

}  // namespace

std::string silinen_degisiklik_metni(int64_t adet) {
  return std::to_string(adet) + " değişiklik gönderilemeden silindi";
}

void cevrimdisi_yaz(SenkBaglami& s) { baglanti_satiri(s, GUNLUK_CEVRIMDISI, BAGLANTI_KESILDI); }

SenkSonuc<void> esitle_calis(SenkBaglami& s, bool zorla, std::set<std::string>& degisen, bool* bekleyen_kaldi) {
  const Hazirlik h = SENK_TRY(hazirla(s));
  const bool sifirlandi = SENK_TRY(nabiz(s, h));
  const bool kaldi = SENK_TRY(giden_gonder(s, degisen));
  if (bekleyen_kaldi != nullptr) *bekleyen_kaldi = kaldi;
  SENK_TRY(yuklemeleri_gonder(s, degisen));
  SENK_TRY(cek(s, sifirlandi, degisen));
  if (zorla || SENK_TRY(ayar_yenilemesi_gerekli(s))) SENK_TRY(ayarlari_al(s));
  return {};
}

bool esitleme_turu(platform::Kabuk& kabuk, Uygulama& u, bool zorla) {
  // The sync lock may be held for minutes: never on the main thread.
  DOKVARA_DENETLE(!ana_is_parcacigindayiz());
  std::optional<uint64_t> kusak = baslayabilir(u);
  if (!kusak) return false;

  std::unique_lock<std::mutex> kilit(u.senk_kilidi);
  std::optional<EsitlemeBayragi> bayrak;
  bayrak.emplace(u);
  durum_yayinla(kabuk, u);
  const bool cevrimiciydi = u.cevrimici.load();

  // A cycle that waited behind a wipe finds the generation moved on and
  // writes nothing into the new database.
  SenkBaglami s{kabuk, u, *kusak};
  std::set<std::string> degisen;
  bool bekleyen_kaldi = false;
  auto sonuc = esitle_calis(s, zorla, degisen, &bekleyen_kaldi);
  // One withdrawal answer alone wipes nothing: it must be said again.
  if (!sonuc && sonuc.error().tur == SenkHataTuru::Iptal) {
    if (auto teyit = iptal_teyidi(s); teyit.tur != SenkHataTuru::Iptal) sonuc = senk_hatasi(std::move(teyit));
  }

  if (sonuc) {
    u.cevrimici.store(true);
    u.son_baglanti_nedeni.clear();
    son_hata_yaz(u, std::nullopt);
    if (!cevrimiciydi) baglanti_satiri(s, GUNLUK_BAGLANTI, BAGLANTI_GELDI);
    veri_yayinla(kabuk, degisen);
  } else {
    const SenkHatasi& h = sonuc.error();
    switch (h.tur) {
      case SenkHataTuru::Iptal:
        u.cevrimici.store(false);
        bayrak.reset();
        // Only the data this cycle began on: after a removal (and perhaps a
        // new enrolment) meanwhile, the withdrawal is old news.
        if (auto silinen = yerel_verileri_sil(u, s.kusak)) {
          iptali_bildir(u, *silinen);
          (void)bos_olay_yayinla(kabuk, olay::CIHAZ_IPTAL);
        }
        durum_yayinla(kabuk, u);
        return false;
      case SenkHataTuru::BaglantiYok:
        u.cevrimici.store(false);
        if (cevrimiciydi) cevrimdisi_yaz(s);
        // Why, once per loss of the connection (and once for a run that
        // starts without one): the texts of repeated time-outs differ by
        // their milliseconds and would fill the journal.
        if (!h.neden.empty() && (cevrimiciydi || u.son_baglanti_nedeni.empty()))
          baglanti_satiri(s, GUNLUK_BAGLANTI, BAGLANTI_NEDENI_ONEKI + h.neden);
        if (!h.neden.empty()) u.son_baglanti_nedeni = h.neden;
        son_hata_yaz(u, senk_hata_metni(h));
        veri_yayinla(kabuk, degisen);
        break;
      case SenkHataTuru::Red:
        son_hata_yaz(u, senk_hata_metni(h));
        veri_yayinla(kabuk, degisen);
        break;
      case SenkHataTuru::VeriSilindi:
        break;
    }
  }
  bayrak.reset();
  durum_yayinla(kabuk, u);
  return sonuc.has_value() && bekleyen_kaldi;
}

}  // namespace dokvara::senk
