/*
 * Reaches the shared state through its breakable locks: a broken one becomes an error for the
 * database, nothing for a read and a dropped text for a write.
 */
#include "lib/uygulama.h"

namespace dokvara {

Sonuc<VtTutucu> vt_al(Uygulama& u) {
  auto tutucu = u.vt.al();
  if (!tutucu) return hata(KILIT_BOZUK);
  if (!tutucu->operator*().has_value()) return hata(ETKIN_DEGIL);
  return std::move(*tutucu);
}

std::optional<std::string> son_hata_oku(Uygulama& u) {
  auto tutucu = u.son_hata.al();
  if (!tutucu) return std::nullopt;
  return **tutucu;
}

void son_hata_yaz(Uygulama& u, std::optional<std::string> metin) {
  auto tutucu = u.son_hata.al();
  if (tutucu) **tutucu = std::move(metin);
}

}  // namespace dokvara
