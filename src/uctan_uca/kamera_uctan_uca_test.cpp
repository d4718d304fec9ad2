// The camera page in the real window against the demo marina, whose
// recorder is the simulated recorder library beside the program: the native
// video windows that the X server holds lie exactly over the page's cells
// (read back with X, in screen coordinates, against the page's own idea of
// where its viewport is on screen) after connecting, after a resize of the
// main window, in full screen and in the playback view; a click and a double
// click in a native window reach the page; a dialog hides them; a snapshot
// is a JPEG in the Pictures folder; leaving the page closes them but keeps
// the recorder login.
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
// Xlib last: its macros (None, Bool, ...) would break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "temel/surum.h"
#include "uctan_uca/ortam.h"

namespace dokvara::uctan_uca {
namespace {

using nlohmann::json;

// A rectangle in screen pixels.
struct Kutu {
  int x, y, w, h;
  auto operator<=>(const Kutu&) const = default;
};

std::string metin(const Kutu& k) {
  return std::to_string(k.w) + "x" + std::to_string(k.h) + "+" + std::to_string(k.x) + "+" + std::to_string(k.y);
}

std::string metin(const std::set<Kutu>& kutular) {
  std::string s;
  for (const Kutu& k : kutular) s += metin(k) + " ";
  return s.empty() ? "(yok)" : s;
}

class KameraUctanUca : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("DOKVARA_GECICI_ANAHTARLIK"), nullptr)
        << "run through anahtarlik_oturumu: the program keeps its key in the Secret Service";
    x_ = XOpenDisplay(nullptr);
    ASSERT_NE(x_, nullptr);
    // The cells' windows come and go while the tree is walked: a window gone
    // between two requests is skipped (the request fails), not fatal as with
    // Xlib's default handler.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  }

  // The program with the demo marina open; `ek_ortam` goes into its
  // environment (the simulated recorder reads its switches from there).
  void baslat(std::vector<std::string> ek_ortam = {}) {
    ortam_ = UctanUcaOrtami::baslat(std::move(ek_ortam));
    ortam_->etkinlestir("Kamera-PC");
  }

  void TearDown() override {
    if (ortam_) {
      ortam_->programi_kapat();
      EXPECT_TRUE(isaretli_surecler(ortam_->isaret()).empty()) << "a process of this run is still running";
    }
    ortam_.reset();
    XCloseDisplay(x_);
  }

  Surucu& s() { return ortam_->s(); }

  // The program's main window: the mapped top-level window of its class.
  Window ana_pencere() {
    Window kok, ust, *cocuklar = nullptr;
    unsigned n = 0;
    Window bulunan = 0;
    XQueryTree(x_, DefaultRootWindow(x_), &kok, &ust, &cocuklar, &n);
    for (unsigned i = 0; i < n && bulunan == 0; ++i) {
      XClassHint sinif{};
      XWindowAttributes a;
      if (XGetWindowAttributes(x_, cocuklar[i], &a) && a.map_state == IsViewable &&
          XGetClassHint(x_, cocuklar[i], &sinif)) {
        if (sinif.res_name != nullptr && std::string(sinif.res_name) == UYGULAMA_KIMLIGI) bulunan = cocuklar[i];
        XFree(sinif.res_name);
        XFree(sinif.res_class);
      }
    }
    if (cocuklar) XFree(cocuklar);
    return bulunan;
  }

  // The shown windows inside `w` that hold no windows of their own, in
  // screen coordinates: the camera cells' native windows.
  void yapraklar(Window w, std::set<Kutu>& kutular) {
    Window kok, ust, *cocuklar = nullptr;
    unsigned n = 0;
    if (!XQueryTree(x_, w, &kok, &ust, &cocuklar, &n)) return;
    for (unsigned i = 0; i < n; ++i) {
      XWindowAttributes a;
      if (!XGetWindowAttributes(x_, cocuklar[i], &a) || a.map_state != IsViewable || a.c_class == InputOnly) continue;
      Window alt, *torunlar = nullptr;
      unsigned m = 0;
      if (!XQueryTree(x_, cocuklar[i], &kok, &alt, &torunlar, &m)) continue;
      if (torunlar) XFree(torunlar);
      if (m > 0) {
        yapraklar(cocuklar[i], kutular);
        continue;
      }
      int kx = 0, ky = 0;
      Window c;
      if (XTranslateCoordinates(x_, cocuklar[i], DefaultRootWindow(x_), 0, 0, &kx, &ky, &c))
        kutular.insert({kx, ky, a.width, a.height});
    }
    if (cocuklar) XFree(cocuklar);
  }

