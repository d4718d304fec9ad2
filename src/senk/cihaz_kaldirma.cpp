#include "senk/cihaz_kaldirma.h"

#include <optional>
#include <string>

#include "lib/ayar.h"
#include "lib/olay.h"
#include "senk/karsilama.h"
#include "senk/senk_istek.h"
#include "senk/yerel_silme.h"

namespace dokvara::senk {

Sonuc<void> cihazi_kaldir(platform::Kabuk& kabuk, Uygulama& u) {
  std::optional<std::string> base, anahtar;
  {
    VtTutucu t = TRY(vt_al(u));
    // A failing read stops here: nothing is wiped on a guess.
    base = TRY(ayar_oku(**t, "base"));
    anahtar = TRY(ayar_oku(**t, "anahtar"));
  }
  // The server forgets the device if it hears of it; whatever it answers,
  // or when it cannot be reached, the local data goes all the same.
  if (base && anahtar) (void)senk_istek(*u.istemci, *base, *anahtar, "POST", "/api/sync/cikis");
  yerel_verileri_sil(u);
  durum_yayinla(kabuk, u);
  return {};
}

CagriSonucu cihazi_kaldir_govdesi(KomutOrtami& o) {
  TRY(cihazi_kaldir(o.kabuk, o.uygulama));
  return nlohmann::json{{"ok", true}};
}

namespace {
constexpr KomutTanimi KOMUTLAR[] = {
    {"cihazi_kaldir", {}, Calisma::Gorev, SERBEST, cihazi_kaldir_govdesi},
    {"karsilama", {}, Calisma::Gorev, SERBEST, karsilama_govdesi},
};
}  // namespace

KomutListesi kaldirma_komutlari() { return KOMUTLAR; }

}  // namespace dokvara::senk
