// The command of the sync engine that the dispatcher's table names without
// a body of its own: `esitle`. The start-up gives the table this body
// (govde_ata), since the dispatcher sits below the sync engine.
//
// Thread-safety: `esitle` is a task command; it blocks on the sync lock and
// the network on its own thread.
#pragma once

#include "lib/dagitici.h"

namespace dokvara::senk {

// esitle, no arguments: one cycle with the settings refresh forced (waiting
// for a cycle in progress), then the status object. No error answer: a cycle
// that did not run or failed shows in the status.
[[nodiscard]] CagriSonucu esitle_govdesi(KomutOrtami& o);

// Gives the dispatcher's table the bodies above.
void komutlari_ata();

}  // namespace dokvara::senk
