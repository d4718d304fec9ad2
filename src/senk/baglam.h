// What a piece of sync work carries: the shell for its events, the state,
// and the generation of the local data it started on.
//
// The local wipe adds one to Uygulama::veri_kusagi while it holds
// Uygulama::vt. Sync work reads the generation once, under Uygulama::vt,
// before it starts, and takes the store only through senk_vt_al, which
// compares it again under the same hold: after a wipe the work finds a new,
// empty database and stops (VeriSilindi) instead of writing the removed
// marina's records, cursor or journal lines into it.
//
// Thread-safety: a SenkBaglami belongs to the one task doing the work.
#pragma once

#include <cstdint>

#include "lib/uygulama.h"
#include "platform/kabuk.h"
#include "senk/senk_istek.h"

namespace dokvara::senk {

struct SenkBaglami {
  platform::Kabuk& kabuk;
  Uygulama& u;
  uint64_t kusak = 0;
};

// Uygulama::vt with its two guards (Red "Veritabanı kilidi bozuldu." /
// "Program henüz etkinleştirilmedi."), then VeriSilindi when the local data
// was wiped since the work began.
[[nodiscard]] SenkSonuc<VtTutucu> senk_vt_al(SenkBaglami& s);

// A context for work that begins now: the current generation, read under
// Uygulama::vt (a broken lock or no database gives the guard's failure).
[[nodiscard]] SenkSonuc<SenkBaglami> senk_baglami_kur(platform::Kabuk& kabuk, Uygulama& u);

}  // namespace dokvara::senk
