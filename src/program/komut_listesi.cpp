/*
 * Holds the agreed commands as a constant array and compares a command table with it in both
 * directions. The first pass walks the agreed list and looks each name up in the table; the second
 * walks the table and looks for names outside the list. The first difference ends the check with
 * its text, so later ones stay unreported.
 */
#include "program/komut_listesi.h"

#include <string>

namespace dokvara {

namespace {

using C = Calisma;

constexpr BeklenenKomut BEKLENEN[] = {
    {"durum", C::SatirIci, SERBEST},
    {"kesif", C::Gorev, SERBEST},
    {"etkinlestir", C::Gorev, SERBEST},
    {"ilk_esitleme", C::Gorev, SERBEST},
    {"yerel_giris", C::Gorev, SERBEST},
    {"kilitle", C::SatirIci, SERBEST},
    {"tablolar", C::SatirIci, KILITLI},
    {"senk_bilgi", C::SatirIci, SERBEST},
    {"kaydet", C::SatirIci, KILITLI},
    {"esitle", C::Gorev, SERBEST},
    {"komut", C::Gorev, KILITLI},
    {"cakisma_coz", C::AnaIplik, SERBEST},
    {"reddedileni_kapat", C::SatirIci, SERBEST},
    {"yedek_al", C::AnaIplik, SERBEST},
    {"cihazi_kaldir", C::Gorev, SERBEST},
    {"programi_kapat", C::SatirIci, SERBEST},
    {"karsilama", C::Gorev, SERBEST},
    {"dosya_al", C::Gorev, KILITLI},
    {"dosya_kaydet", C::Gorev, KILITLI},
    {"dosya_yukle", C::AnaIplik, KILITLI},
    {"yuklemeler", C::AnaIplik, SERBEST},
    {"yukleme_kaldir", C::AnaIplik, SERBEST},
    {"yediemin_bilgi", C::Gorev, KILITLI},
    {"yediemin_kaydet", C::Gorev, KILITLI},
    {"yediemin_sil", C::Gorev, KILITLI},
    {"kayit_sil", C::Gorev, KILITLI},
    {"panel_ayar_al", C::Gorev, KILITLI},
    {"panel_ayar_kaydet", C::Gorev, KILITLI},
    {"kamera_baglan", C::Gorev, KILITLI},
    {"kamera_durum", C::SatirIci, SERBEST},
    {"kamera_kanallar", C::Gorev, SERBEST},
    {"kamera_kayit_ara", C::Gorev, SERBEST},
    {"kamera_hucreler", C::AnaIplik, SERBEST},
    {"kamera_gizle", C::AnaIplik, SERBEST},
    {"kamera_kapat", C::AnaIplik, SERBEST},
    {"kamera_komut", C::AnaIplik, SERBEST},
    {"kamera_kayit_zaman", C::AnaIplik, SERBEST},
};
// The array takes its length from its rows, so adding or dropping one stops the build until this
// count is changed too.
static_assert(std::size(BEKLENEN) == 37);

}  // namespace

// The span points into a constant with static storage, so it stays valid for the whole run.
std::span<const BeklenenKomut> beklenen_komutlar() { return BEKLENEN; }

Sonuc<void> komut_tablosunu_denetle(const KomutTablosu& tablo, std::span<const BeklenenKomut> beklenen) {
  for (const BeklenenKomut& b : beklenen) {
    const KomutTanimi* k = tablo.bul(b.ad);
    const std::string ad(b.ad);
    if (k == nullptr) return hata("Komut tablosunda " + ad + " yok.");
    // The thread is compared before the lock rule: an entry wrong in both reports only its thread.
    if (k->calisma != b.calisma) return hata("Komut tablosunda " + ad + " yanlış iş parçacığında çalışıyor.");
    if (k->kilit_denetimi != b.kilit_denetimi)
      return hata("Komut tablosunda " + ad + " kilit denetimini yanlış uyguluyor.");
  }
  // The first pass cannot see extra names. With durum and komut agreed, a table of durum, komut
  // and komutt passes it and fails here on komutt.
  for (const KomutTanimi& k : tablo.komutlar()) {
    bool bilinen = false;
    for (const BeklenenKomut& b : beklenen) bilinen = bilinen || b.ad == k.ad;
    if (!bilinen) return hata("Komut tablosunda tanınmayan komut var: " + std::string(k.ad));
  }
  return {};
}

}  // namespace dokvara
