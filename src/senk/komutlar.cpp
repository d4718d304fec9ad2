#include "senk/komutlar.h"

#include "lib/durum.h"
#include "senk/esitleme.h"

namespace dokvara::senk {

CagriSonucu esitle_govdesi(KomutOrtami& o) {
  esitleme_turu(o.kabuk, o.uygulama, true);
  return durum_bilgisi(o.uygulama);
}

void komutlari_ata() { govde_ata("esitle", esitle_govdesi); }

}  // namespace dokvara::senk
