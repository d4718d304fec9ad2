/*
 * Guards run before a command touches the database: the unlocked flag first, then vt_al.
 */
#include "lib/komut_tanimi.h"

namespace dokvara {

Sonuc<void> kilit_denetle(Uygulama& u) {
  if (!u.acik.load()) return hata(OTURUM_KILITLI);
  return {};
}

Sonuc<VtTutucu> korumali_vt_al(Uygulama& u, bool kilit_denetimi) {
  if (kilit_denetimi) TRY(kilit_denetle(u));
  return vt_al(u);
}

}  // namespace dokvara
