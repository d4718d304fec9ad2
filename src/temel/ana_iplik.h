// Which thread is the window's main thread. The shell records it once, when it
// initialises the window system, before any command or task runs; the rules
// "only on the main thread" (window calls) and "never on the main thread"
// (the sync lock, waiting for the network) are checked against it.
//
// Thread-safety: recorded once, then read from any thread.
#pragma once

namespace dokvara {

// Records the calling thread as the main thread.
void ana_is_parcacigi_ata();
// Whether the calling thread is the recorded main thread (false before one
// was recorded, as in tests that run without a window).
bool ana_is_parcacigindayiz();

}  // namespace dokvara
