// A page-side heartbeat for the benchmarks that drive the real window: the
// longest gap between 5 ms timer ticks since it was (re)started, i.e. the
// longest stretch the page's thread was blocked. Scripts for
// Surucu::calistir; KALP_BASLAT (re)starts it, KALP_OKU answers the gap in
// ms, and a script of the page may reset it by setting window.kalp.enCok to 0
// and window.kalp.son to now.
#pragma once

namespace dokvara::uctan_uca {

inline constexpr const char* KALP_BASLAT = R"(
  if (window.kalp) clearInterval(window.kalp.id);
  window.kalp = { son: performance.now(), enCok: 0 };
  window.kalp.id = setInterval(() => {
    const s = performance.now();
    window.kalp.enCok = Math.max(window.kalp.enCok, s - window.kalp.son);
    window.kalp.son = s;
  }, 5);
  return true;)";
inline constexpr const char* KALP_OKU = R"(
  const s = performance.now();
  return Math.max(window.kalp.enCok, s - window.kalp.son);)";

}  // namespace dokvara::uctan_uca
