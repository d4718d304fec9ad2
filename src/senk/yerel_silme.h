// The local wipe: every piece of the marina's data on this computer removed,
// an empty and locked program left behind. Called by the sync cycle when the
// server has withdrawn this computer, and by the device removal.
//
//   close the connection (under Uygulama::vt; the data generation moves on)
//   -> delete marina.db, marina.db-wal, marina.db-shm -> delete yedek/
//   -> locked -> open an empty database with the kept key file
//
// `son_hata` is cleared: every earlier sync failure concerned the data that
// is gone (the caller may then say why the data went).
//
// Never fails: a file that cannot be deleted stays and is opened again. The
// key file `anahtar.bin` stays, so the new database has the same key. The
// events that follow are the caller's. Between the close and the reopening,
// commands find no database ("Program henüz etkinleştirilmedi."); sync work
// begun before the wipe stops at its next hold of Uygulama::vt (see
// senk/baglam.h).
//
// Thread-safety: may run on any worker thread; it holds Uygulama::vt only to
// close the connection (veritabani_ac takes it again to store the new one).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

#include "lib/uygulama.h"

namespace dokvara::senk {

// Removes one file or folder (recursively); failures are ignored.
using SilmeIslevi = std::function<void(const std::filesystem::path&)>;

void yerel_verileri_sil(Uygulama& u);

// The same with the removal of files given (tests make it fail).
void yerel_verileri_sil(Uygulama& u, const SilmeIslevi& sil);

// The wipe of the data of generation `kusak` only (checked under the same
// hold of Uygulama::vt that moves the generation on). Answers nothing, and
// touches nothing, when another wipe has replaced that data since: work that
// learns late of a withdrawal must not wipe a later enrolment. Otherwise it
// answers how many changes were still waiting to be sent (outbox rows and
// uploads), counted under that same hold; 0 when they cannot be counted.
std::optional<int64_t> yerel_verileri_sil(Uygulama& u, uint64_t kusak);

}  // namespace dokvara::senk
