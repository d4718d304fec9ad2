// Device removal: this computer leaves the marina. The marina server is told
// when it can be reached (POST <base>/api/sync/cikis with the device token,
// no body, its outcome ignored), then every piece of local data is wiped and
// the program is left locked and not enrolled, so the page returns to the
// activation screen.
//
//   enrolled (locked or unlocked) ──cihazi_kaldir──> not enrolled, locked
//
// Only the two database guards fail it; a server that refuses, answers with
// an error or cannot be reached changes nothing about the outcome. The only
// event is `durum`, after the wipe.
//
// A sync cycle (or first download) still running on another thread does not
// hold the removal up: the wipe moves the data generation on, and that work
// stops at its next hold of the database instead of writing the removed
// marina's records, cursor or journal lines into the new database (see
// senk/baglam.h).
//
// Thread-safety: runs on a task thread. Uygulama::vt is held only for the
// reads of `base` and `anahtar`, released before the request; the wipe takes
// it again itself. Uygulama::senk_kilidi is not taken.
#pragma once

#include "lib/komut_tanimi.h"
#include "temel/sonuc.h"
#include "lib/uygulama.h"
#include "platform/kabuk.h"

namespace dokvara::senk {

// The removal. Fails with "Veritabanı kilidi bozuldu." or "Program henüz
// etkinleştirilmedi." before anything is sent or deleted.
[[nodiscard]] Sonuc<void> cihazi_kaldir(platform::Kabuk& kabuk, Uygulama& u);

// Command body: cihazi_kaldir, no arguments: {"ok": true}.
[[nodiscard]] CagriSonucu cihazi_kaldir_govdesi(KomutOrtami& o);

// The two commands of the entry screens besides enrolment: `cihazi_kaldir`
// and `karsilama` (senk/karsilama.h).
KomutListesi kaldirma_komutlari();

}  // namespace dokvara::senk
