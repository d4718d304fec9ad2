// The command of the sync engine: `esitle`, the user's "sync now".
//
// Thread-safety: `esitle` is a task command; it blocks on the sync lock and
// the network on its own thread.
#pragma once

#include "lib/komut_tanimi.h"

namespace dokvara::senk {

// esitle, no arguments: one cycle with the settings refresh forced (waiting
// for a cycle in progress), then the status object. No error answer: a cycle
// that did not run or failed shows in the status.
[[nodiscard]] CagriSonucu esitle_govdesi(KomutOrtami& o);

// The command of this module: esitle.
KomutListesi esitleme_komutlari();

// The cycle that the store's commands run (Uygulama::ust.senk_turu): one
// cycle with the settings refresh not forced.
void senk_turu(platform::Kabuk& kabuk, Uygulama& u);

}  // namespace dokvara::senk
