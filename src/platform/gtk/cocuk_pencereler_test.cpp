// The child windows over the view under Xvfb: their geometry read back from
// the X server, clicks sent by xdotool, and the simulated recorder library
// painting its moving picture into one from its own thread and connection.
#include "platform/gtk/cocuk_pencereler.h"
#include "platform/gtk/sim_oturumu.h"

#include <dlfcn.h>

#include <chrono>
#include <cstring>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
// Xlib last: its macros (None, Bool, ...) would break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "kamera/kamera_abi.h"
#include "kamera/sim/sim.h"

namespace dokvara::platform {
namespace {

// Runs the main loop until `kosul` holds or `sure` passes.
bool dongude_bekle(const std::function<bool()>& kosul, std::chrono::milliseconds sure = std::chrono::seconds(5)) {
  const auto son = std::chrono::steady_clock::now() + sure;
  while (std::chrono::steady_clock::now() < son) {
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    if (kosul()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return kosul();
}

class CocukPencereler : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    XInitThreads();
    gtk_init(nullptr, nullptr);
  }
  void SetUp() override {
    pencere = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    gtk_window_set_default_size(pencere, 800, 600);
    gtk_window_move(pencere, 0, 0);
    GtkWidget* gorunum = gtk_drawing_area_new();  // stands for the web view
    ps = GtkCocukPencereler::kur(pencere, gorunum);
    gtk_widget_show_all(GTK_WIDGET(pencere));
    ASSERT_TRUE(dongude_bekle([&] { return gtk_widget_get_mapped(gorunum); }));
    this->gorunum = gorunum;
    x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr);
  }
  void TearDown() override {
    ps.reset();
    gtk_widget_destroy(GTK_WIDGET(pencere));
    XCloseDisplay(x);
  }

  // The child's place relative to the view's X window, and its size.
  Dikdortgen x_alani(uintptr_t xid) {
    Window kok, cocuk;
    int gx, gy, tx = 0, ty = 0;
    unsigned w = 0, h = 0, kenar, derinlik;
    XGetGeometry(x, xid, &kok, &gx, &gy, &w, &h, &kenar, &derinlik);
    Window ust = gdk_x11_window_get_xid(gtk_widget_get_window(gorunum));
    XTranslateCoordinates(x, xid, ust, 0, 0, &tx, &ty, &cocuk);
    return {tx, ty, static_cast<int32_t>(w), static_cast<int32_t>(h)};
  }
  bool gorunur_mu(uintptr_t xid) {
    XWindowAttributes a;
    return XGetWindowAttributes(x, xid, &a) && a.map_state == IsViewable;
  }

  GtkWindow* pencere = nullptr;
  GtkWidget* gorunum = nullptr;
  std::unique_ptr<GtkCocukPencereler> ps;
  Display* x = nullptr;
};

TEST_F(CocukPencereler, YerlesirGizlenirVeYokEdilir) {
  auto p = ps->olustur({10, 20, 320, 180}, {});
  ASSERT_TRUE(p) << p.error();
  uintptr_t xid = ps->yerel_kimlik(*p);
  ASSERT_NE(xid, 0u);
  EXPECT_FALSE(gorunur_mu(xid));  // made hidden

  ps->goster(*p, true);
  ASSERT_TRUE(dongude_bekle([&] { return gorunur_mu(xid) && x_alani(xid) == Dikdortgen{10, 20, 320, 180}; }))
      << x_alani(xid).x << "," << x_alani(xid).y << " " << x_alani(xid).w << "x" << x_alani(xid).h;

  ps->yerlestir(*p, {200, 100, 160, 90});
  EXPECT_TRUE(dongude_bekle([&] { return x_alani(xid) == Dikdortgen{200, 100, 160, 90}; }));
  EXPECT_EQ(ps->yerel_kimlik(*p), xid);  // the id stays

  ps->goster(*p, false);
  EXPECT_TRUE(dongude_bekle([&] { return !gorunur_mu(xid); }));
  ps->yok_et(*p);
  EXPECT_EQ(ps->yerel_kimlik(*p), 0u);
}

TEST_F(CocukPencereler, TiklamalarPencereyeUlasir) {
  std::vector<Tiklama> gelen;
  auto p = ps->olustur({100, 100, 200, 150}, [&](Tiklama t) { gelen.push_back(t); });
  ASSERT_TRUE(p);
  ps->goster(*p, true);
  uintptr_t xid = ps->yerel_kimlik(*p);
  ASSERT_TRUE(dongude_bekle([&] { return gorunur_mu(xid); }));
  dongude_bekle([] { return false; }, std::chrono::milliseconds(200));
  std::string komut = "xdotool mousemove --window " + std::to_string(xid) + " 50 50 click 1";
  ASSERT_EQ(std::system(komut.c_str()), 0);
  ASSERT_TRUE(dongude_bekle([&] { return gelen.size() == 1; }));
  dongude_bekle([] { return false; }, std::chrono::milliseconds(800));  // past the double-click time
  komut = "xdotool mousemove --window " + std::to_string(xid) + " 60 60 click --repeat 2 --delay 80 1";
  ASSERT_EQ(std::system(komut.c_str()), 0);
  ASSERT_TRUE(dongude_bekle([&] { return gelen.size() == 4; }));
  // GTK reports the second press of a double click as a press too, then
  // the double click.
  EXPECT_EQ(gelen, (std::vector<Tiklama>{Tiklama::Tek, Tiklama::Tek, Tiklama::Tek, Tiklama::Cift}));
}

// The colours of a few points of the window, as one text.
std::string ornek(Display* x, Window w) {
  XImage* r = XGetImage(x, w, 0, 0, 320, 180, AllPlanes, ZPixmap);
  if (r == nullptr) return {};
  std::string s;
  for (int i = 0; i < 16; ++i) s += std::to_string(XGetPixel(r, 10 + i * 19, 150)) + ",";
  XDestroyImage(r);
  return s;
}

TEST_F(CocukPencereler, KayitCihaziKendiIpligindenResimCizer) {
  void* sim = dlopen(SIM_KUTUPHANESI, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(sim, nullptr) << dlerror();
  auto canli = reinterpret_cast<KameraRealPlayEx>(dlsym(sim, "CLIENT_RealPlayEx"));
  auto dur = reinterpret_cast<KameraStopRealPlayEx>(dlsym(sim, "CLIENT_StopRealPlayEx"));
  ASSERT_TRUE(canli && dur);
  int64_t g = sim_oturumu_ac(sim, SIM_PAROLA);
  ASSERT_NE(g, 0);

  auto p = ps->olustur({0, 0, 320, 180}, {});
  ASSERT_TRUE(p);
  ps->goster(*p, true);
  uintptr_t xid = ps->yerel_kimlik(*p);
  ASSERT_TRUE(dongude_bekle([&] { return gorunur_mu(xid); }));
  int64_t o = canli(g, 2, xid, KAMERA_ALT_AKIS);
  ASSERT_NE(o, 0);
  std::string ilk;
  ASSERT_TRUE(dongude_bekle([&] {
    ilk = ornek(x, xid);
    return ilk.find_first_not_of("0,") != std::string::npos;
  })) << "no picture";
  EXPECT_TRUE(dongude_bekle([&] { return ornek(x, xid) != ilk; })) << "the picture does not move";
  EXPECT_TRUE(dur(o));
}

}  // namespace
}  // namespace dokvara::platform
