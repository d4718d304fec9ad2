// The upload stage of the sync cycle: queued file uploads sent after the
// push and before the pull. The sending itself arrives with the file
// uploads; until then the stage has nothing to send and always succeeds.
//
// Thread-safety: runs inside a sync cycle, under Uygulama::senk_kilidi.
#pragma once

#include <set>
#include <string>

#include "senk/baglam.h"
#include "senk/senk_istek.h"

namespace dokvara::senk {

// Sends the waiting uploads; the tables they touched join `degisen`.
[[nodiscard]] SenkSonuc<void> yuklemeleri_gonder(SenkBaglami& s, std::set<std::string>& degisen);

}  // namespace dokvara::senk
