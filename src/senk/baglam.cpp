/*
 * Ties sync work to the data generation it started on.
 */
#include "senk/baglam.h"

namespace dokvara::senk {

SenkSonuc<VtTutucu> senk_vt_al(SenkBaglami& s) {
  VtTutucu tutucu = VT_TRY(vt_al(s.u));
  if (s.u.veri_kusagi.load() != s.kusak) return senk_hatasi(SenkHatasi::veri_silindi());
  return tutucu;
}

SenkSonuc<SenkBaglami> senk_baglami_kur(platform::Kabuk& kabuk, Uygulama& u) {
  // Never read, but its hold keeps a wipe from changing the generation during the copy.
  [[maybe_unused]] VtTutucu tutucu = VT_TRY(vt_al(u));
  return SenkBaglami{kabuk, u, u.veri_kusagi.load()};
}

}  // namespace dokvara::senk
