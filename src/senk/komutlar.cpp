/*
 * Wraps the sync cycle for two callers that differ in its last argument, true for the user's
 * command and false for `senk_turu`; only the command reads the status afterwards.
 */
#include "senk/komutlar.h"

#include "lib/durum.h"
#include "senk/esitleme.h"

namespace dokvara::senk {

CagriSonucu esitle_govdesi(KomutOrtami& o) {
  esitleme_turu(o.kabuk, o.uygulama, true);
  return durum_bilgisi(o.uygulama);
}

void senk_turu(platform::Kabuk& kabuk, Uygulama& u) { esitleme_turu(kabuk, u, false); }

namespace {
constexpr KomutTanimi KOMUTLAR[] = {{"esitle", {}, Calisma::Gorev, SERBEST, esitle_govdesi}};
}  // namespace

KomutListesi esitleme_komutlari() { return KOMUTLAR; }

}  // namespace dokvara::senk
