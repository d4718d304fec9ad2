// Benchmark (run by hand under a display, never as a test): sixteen child
// windows over a window, each painted by a live stream of the simulated
// recorder library, for ten seconds. Prints the process's CPU use, the
// frames drawn and the main loop's latency (an idle callback's round trip),
// against the same window without streams measured in the same run.
#include <dlfcn.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include <gtk/gtk.h>
#include <X11/Xlib.h>  // last: its macros clash with the headers above

#include "kamera/kamera_abi.h"
#include "kamera/sim/sim.h"
#include "platform/gtk/cocuk_pencereler.h"
#include "platform/gtk/sim_oturumu.h"
#include "temel/olcum_satiri.h"

using namespace dokvara::platform;
using Saat = std::chrono::steady_clock;

namespace {

double islemci_saniyesi() {
  rusage r;
  getrusage(RUSAGE_SELF, &r);
  return r.ru_utime.tv_sec + r.ru_stime.tv_sec + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

struct Olcum {
  double islemci_yuzde;
  double gecikme_ort_ms, gecikme_en_ms;
};

// Spins the main loop for `sure`, timing idle round trips every 20 ms.
Olcum olc(std::chrono::seconds sure) {
  std::vector<double> gecikmeler;
  double c0 = islemci_saniyesi();
  auto bas = Saat::now(), son = bas + sure, sonraki = bas;
  while (Saat::now() < son) {
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    if (Saat::now() >= sonraki) {
      sonraki += std::chrono::milliseconds(20);
      auto t0 = Saat::now();
      bool geldi = false;
      g_idle_add([](gpointer p) -> gboolean { *static_cast<bool*>(p) = true; return G_SOURCE_REMOVE; }, &geldi);
      while (!geldi) gtk_main_iteration_do(TRUE);
      gecikmeler.push_back(std::chrono::duration<double, std::milli>(Saat::now() - t0).count());
    }
    g_usleep(2000);
  }
  double gecen = std::chrono::duration<double>(Saat::now() - bas).count();
  double toplam = 0, en = 0;
  for (double g : gecikmeler) {
    toplam += g;
    en = std::max(en, g);
  }
  return {100.0 * (islemci_saniyesi() - c0) / gecen, toplam / gecikmeler.size(), en};
}

}  // namespace

int main() {
  XInitThreads();
  gtk_init(nullptr, nullptr);
  GtkWindow* pencere = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_default_size(pencere, 1920, 1080);
  GtkWidget* gorunum = gtk_drawing_area_new();
  auto ps = GtkCocukPencereler::kur(pencere, gorunum);
  gtk_widget_show_all(GTK_WIDGET(pencere));
  while (!gtk_widget_get_mapped(gorunum)) gtk_main_iteration_do(TRUE);

  void* sim = dlopen(SIM_KUTUPHANESI, RTLD_NOW);
  if (sim == nullptr) return 1;
  auto canli = reinterpret_cast<KameraRealPlayEx>(dlsym(sim, "CLIENT_RealPlayEx"));
  auto oynatma = reinterpret_cast<int32_t (*)(int64_t, SimOynatma*)>(dlsym(sim, "sim_oynatma"));
  int64_t g = sim_oturumu_ac(sim, SIM_PAROLA);
  if (g == 0 || canli == nullptr || oynatma == nullptr) return 1;

  std::vector<CocukPencere> hucreler;
  for (int i = 0; i < 16; ++i) {
    auto p = ps->olustur({(i % 4) * 480, (i / 4) * 270, 476, 266}, {});
    if (!p) return 1;
    ps->goster(*p, true);
    hucreler.push_back(*p);
  }
  Olcum bos = olc(std::chrono::seconds(5));
  std::vector<int64_t> akislar;
  for (int i = 0; i < 16; ++i) akislar.push_back(canli(g, i % 8, ps->yerel_kimlik(hucreler[i]), KAMERA_ALT_AKIS));
  Olcum dolu = olc(std::chrono::seconds(10));
  int kare = 0;
  for (int64_t a : akislar) {
    SimOynatma d{};
    if (oynatma(a, &d)) kare += d.kare;
  }
  std::printf("16 hücre, akışsız: işlemci %%%.1f, döngü gecikmesi ort %.2f ms, en çok %.2f ms\n", bos.islemci_yuzde,
              bos.gecikme_ort_ms, bos.gecikme_en_ms);
  std::printf("16 canlı akış:     işlemci %%%.1f, döngü gecikmesi ort %.2f ms, en çok %.2f ms, %d kare (%.1f/s/hücre)\n",
              dolu.islemci_yuzde, dolu.gecikme_ort_ms, dolu.gecikme_en_ms, kare, kare / 16.0 / 10.0);
  dokvara::olcum_satiri("dongu_gecikmesi_canli", dolu.gecikme_ort_ms, "ms", bos.gecikme_ort_ms, "16 cells without streams");
  return 0;
}
