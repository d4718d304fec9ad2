// Start-up benchmark (a bench program, not a test). It starts, N times each,
// the program itself (the real set-up hook, database, assets and UI) and a
// one-line page served through the same shell, and prints the milliseconds
// from exec to the page's first `durum` answer for both, with their ratio.
//
//   scripts/ekranda src/uctan_uca/anahtarlik_oturumu build/src/program/bench_acilis [N]
//
// (N defaults to 10.) The program needs a display and a keyring, in that
// order: anahtarlik_oturumu keeps the display, whereas scripts/anahtarlikta
// unsets it, so a run under it cannot open a window. A run that does not
// reach the page's first `durum` stops the benchmark with an error rather
// than counting as 0 ms.
//
// With --program --baslangic-ns=T it is one run of the program: the answer to
// the page's first `durum` prints the time since T (CLOCK_MONOTONIC) and ends
// the process.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "program/baslangic.h"
#include "temel/olcum_satiri.h"
#include "temel/surum.h"

using namespace dokvara;

namespace {

double simdi_ms() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

int program_olarak(double baslangic_ms) {
  auto klasor = std::filesystem::path(std::getenv("XDG_DATA_HOME")) / UYGULAMA_KIMLIGI;
  char* argv[] = {nullptr};
  platform::PencereAyari ayar = program_pencere_ayari(klasor, 0, argv);
  platform::KabukKancalari kancalar = program_kancalari(klasor);
  auto ic = kancalar.komut;
  platform::Kabuk* kabuk = nullptr;
  auto kurulum = kancalar.kurulum;
  kancalar.kurulum = [&kabuk, kurulum](platform::Kabuk& k) {
    kabuk = &k;
    return kurulum(k);
  };
  kancalar.komut = [&kabuk, ic, baslangic_ms](platform::Cagri& c) {
    bool durum = c.ad == "durum";
    bool alindi = ic(c);
    if (durum && alindi) {  // `durum` is answered inline, before we get here
      std::printf("program_ms %.1f\n", simdi_ms() - baslangic_ms);
      std::fflush(stdout);
      kabuk->cikis(0);
    }
    return alindi;
  };
  auto r = platform::kabuk_calistir(std::move(ayar), std::move(kancalar));
  std::fflush(nullptr);
  _exit(r ? *r : 1);
}

// Runs `program args... --baslangic-ns=<now>` and reads "<ad> <ms>" from its
// output.
double bir_kez(const std::string& program, std::vector<std::string> argumanlar) {
  int boru[2];
  if (pipe(boru) != 0) return -1;
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  argumanlar.push_back("--baslangic-ns=" + std::to_string(static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec));
  pid_t p = fork();
  if (p == 0) {
    dup2(boru[1], 1);
    close(boru[0]);
    std::vector<char*> av{const_cast<char*>(program.c_str())};
    for (auto& a : argumanlar) av.push_back(a.data());
    av.push_back(nullptr);
    execv(program.c_str(), av.data());
    _exit(127);
  }
  close(boru[1]);
  std::string cikti;
  char tampon[256];
  ssize_t n;
  while ((n = read(boru[0], tampon, sizeof tampon)) > 0) cikti.append(tampon, static_cast<size_t>(n));
  close(boru[0]);
  int durum = 0;
  waitpid(p, &durum, 0);
  auto bosluk = cikti.find(' ');
  return bosluk == std::string::npos ? -1 : std::strtod(cikti.c_str() + bosluk + 1, nullptr);
}

double ortanca(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "--program") == 0 && std::strncmp(argv[2], "--baslangic-ns=", 15) == 0)
    return program_olarak(std::strtod(argv[2] + 15, nullptr) / 1e6);

  int adet = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 10;
  char sablon[] = "/tmp/dokvara-bench-XXXXXX";
  if (mkdtemp(sablon) == nullptr) return 1;
  setenv("XDG_DATA_HOME", sablon, 1);
  setenv("XDG_RUNTIME_DIR", sablon, 1);

  std::vector<double> bos, program;
  for (int i = 0; i < adet; ++i) {
    // Alternate the two, so that a noisy moment hits both.
    bos.push_back(bir_kez(BOS_SAYFA_PROGRAMI, {}));
    program.push_back(bir_kez("/proc/self/exe", {"--program"}));
    if (bos.back() <= 0 || program.back() <= 0) {
      std::filesystem::remove_all(sablon);
      std::fprintf(stderr, "bench_acilis: a run did not reach the page (no display or no keyring?)\n");
      return 1;
    }
  }
  std::filesystem::remove_all(sablon);
  double b = ortanca(bos), p = ortanca(program);
  std::printf("runs %d; first run of the program, new database: %.1f ms\n", adet, program.front());
  olcum_satiri("acilis", p, "ms", b, "median exec to first durum of a one-line page");
  return 0;
}
