#include "platform/gtk/ana_kuyruk.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <utility>

#include <glib.h>

#include "temel/denetim.h"

namespace dokvara::platform {

namespace {

constexpr auto DILIM = std::chrono::milliseconds(8);

using Sahip = std::shared_ptr<AnaKuyruk>;


}  // namespace

void AnaKuyruk::ekle(std::function<void()> is) {
  std::unique_lock<std::mutex> k(m_);
  if (kapali_) {
    k.unlock();
    return;  // `is` is destroyed on this thread, outside the lock
  }
  kuyruk_.push_back(std::move(is));
  if (planli_) return;
  planli_ = true;
  // The source holds the queue alive until it has run; g_idle_add_full is
  // safe from any thread and wakes the main context.
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer veri) -> gboolean {
        return (*static_cast<Sahip*>(veri))->bosalt() ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
      },
      new Sahip(shared_from_this()), [](gpointer veri) { delete static_cast<Sahip*>(veri); });
}

bool AnaKuyruk::bosalt() {
  const auto bitis = std::chrono::steady_clock::now() + DILIM;
  for (;;) {
    std::function<void()> is;
    {
      std::lock_guard<std::mutex> k(m_);
      if (kuyruk_.empty()) {
        planli_ = false;
        return false;
      }
      is = std::move(kuyruk_.front());
      kuyruk_.pop_front();
    }
    is();
    if (std::chrono::steady_clock::now() >= bitis) return true;
  }
}

void AnaKuyruk::kapat() {
  DOKVARA_DENETLE(ana_is_parcacigindayiz());
  std::deque<std::function<void()>> kalan;
  {
    std::lock_guard<std::mutex> k(m_);
    kapali_ = true;
    kalan.swap(kuyruk_);
  }
}

}  // namespace dokvara::platform
