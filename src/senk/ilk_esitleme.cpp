#include "senk/ilk_esitleme.h"

#include <mutex>
#include <string>

#include "lib/ayar.h"
#include "lib/gunluk.h"
#include "lib/kayit.h"
#include "lib/olay.h"
#include "senk/baglam.h"
#include "senk/cekme.h"
#include "senk/senk_istek.h"
#include "senk/sunucu_ayarlari.h"
#include "temel/ana_iplik.h"
#include "temel/denetim.h"

namespace dokvara::senk {

namespace {

// Holds `esitleniyor` true for the pull, also when it leaves by an exception.
class Esitleniyor {
 public:
  explicit Esitleniyor(Uygulama& u) : u_(u) { u_.esitleniyor.store(true); }
  ~Esitleniyor() { u_.esitleniyor.store(false); }
  Esitleniyor(const Esitleniyor&) = delete;
  Esitleniyor& operator=(const Esitleniyor&) = delete;

 private:
  Uygulama& u_;
};

// The user's text of a failure. The data wiped meanwhile (the device was
// removed during the download) leaves a fresh database that is not enrolled.
std::string hata_metni(const SenkHatasi& h) {
  if (h.tur == SenkHataTuru::VeriSilindi) return ETKIN_DEGIL;
  return senk_hata_metni(h);
}

SenkSonuc<int64_t> indir(platform::Kabuk& kabuk, Uygulama& u) {
  SenkBaglami s = SENK_TRY(senk_baglami_kur(kabuk, u));
  {
    Esitleniyor bayrak(u);
    CekmeSonucu toplam;
    SENK_TRY(degisiklikleri_al(s, true, toplam));
  }
  SENK_TRY(ayarlari_al(s));

  // Under the same generation check as the pull: a database that a removal
  // replaced meanwhile is not marked as downloaded.
  VtTutucu t = SENK_TRY(senk_vt_al(s));
  vt::Baglanti& b = **t;
  const int64_t kayit = VT_TRY(kayit_sayisi(b));
  VT_TRY(ayar_yaz(b, "ilk_tamam", yerel_simdi()));
  gunluk_yaz(b, GUNLUK_ALINDI, ILK_ESITLEME_ONEKI + std::to_string(kayit) + " kayıt");
  return kayit;
}

}  // namespace

Sonuc<int64_t> ilk_esitleme(platform::Kabuk& kabuk, Uygulama& u) {
  // The sync lock is held for the whole download: never on the main thread.
  DOKVARA_DENETLE(!ana_is_parcacigindayiz());
  SenkSonuc<int64_t> sonuc;
  {
    std::lock_guard<std::mutex> kilit(u.senk_kilidi);
    sonuc = indir(kabuk, u);
  }
  durum_yayinla(kabuk, u);
  if (!sonuc) return hata(hata_metni(sonuc.error()));
  return *sonuc;
}

CagriSonucu ilk_esitleme_govdesi(KomutOrtami& o) {
  const int64_t kayit = TRY(ilk_esitleme(o.kabuk, o.uygulama));
  return nlohmann::json{{"kayit", kayit}};
}

}  // namespace dokvara::senk
