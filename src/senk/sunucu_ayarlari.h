// The refresh of the server-side settings: which modules are off, whether
// this computer may delete, which fields of which tables the desktop may
// write, and the marina's description, fetched from the server and stored in
// the settings table for the status object and the record save.
//
// Writes, in order: `marina` (the stored object with the reply's fields set
// over it), `ayarlar`, `moduller_kapali`, `silebilir`, `yazilir`, then
// `ayar_zamani`. There is no transaction around them: the first failing
// write ends the refresh and the later settings keep their old values. A
// failed request writes nothing.
//
// Thread-safety: runs inside a sync cycle or the first download, under
// Uygulama::senk_kilidi; Uygulama::vt is never held during the request.
#pragma once

#include "senk/baglam.h"
#include "senk/senk_istek.h"

namespace dokvara::senk {

[[nodiscard]] SenkSonuc<void> ayarlari_al(SenkBaglami& s);

}  // namespace dokvara::senk
