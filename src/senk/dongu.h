// The background loop: a sync cycle every 30 seconds while online and every
// 15 while offline, sooner when a local change wakes it, and the daily
// automatic backup.
//
//   wait 3 s
//   forever:
//     backup check, when more than 30 minutes passed since the last one (the
//       first is due at once) and this computer is enrolled: a "gunluk"
//       backup when the first download is done and none was taken today
//     one sync cycle
//     when its push stopped at its limit of batches with rows still
//       waiting: the next pass at once
//     otherwise wait 30 s online / 15 s offline, or until a wake-up; after a
//       wake-up, and only then, 0.4 s more so that a burst of edits goes in
//       one push
//
// The wake-up notifier keeps one pending wake-up: an edit saved during a
// cycle or during the 0.4 s ends the next wait at once, and several count as
// one. Nothing stops the loop: a failed cycle or backup is only seen in
// `son_hata` and the journal.
//
// Time comes from a DonguSaati, so that tests run the loop's waits on a fake
// clock without waiting real minutes.
//
// Thread-safety: the loop runs on a thread of its own; its waits hold no
// lock, and each cycle takes Uygulama::senk_kilidi itself, so a cycle of a
// command and one of the loop never overlap.
#pragma once

#include <chrono>
#include <string_view>
#include <stop_token>

#include "lib/kilit.h"
#include "lib/uygulama.h"
#include "platform/kabuk.h"

namespace dokvara::senk {

inline constexpr std::chrono::milliseconds ILK_BEKLEME{3000};
inline constexpr std::chrono::seconds YEDEK_DENETIM_ARALIGI{1800};
inline constexpr std::chrono::milliseconds CEVRIMICI_BEKLEME{30000};
inline constexpr std::chrono::milliseconds CEVRIMDISI_BEKLEME{15000};
inline constexpr std::chrono::milliseconds UYANMA_EKI{400};
// The start of the status text when a pass of the loop ended by an exception.
inline constexpr std::string_view DONGU_HATASI = "Arka plan eşitlemesi beklenmedik biçimde durdu: ";

// The loop's clock and waits.
class DonguSaati {
 public:
  using An = std::chrono::steady_clock::time_point;
  virtual ~DonguSaati() = default;
  // The monotonic time now.
  virtual An simdi() = 0;
  // Waits `sure`.
  virtual void uyu(std::chrono::milliseconds sure) = 0;
  // Waits up to `sure`, ending early when a wake-up is pending or arrives
  // (and taking it); true when a wake-up ended the wait.
  virtual bool bekle(Uyandirma& uyandirma, std::chrono::milliseconds sure) = 0;
};

// steady_clock and real waits.
DonguSaati& gercek_dongu_saati();

// The loop. It returns only once `dur` asks it to (after the wait in which
// the request came); the program never asks.
void arka_plan_dongusu(platform::Kabuk& kabuk, Uygulama& u, DonguSaati& saat, std::stop_token dur = {});

// The daily backup check of one pass: a "gunluk" backup when the first
// download is done and `son_yedek_gun` is not today's local date. Failures
// are ignored.
void gunluk_yedek_denetle(Uygulama& u);

// Starts the loop on a detached thread of its own with the real clock.
// Requires: `kabuk` and `u` live until the process ends.
void arka_plan_baslat(platform::Kabuk& kabuk, Uygulama& u);

}  // namespace dokvara::senk
