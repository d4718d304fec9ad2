// The welcome feeds of the entry screens and the dashboard: exchange rates
// and the maker's announcements from the central service, the weather and
// sea state from the marina's own server. Both are decoration: `karsilama`
// never fails, its answer says which feed answered and passes their payloads
// through unchanged.
//
//   central  GET <merkez>/api/v1/karsilama?hedef=masaustu[&kod=NNNN]   always
//   marina   GET <base>/api/v1/karsilama     when `base` begins with https://
//
// Neither request carries a token. A feed has answered when a reply with a
// status 200-299 and a JSON body arrived within the feed's time-out.
//
// Thread-safety: runs on a task thread; any number may run at once. It holds
// Uygulama::vt only while it reads the settings `base` and `marina`, before
// either request starts; the two requests then run side by side.
#pragma once

#include <chrono>
#include <string_view>

#include <nlohmann/json.hpp>

#include "lib/komut_tanimi.h"
#include "lib/http_istemci.h"
#include "lib/uygulama.h"

namespace dokvara::senk {

// Each feed's own total time-out.
inline constexpr std::chrono::milliseconds KARSILAMA_SURESI{8000};

// Both feeds fetched with the program's client, the central one from
// `merkez`. The answer, keys sorted: {bagli, doviz, duyurular, hava, marina,
// marina_ok, merkez_ok}; `bagli` is whether `base` is stored, the payload
// fields are null unless their feed answered with an object holding them.
// A broken database lock or no open database counts as no `base` and no
// marina code.
nlohmann::json karsilama(const HttpIstemci& istemci, Uygulama& u, std::string_view merkez,
                         std::chrono::milliseconds sure = KARSILAMA_SURESI);

// Command body: karsilama, no arguments, against the configured central
// service (see merkez_adresi in senk/etkinlestirme.h).
[[nodiscard]] CagriSonucu karsilama_govdesi(KomutOrtami& o);

}  // namespace dokvara::senk
