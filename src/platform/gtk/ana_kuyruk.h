// The one FIFO from any thread to the GTK main thread. Closures run on the
// main loop in the order they were queued; command replies, events and
// Kabuk::ana_is all go through it, so a reply never overtakes an event that
// was queued before it.
//
// Thread-safety: `ekle` from any thread; `kapat` on the main thread. A
// closure queued after `kapat` is dropped on the queuing thread.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "temel/ana_iplik.h"

namespace dokvara::platform {

// The GTK main thread is the thread that initialised GTK: kabuk_calistir
// records it once (temel/ana_iplik.h), before any window exists. Every GTK
// and WebKit call of this folder belongs there, and the functions that say so
// check it.
using dokvara::ana_is_parcacigi_ata;
using dokvara::ana_is_parcacigindayiz;

class AnaKuyruk : public std::enable_shared_from_this<AnaKuyruk> {
 public:
  static std::shared_ptr<AnaKuyruk> olustur() { return std::shared_ptr<AnaKuyruk>(new AnaKuyruk()); }

  void ekle(std::function<void()> is);
  // Ends the queue when the loop is over: what is still queued is destroyed
  // here, on the main thread, without running. Requires: main thread.
  void kapat();

 private:
  AnaKuyruk() = default;
  // One dispatch of the idle source: runs queued closures for a few
  // milliseconds at most, so that a flood of events cannot starve drawing
  // and input; the rest runs on the next dispatch, still in order.
  bool bosalt();

  std::mutex m_;
  std::deque<std::function<void()>> kuyruk_;
  bool planli_ = false;  // an idle source is attached and will drain the queue
  bool kapali_ = false;
};

}  // namespace dokvara::platform
