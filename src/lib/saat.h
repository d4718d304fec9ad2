// Time texts of the store: local RFC 3339 with whole seconds and a numeric
// offset (every stored local time), UTC RFC 3339 with milliseconds and "Z"
// (the outbox's queueing time), the local stamp "%Y%m%d-%H%M%S" and date
// "%Y-%m-%d" (backups), and Unix seconds. Digits are written by hand, never
// through the process locale.
//
// The current time comes from one process-wide clock, the system clock unless
// a test puts another in place with SaatDegisimi.
//
// Thread-safety: every function may be called from any thread. The local
// forms follow the TZ in effect when the C library last read it (tzset).
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace dokvara {

using Zaman = std::chrono::system_clock::time_point;

class Saat {
 public:
  virtual ~Saat() = default;
  virtual Zaman simdi() const = 0;
};

// The process clock's current time.
Zaman simdi();

// For tests: puts `saat` in place of the process clock for the guard's
// lifetime, then restores the previous one. `saat` must outlive the guard.
class SaatDegisimi {
 public:
  explicit SaatDegisimi(const Saat& saat);
  ~SaatDegisimi();
  SaatDegisimi(const SaatDegisimi&) = delete;
  SaatDegisimi& operator=(const SaatDegisimi&) = delete;

 private:
  const Saat* onceki_;
};

// 2026-05-04T09:15:30+03:00 (local; never "Z", also in UTC: +00:00).
std::string yerel_metin(Zaman z);
// 2026-05-04T06:15:30.123Z
std::string utc_metin(Zaman z);
// 20260504-091530 (local)
std::string damga_metni(Zaman z);
// 2026-05-04 (local)
std::string gun_metni(Zaman z);
int64_t unix_saniye(Zaman z);

// The same forms of the process clock's current time. yerel_simdi() is in
// lib/ayar.h.
std::string utc_simdi();
std::string yerel_damga();
std::string yerel_bugun();
int64_t unix_simdi();

}  // namespace dokvara
