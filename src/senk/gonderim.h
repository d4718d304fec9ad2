// The push: the outbox's waiting operations sent to the server in queue
// order, in batches of one kind (record operations to /api/sync/gonder,
// server commands to /api/sync/komut), at most 10 batches of at most 100
// rows per cycle, and each batch's results recorded in one transaction.
//
//   read the batch and mark it as put on the wire (one hold of Uygulama::vt)
//   -> request (no lock) -> one transaction: results, conflicts, journal,
//   trim -> commit -> next batch
//
// A batch whose request fails, or whose recording fails, changes nothing
// but the marks: its rows stay waiting and are sent again with the same
// operation ids (the server answers a repeated id with its stored result).
// The marks let a record deletion made while a creation is on the wire, or
// after its answer was lost, be queued for the server rather than done only
// here (see lib/giden.h). A reply that answers none of the batch fails the
// cycle with SONUCSUZ_YANIT.
//
// Thread-safety: runs inside a sync cycle, under Uygulama::senk_kilidi.
#pragma once

#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "lib/giden.h"
#include "senk/baglam.h"
#include "senk/senk_istek.h"

namespace dokvara::senk {

inline constexpr int GONDERIM_PARTI_SINIRI = 10;
// The failure of a push whose reply gave no result for any operation sent.
inline constexpr const char* SONUCSUZ_YANIT =
    "Sunucu gönderilen işlemlerin sonucunu bildirmedi; işlemler bekliyor, bir sonraki eşitlemede yeniden "
    "gönderilecek.";
inline constexpr const char* CAKISMA_EKI = " · aynı alan web'de de değişmiş, son değişiklik geçerli oldu";

// An outbox row as the server receives it: {alanlar, id, onceki, tablo, tur,
// uuid, zaman}, `alanlar` and `onceki` parsed (null when NULL or not JSON).
nlohmann::json giden_satiri_json(const GidenIslem& satir);

// Pushes up to 10 batches. The tables of record operations that received a
// result join `degisen` once their batch is committed. Answers true when the
// push stopped at its limit of batches while rows still wait (the next cycle
// may follow at once).
[[nodiscard]] SenkSonuc<bool> giden_gonder(SenkBaglami& s, std::set<std::string>& degisen);

}  // namespace dokvara::senk
