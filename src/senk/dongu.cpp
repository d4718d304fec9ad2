#include "senk/dongu.h"

#include <string>
#include <optional>

#include "lib/ayar.h"
#include "lib/durum.h"
#include "lib/saat.h"
#include "lib/yedek.h"
#include "senk/esitleme.h"
#include "temel/is_parcacigi.h"

namespace dokvara::senk {

namespace {

class GercekSaat final : public DonguSaati {
 public:
  An simdi() override { return std::chrono::steady_clock::now(); }
  void uyu(std::chrono::milliseconds sure) override { std::this_thread::sleep_for(sure); }
  bool bekle(Uyandirma& uyandirma, std::chrono::milliseconds sure) override { return uyandirma.bekle(sure); }
};

}  // namespace

DonguSaati& gercek_dongu_saati() {
  static GercekSaat saat;
  return saat;
}

void gunluk_yedek_denetle(Uygulama& u) {
  const std::string bugun = yerel_bugun();
  bool gerekli = false;
  {
    auto tutucu = vt_al(u);
    if (!tutucu) return;
    vt::Baglanti& b = ***tutucu;
    // A setting that cannot be read makes no backup this time.
    auto ilk_tamam = ayar_oku(b, "ilk_tamam");
    auto son_gun = ayar_oku(b, "son_yedek_gun");
    gerekli = ilk_tamam && son_gun && ilk_tamam->has_value() && *son_gun != bugun;
  }
  if (gerekli) (void)yedek_olustur(u, YEDEK_GUNLUK);
}

void arka_plan_dongusu(platform::Kabuk& kabuk, Uygulama& u, DonguSaati& saat, std::stop_token dur) {
  saat.uyu(ILK_BEKLEME);
  // No check yet: the first one is due at once.
  std::optional<DonguSaati::An> son_denetim;
  while (!dur.stop_requested()) {
    bool hemen = false;
    try {
      const bool vakti = !son_denetim || saat.simdi() - *son_denetim > YEDEK_DENETIM_ARALIGI;
      if (vakti && etkin_mi(u)) {
        son_denetim = saat.simdi();
        gunluk_yedek_denetle(u);
      }
      hemen = esitleme_turu(kabuk, u, false);
    } catch (...) {
      // A pass that failed by an exception (out of memory) is a failed pass:
      // the status shows why, and the loop goes on.
      son_hata_yaz(u, std::string(DONGU_HATASI) + yakalanan_hata_metni());
    }
    // A cycle that pushed up to its limit with rows still waiting is followed
    // by the next one at once.
    if (hemen) continue;
    const bool uyandi = saat.bekle(u.uyandirma, u.cevrimici.load() ? CEVRIMICI_BEKLEME : CEVRIMDISI_BEKLEME);
    if (uyandi && !dur.stop_requested()) saat.uyu(UYANMA_EKI);
  }
}

void arka_plan_baslat(platform::Kabuk& kabuk, Uygulama& u) {
  auto basladi = is_parcacigi_baslat([&kabuk, &u] { arka_plan_dongusu(kabuk, u, gercek_dongu_saati()); },
                                     [&u](const std::string& metin) { son_hata_yaz(u, std::string(DONGU_HATASI) + metin); });
  if (!basladi) son_hata_yaz(u, std::move(basladi).error());
}

}  // namespace dokvara::senk
