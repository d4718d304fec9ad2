// A mutex that remembers being left by an exception ("broken"), and the
// background loop's wake-up notifier.
//
// KirilabilirKilit<T> guards a value of T. A holder that leaves its scope while
// an exception unwinds marks the lock broken; from then on every attempt to
// take it answers "broken" (the holder still gets nothing), so that no caller
// works on a value that a failed operation may have left half changed.
// Thread-safe; a holder must never be kept across a network request or while
// waiting for the main thread.
//
// KilitSahibi is the part of every such lock that knows which thread holds
// it, so that a routine documented as "Requires: the lock held" can check it
// (DOKVARA_DENETLE(kilit.bu_is_parcacigi_tutuyor())) without knowing T.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "temel/denetim.h"

namespace dokvara {

class KilitSahibi {
 public:
  // Whether the calling thread holds the lock now.
  bool bu_is_parcacigi_tutuyor() const { return sahip_.load() == std::this_thread::get_id(); }
  // Stops the program unless the calling thread holds the lock.
  void tutuldugunu_denetle() const { DOKVARA_DENETLE(bu_is_parcacigi_tutuyor()); }

 protected:
  KilitSahibi() = default;
  ~KilitSahibi() = default;
  void sahiplen() { sahip_.store(std::this_thread::get_id()); }
  void birak() { sahip_.store(std::thread::id()); }

 private:
  std::atomic<std::thread::id> sahip_{};
};

template <class T>
class KirilabilirKilit : public KilitSahibi {
 public:
  class Tutucu {
   public:
    Tutucu(Tutucu&& o) noexcept
        : kilit_(o.kilit_), istisna_(o.istisna_) {
      o.kilit_ = nullptr;
    }
    Tutucu(const Tutucu&) = delete;
    Tutucu& operator=(const Tutucu&) = delete;
    Tutucu& operator=(Tutucu&&) = delete;
    ~Tutucu() {
      if (kilit_ == nullptr) return;
      if (std::uncaught_exceptions() > istisna_) kilit_->kirik_.store(true);
      kilit_->birak();
      kilit_->m_.unlock();
    }
    T& operator*() { return kilit_->deger_; }
    T* operator->() { return &kilit_->deger_; }

   private:
    friend class KirilabilirKilit;
    explicit Tutucu(KirilabilirKilit* k)
        : kilit_(k), istisna_(std::uncaught_exceptions()) {
      kilit_->sahiplen();
    }
    KirilabilirKilit* kilit_;
    int istisna_;
  };

  KirilabilirKilit() = default;
  explicit KirilabilirKilit(T ilk) : deger_(std::move(ilk)) {}

  // Takes the lock and returns its holder, or nothing when the lock is broken
  // (the mutex is then released again at once).
  std::optional<Tutucu> al() {
    m_.lock();
    if (kirik_.load()) {
      m_.unlock();
      return std::nullopt;
    }
    return Tutucu(this);
  }

  bool kirik() const { return kirik_.load(); }

  // For tests: leaves the lock broken as a failing holder would.
  void test_icin_kir() { kirik_.store(true); }

 private:
  std::mutex m_;
  std::atomic<bool> kirik_{false};
  T deger_{};
};

// A wake-up notifier that keeps at most one pending wake-up: uyandir() sets it,
// bekle() returns early when it is set (or becomes set) and clears it.
class Uyandirma {
 public:
  void uyandir() {
    {
      std::lock_guard<std::mutex> k(m_);
      bekleyen_ = true;
    }
    cv_.notify_all();
  }

  // Waits up to `sure`; returns true when a wake-up ended the wait.
  template <class Rep, class Period>
  bool bekle(std::chrono::duration<Rep, Period> sure) {
    std::unique_lock<std::mutex> k(m_);
    bool uyandi = cv_.wait_for(k, sure, [this] { return bekleyen_; });
    bekleyen_ = false;
    return uyandi;
  }

  bool bekleyen_var() {
    std::lock_guard<std::mutex> k(m_);
    return bekleyen_;
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  bool bekleyen_ = false;
};

}  // namespace dokvara
