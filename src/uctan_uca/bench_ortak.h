// What the benchmarks of the real window share: a folder of their own for
// one run, the median of a run's samples, a heartbeat in the page that tells the longest stretch its thread
// was blocked, and the main layout's badge of "Üyeler" that shows once the
// tables are in. Benchmarks only; one thread.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace dokvara::uctan_uca {

// A fresh folder under the temporary folder, named from `onek`, removed
// with all it holds when the value goes.
struct GeciciKlasor {
  explicit GeciciKlasor(const std::string& onek) {
    std::string sablon = (std::filesystem::temp_directory_path() / (onek + "-XXXXXX")).string();
    if (::mkdtemp(sablon.data()) == nullptr) throw std::runtime_error("mkdtemp: " + sablon);
    yol = sablon;
  }
  ~GeciciKlasor() {
    std::error_code h;
    std::filesystem::remove_all(yol, h);
  }
  GeciciKlasor(const GeciciKlasor&) = delete;
  GeciciKlasor& operator=(const GeciciKlasor&) = delete;
  std::filesystem::path yol;
};

inline double ortanca(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// A page-side heartbeat: the longest gap between 5 ms timer ticks since it
// was (re)started, i.e. the longest stretch the page's thread was blocked.
constexpr const char* KALP_BASLAT = R"(
  if (window.kalp) clearInterval(window.kalp.id);
  window.kalp = { son: performance.now(), enCok: 0 };
  window.kalp.id = setInterval(() => {
    const s = performance.now();
    window.kalp.enCok = Math.max(window.kalp.enCok, s - window.kalp.son);
    window.kalp.son = s;
  }, 5);
  return true;)";
constexpr const char* KALP_OKU = R"(
  const s = performance.now();
  return Math.max(window.kalp.enCok, s - window.kalp.son);)";

constexpr const char* UYE_ROZETI =
    "//nav//button[span[normalize-space()='Üyeler']]/span[contains(concat(' ', @class, ' '), ' say ')]";

}  // namespace dokvara::uctan_uca
