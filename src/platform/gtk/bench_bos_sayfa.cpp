// Start-up benchmark, the baseline half (a bench program, not a test): the
// shell with a one-line page on our scheme whose module script sends one
// command. Prints the milliseconds from the process's start to that first
// bridge message, then exits.
//
//   bench_bos_sayfa [--baslangic-ns=N]
//
// N is CLOCK_MONOTONIC in nanoseconds taken by a harness just before it
// exec'd this program; without it the kernel's start time of the process is
// used (10 ms resolution).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "platform/gtk/kabuk_gtk.h"

using namespace dokvara;
using namespace dokvara::platform;

namespace {

double simdi_ms(clockid_t saat) {
  timespec t;
  clock_gettime(saat, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Milliseconds since this process started, by /proc/self/stat (field 22,
// clock ticks since boot).
double surec_baslangicindan_ms() {
  std::ifstream g("/proc/self/stat");
  std::string satir;
  std::getline(g, satir);
  const auto kapa = satir.rfind(')');
  std::istringstream alanlar(satir.substr(kapa + 2));
  std::string alan;
  for (int i = 3; i <= 22 && alanlar >> alan; ++i) {
  }
  const double baslangic = std::strtod(alan.c_str(), nullptr) * 1e3 / static_cast<double>(sysconf(_SC_CLK_TCK));
  return simdi_ms(CLOCK_BOOTTIME) - baslangic;
}

}  // namespace

int main(int argc, char** argv) {
  double verilen = -1;
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--baslangic-ns=", 15) == 0) verilen = std::strtod(argv[i] + 15, nullptr) / 1e6;

  PencereAyari ayar;
  ayar.varliklar = [](std::string_view yol) -> std::optional<Varlik> {
    if (yol == "/index.html")
      return Varlik{"text/html; charset=utf-8", "<!doctype html><script type=\"module\" src=\"/ilk.js\"></script>\n"};
    if (yol == "/ilk.js") return Varlik{"text/javascript; charset=utf-8", "window.dokvara.invoke('durum');\n"};
    return std::nullopt;
  };
  Kabuk* kabuk = nullptr;
  KabukKancalari kancalar;
  kancalar.kurulum = [&](Kabuk& k) -> Sonuc<void> {
    kabuk = &k;
    return {};
  };
  kancalar.komut = [&](Cagri& c) {
    if (c.ad != "durum") return false;
    const double ms = verilen >= 0 ? simdi_ms(CLOCK_MONOTONIC) - verilen : surec_baslangicindan_ms();
    std::printf("bos_sayfa_ms %.1f\n", ms);
    std::fflush(stdout);
    c.kanal->deger("{}");
    kabuk->cikis(0);
    return true;
  };
  auto r = kabuk_calistir(std::move(ayar), std::move(kancalar));
  if (!r) {
    std::fprintf(stderr, "bench_bos_sayfa: %s\n", r.error().c_str());
    _exit(1);
  }
  _exit(*r);
}