  std::set<Kutu> hucre_pencereleri() {
    std::set<Kutu> k;
    Window ana = ana_pencere();
    if (ana != 0) yapraklar(ana, k);
    return k;
  }

  // The leaf window whose top-left corner is at (x, y) on screen.
  Window pencere_bul(int x, int y) {
    Window kok = DefaultRootWindow(x_), bulunan = 0;
    std::function<void(Window)> ara = [&](Window w) {
      Window k, u, *c = nullptr;
      unsigned n = 0;
      if (!XQueryTree(x_, w, &k, &u, &c, &n)) return;
      for (unsigned i = 0; i < n && bulunan == 0; ++i) {
        int kx = 0, ky = 0;
        Window t;
        XWindowAttributes a;
        if (!XTranslateCoordinates(x_, c[i], kok, 0, 0, &kx, &ky, &t)) continue;
        if (kx == x && ky == y && XGetWindowAttributes(x_, c[i], &a) && a.map_state == IsViewable) bulunan = c[i];
        else ara(c[i]);
      }
      if (c) XFree(c);
    };
    ara(ana_pencere());
    return bulunan;
  }

  // Where the page's viewport begins on screen, as the page itself sees it:
  // a pointer moved onto the title bar tells both its screen and its page
  // position.
  void gorunum_kokenini_olc() {
    s().calistir(
        "window.__koken = null; window.addEventListener('mousemove', (e) => {"
        " window.__koken = [e.screenX - e.clientX, e.screenY - e.clientY]; }); return 1;");
    Window ana = ana_pencere();
    ASSERT_NE(ana, 0u);
    int kx = 0, ky = 0;
    Window c;
    XTranslateCoordinates(x_, ana, DefaultRootWindow(x_), 0, 0, &kx, &ky, &c);
    for (int i = 0; i < 2; ++i) {
      const std::string komut =
          "xdotool mousemove " + std::to_string(kx + 400 + i * 7) + " " + std::to_string(ky + 20);
      ASSERT_EQ(std::system(komut.c_str()), 0);
    }
    const json koken = s().bekle("return window.__koken;", std::chrono::seconds(10));
    koken_x_ = koken[0].get<int>();
    koken_y_ = koken[1].get<int>();
  }

  // The page's cells that should have a native window: their video areas in
  // physical pixels of the page, moved to the screen.
  std::set<Kutu> sayfa_hucreleri(const std::string& secici) {
    const json j = s().calistir(
        "const o = window.devicePixelRatio || 1;"
        "return [...document.querySelectorAll(arguments[0])].map((h) => {"
        " const r = h.querySelector('.kamera-video').getBoundingClientRect();"
        " return [Math.round(r.left * o), Math.round(r.top * o), Math.round(r.width * o), Math.round(r.height * o)];"
        "});",
        json::array({secici}));
    std::set<Kutu> k;
    for (const json& r : j)
      k.insert({koken_x_ + r[0].get<int>(), koken_y_ + r[1].get<int>(), r[2].get<int>(), r[3].get<int>()});
    return k;
  }

  // Waits until the native windows lie exactly over the page's cells that
  // `secici` finds (and no others are shown).
  void hucreler_ortusur(const std::string& secici, size_t sayi) {
    std::set<Kutu> sayfa, x;
    for (int i = 0; i < 200; ++i) {
      sayfa = sayfa_hucreleri(secici);
      x = hucre_pencereleri();
      if (sayfa.size() == sayi && x == sayfa) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ADD_FAILURE() << "page cells: " << metin(sayfa) << "\nX windows:  " << metin(x);
  }

  bool hucre_penceresi_yok() {
    for (int i = 0; i < 200; ++i) {
      if (hucre_pencereleri().empty()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  void tikla(const std::string& yazi) { s().tikla(s().bul_xpath(dugme(yazi))); }

  std::unique_ptr<UctanUcaOrtami> ortam_;
  Display* x_ = nullptr;
  int koken_x_ = 0, koken_y_ = 0;
};

// The cells that show a stream (a refused one shows its error instead).
const std::string CANLI = ".kamera-govde [data-hucre]:not(:has(.kamera-hucre-hata))";
const std::string KAYIT = ".kayit-izleme [data-hucre]";

TEST_F(KameraUctanUca, LiveAndPlaybackCellsLieOverThePageAndFollowIt) {
  baslat();
  s().tikla(s().bul_xpath("//nav//button[span[normalize-space()='Canlı Kamera']]"));
  ortam_->metni_bekle("Bağlı değil");
  gorunum_kokenini_olc();
  EXPECT_TRUE(hucre_pencereleri().empty());

  // Connected: four live cells of the default layout, each with its window.
  tikla("Bağlan");
  ortam_->metni_bekle("Ofis Kayıt Cihazı (8 kanal) · bağlı");
  hucreler_ortusur(CANLI, 4);

  // A click in the native window of the third cell selects it in the page;
  // a double click enlarges it to the one cell, whose window follows.
  {
    const Kutu k = *sayfa_hucreleri("[data-hucre='2']").begin();
    Window w = pencere_bul(k.x, k.y);
    ASSERT_NE(w, 0u) << metin(k);
    std::string komut = "xdotool mousemove --window " + std::to_string(w) + " 40 40 click 1";
    ASSERT_EQ(std::system(komut.c_str()), 0);
    s().bekle("return document.querySelector('.kamera-hucre.secili')?.dataset.hucre === '2';");
    komut = "xdotool mousemove --window " + std::to_string(w) + " 45 45 click --repeat 2 --delay 80 1";
    ASSERT_EQ(std::system(komut.c_str()), 0);
    hucreler_ortusur(CANLI, 1);
    const Kutu buyuk = *sayfa_hucreleri("[data-hucre='2']").begin();
    w = pencere_bul(buyuk.x, buyuk.y);
    ASSERT_NE(w, 0u) << metin(buyuk);
    komut = "xdotool mousemove --window " + std::to_string(w) + " 45 45 click --repeat 2 --delay 80 1";
    ASSERT_EQ(std::system(komut.c_str()), 0);
    hucreler_ortusur(CANLI, 4);
  }

  // Nine cells; a smaller main window; full screen without the channel list.
  tikla("9’lu");
  // The recorder has 8 channels: the ninth cell is refused and shows why.
  s().bekle("return document.body.textContent.includes('Kanal 9 açılamadı');");
  hucreler_ortusur(CANLI, 8);
  {
    const json genislik = s().calistir("return window.innerWidth;");
    Window ana = ana_pencere();
    const std::string komut = "xdotool windowsize " + std::to_string(ana) + " 1100 720";
    ASSERT_EQ(std::system(komut.c_str()), 0);
    s().bekle("return window.innerWidth !== " + genislik.dump() + ";");
  }
  hucreler_ortusur(CANLI, 8);
  tikla("Tam ekran");
  s().bul(".kamera.tam-ekran");
  hucreler_ortusur(CANLI, 8);
  // A dialog opened in full screen lies above the page, the cells hidden.
  s().calistir("window.dispatchEvent(new KeyboardEvent('keydown', {key: 'F4', bubbles: true})); return 1;");
  s().bul("[aria-modal='true']");
  EXPECT_TRUE(hucre_penceresi_yok()) << metin(hucre_pencereleri());
  EXPECT_EQ(s().calistir("const r = document.querySelector('.modal').getBoundingClientRect();"
                         "return document.elementFromPoint(r.left + r.width / 2, r.top + 20).closest('.modal') !== null;"),
            true);
  s().calistir("window.dispatchEvent(new KeyboardEvent('keydown', {key: 'Escape', bubbles: true})); return 1;");
  hucreler_ortusur(CANLI, 8);
  tikla("Tam ekrandan çık");
  tikla("4’lü");
  hucreler_ortusur(CANLI, 4);

  // A dialog over the page hides the windows; closing it brings them back.
  s().calistir("window.dispatchEvent(new KeyboardEvent('keydown', {key: 'F4', bubbles: true})); return 1;");
  s().bul("[aria-modal='true']");
  EXPECT_TRUE(hucre_penceresi_yok()) << metin(hucre_pencereleri());
  s().calistir("window.dispatchEvent(new KeyboardEvent('keydown', {key: 'Escape', bubbles: true})); return 1;");
  hucreler_ortusur(CANLI, 4);

  // A snapshot of the selected cell lands in the Pictures folder as a JPEG.
  s().tikla(s().bul("[data-hucre='0']"));
  s().tikla(s().bul_xpath("//div[contains(@class,'kamera-ust')]//button[normalize-space()='Görüntü al']"));
  const json dosya = s().bekle(
      "const b = [...document.querySelectorAll('.bant')].map((e) => e.textContent).find((t) => t.includes('Görüntü kaydedildi: '));"
      "return b ? b.slice(b.indexOf(': ') + 2).replace(/Kapat$/, '') : null;");
  const std::string yol = dosya.get<std::string>();
  EXPECT_EQ(yol.rfind((ortam_->ev() / "Pictures" / "Dokvara Kamera").string(), 0), 0u) << yol;
  std::ifstream jpeg(yol, std::ios::binary);
  char bas[3] = {};
  jpeg.read(bas, 3);
  EXPECT_EQ(std::string(bas, 3), "\xFF\xD8\xFF") << yol;

  // The playback view: four cells of today with the recorder's ranges on the
  // timeline, the position moving; back to live.
  tikla("Kayıt İzle");
  hucreler_ortusur(KAYIT, 4);
  s().bekle("return document.querySelectorAll('.zaman-aralik').length > 0;");
  const json ilk = s().bekle("return document.querySelector('.kayit-konum').textContent;");
  s().bekle("return document.querySelector('.kayit-konum').textContent !== " + ilk.dump() + ";");
  tikla("Canlıya dön");
  hucreler_ortusur(CANLI, 4);

  // Leaving the page closes the windows and keeps the login; coming back
  // shows the cells without "Bağlan".
  s().tikla(s().bul_xpath("//nav//button[span[normalize-space()='Kontrol Paneli']]"));
  EXPECT_TRUE(hucre_penceresi_yok()) << metin(hucre_pencereleri());
  EXPECT_EQ(s().cagir("kamera_durum")["v"]["bagli"], true);
  s().tikla(s().bul_xpath("//nav//button[span[normalize-space()='Canlı Kamera']]"));
  ortam_->metni_bekle("Ofis Kayıt Cihazı (8 kanal) · bağlı");
  hucreler_ortusur(CANLI, 4);
}

// The recorder drops the connection a few seconds after each login (the
// simulated library's own switch): the page says so and every window closes;
// "Bağlan" logs in anew and the cells' streams come back.
TEST_F(KameraUctanUca, ADroppedConnectionClosesTheCellsAndBaglanBringsThemBack) {
  baslat({"DOKVARA_SIM_KOPMA_SANIYE=6"});
  s().tikla(s().bul_xpath("//nav//button[span[normalize-space()='Canlı Kamera']]"));
  ortam_->metni_bekle("Bağlı değil");
  gorunum_kokenini_olc();
  tikla("Bağlan");
  hucreler_ortusur(CANLI, 4);
  const std::string koptu = "Kayıt cihazıyla bağlantı koptu. Yeniden bağlanmak için “Bağlan”a basın.";
  s().bekle("return document.querySelector('[role=alert]')?.textContent.includes(" + json(koptu).dump() + ");",
            std::chrono::seconds(15));
  EXPECT_TRUE(hucre_penceresi_yok()) << metin(hucre_pencereleri());
  EXPECT_EQ(s().cagir("kamera_durum")["v"]["bagli"], false);
  tikla("Bağlan");
  hucreler_ortusur(CANLI, 4);
  EXPECT_EQ(s().cagir("kamera_durum")["v"]["bagli"], true);
  // The stream is back: a snapshot of the first cell succeeds.
  const json goruntu = s().cagir("kamera_komut", {{"id", 0}, {"islem", "goruntu"}});
  EXPECT_TRUE(goruntu.contains("v") && goruntu["v"].contains("dosya")) << goruntu.dump();
}

}  // namespace
}  // namespace dokvara::uctan_uca
