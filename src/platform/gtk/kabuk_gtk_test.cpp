// The shell under Xvfb: the real window and web view with a small page of our
// own, served through a generated asset table on our scheme.
//
// The GTK loop runs on the process's main thread, as in the program; the
// tests run on a thread of their own, so they reach GTK the way a worker
// does (Kabuk::ana_is) and drive the page with
// webkit_web_view_call_async_javascript_function.
#include "platform/gtk/kabuk_gtk.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <set>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "lib/baglam.h"
#include "platform/gtk/kabuk_ic.h"
#include "platform/gtk/kopru.h"
#include "platform/gtk/test_sayfa.h"
#include "platform/tek_ornek.h"

extern char** environ;

namespace dokvara {
extern const VarlikTablosu TEST_VARLIKLARI;
}

namespace dokvara::platform {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace std::chrono_literals;

Kabuk* g_kabuk = nullptr;
std::atomic<int> g_kapatma{0};
std::atomic<int> g_komut{0};

// A payload that breaks out of any script text it is pasted into.
const std::string DUSMANCA =
    "</script><script>window.xss=1</script>\"'`${window.xss=2}\\u2028\u2028\u2029\\";

bool test_komutu(Cagri& c) {
  ++g_komut;
  if (c.ad == "yanki") {
    c.kanal->deger(c.argumanlar.dump());
  } else if (c.ad == "reddet") {
    c.kanal->hata("Oturum kilitli.");
  } else if (c.ad == "isci") {
    std::thread([k = c.kanal, a = c.argumanlar] {
      std::this_thread::sleep_for(20ms);
      k->deger(json{{"isci", a}}.dump());
    }).detach();
  } else if (c.ad == "olay_yagmuru") {
    const int adet = c.argumanlar.value("adet", 0);
    std::thread([k = c.kanal, adet] {
      for (int i = 0; i < adet; ++i) g_kabuk->olay("sayac", json{{"i", i}, {"metin", DUSMANCA}}.dump());
      k->deger(std::to_string(adet));
    }).detach();
  } else if (c.ad == "sonra_olay") {
    // The reply first, then events, from one worker.
    std::thread([k = c.kanal] {
      k->deger("\"yanit\"");
      for (int i = 0; i < 5; ++i) g_kabuk->olay("sonra", json{{"i", i}}.dump());
    }).detach();
  } else if (c.ad == "bekletilen") {
    // Answered from a worker after `ms` milliseconds, as a sync cycle
    // answers a command whose server reply was held back.
    const auto ms = std::chrono::milliseconds(c.argumanlar.value("ms", 0));
    std::thread([k = c.kanal, ms, a = c.argumanlar] {
      std::this_thread::sleep_for(ms);
      k->deger(json{{"bekletilen", a}}.dump());
    }).detach();
  } else if (c.ad == "cevapsiz") {
    // Taken, never answered: the channel is dropped.
  } else if (c.ad == "iki_kez") {
    c.kanal->deger("1");
    c.kanal->deger("2");
    c.kanal->hata("üçüncü");
  } else {
    return false;
  }
  return true;
}

// --- driving the page ---------------------------------------------------

using sayfa::JsSonucu;

// Runs `govde` as the body of an async function in the page's main frame and
// returns its (awaited) value as JSON.
JsSonucu js(const std::string& govde, std::chrono::milliseconds sure = 10s) {
  return sayfa::js(*g_kabuk, govde, sure);
}

json js_deger(const std::string& govde) {
  auto s = js(govde);
  EXPECT_TRUE(s.ok) << s.hata << "\n" << govde;
  return s.deger;
}

// Cleans up a temporary folder; a web process still writing into it at
// the moment only leaves some of it behind.
void temizle(const fs::path& klasor) {
  std::error_code h;
  fs::remove_all(klasor, h);
}

using sayfa::bekle;

bool sayfa_hazir() {
  return bekle([] {
    auto s = js("return window.modulYuklendi === true && document.readyState === 'complete';", 2s);
    return s.ok && s.deger == true;
  }, 15s);
}

template <class F>
auto ana(F&& f) {
  return ana_bekle(*g_kabuk, std::forward<F>(f));
}

class KabukTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(sayfa_hazir()) << "the test page did not load"; }
};

// --- the page under the policy ------------------------------------------

TEST_F(KabukTest, PageLoadsUnderThePolicyAndForeignContentIsRefused) {
  const json s = js_deger(R"(
    const resim = document.getElementById('resim');
    await resim.decode();
    // A preview built from downloaded bytes, as the UI makes them.
    const onizleme = new Image();
    onizleme.src = URL.createObjectURL(await (await fetch('/assets/nokta.png')).blob());
    await onizleme.decode();
    return {
      blob: onizleme.naturalWidth + 'x' + onizleme.naturalHeight,
      modul: window.modulYuklendi === true,
      stil: getComputedStyle(document.getElementById('kok')).width,
      resim: resim.naturalWidth + 'x' + resim.naturalHeight,
      satirIci: window.satirIci === undefined ? 'yok' : 'calisti',
      ihlaller: window.ihlaller,
      yol: location.href,
      guvenli: window.isSecureContext,
    };)");
  EXPECT_EQ(s["modul"], true);  // the crossorigin module and its import
  EXPECT_EQ(s["stil"], "17px");  // the crossorigin style sheet
  EXPECT_EQ(s["resim"], "2x3");
  EXPECT_EQ(s["blob"], "2x3");
  EXPECT_EQ(s["satirIci"], "yok");
  EXPECT_EQ(s["yol"], "dokvara://app/index.html");
  EXPECT_EQ(s["guvenli"], true);  // our scheme counts as secure

  std::set<std::string> engellenen;
  for (const auto& i : s["ihlaller"]) engellenen.insert(i.value("adres", ""));
  EXPECT_TRUE(engellenen.count("inline")) << s["ihlaller"].dump();
  EXPECT_TRUE(engellenen.count("https://yabanci.invalid/yabanci.js")) << s["ihlaller"].dump();
  EXPECT_TRUE(engellenen.count("https://yabanci.invalid/yabanci.css")) << s["ihlaller"].dump();
}

TEST_F(KabukTest, EveryResponseCarriesThePolicyAndUnknownPathsAnswer404) {
  const json s = js_deger(R"(
    const sor = async (yol) => {
      const r = await fetch(yol);
      return { durum: r.status, csp: r.headers.get('Content-Security-Policy'),
               tur: r.headers.get('Content-Type'), boyut: (await r.arrayBuffer()).byteLength };
    };
    return { index: await sor('/index.html'), resim: await sor('/assets/nokta.png'),
             yok: await sor('/yok.js'), dizin: await sor('/assets/') };)");
  for (const char* ad : {"index", "resim", "yok", "dizin"})
    EXPECT_EQ(s[ad]["csp"], ICERIK_GUVENLIK_POLITIKASI) << ad;
  EXPECT_EQ(s["index"]["durum"], 200);
  EXPECT_EQ(s["index"]["tur"], "text/html; charset=utf-8");
  EXPECT_EQ(s["resim"]["durum"], 200);
  EXPECT_EQ(s["resim"]["tur"], "image/png");
  EXPECT_EQ(s["resim"]["boyut"], 74);
  EXPECT_EQ(s["yok"]["durum"], 404);
  EXPECT_EQ(s["dizin"]["durum"], 404);
}

TEST_F(KabukTest, PageCannotNavigateAwayOrOpenWindows) {
  js_deger("window.isaret = 'ilk belge'; return null;");
  for (const char* hedef : {"https://example.invalid/", "file:///etc/hostname", "dokvara://baska/index.html"}) {
    js_deger(std::string("location.href = '") + hedef + "'; return null;");
    std::this_thread::sleep_for(300ms);
    const json s = js_deger("return { isaret: window.isaret ?? null, yol: location.href };");
    EXPECT_EQ(s["isaret"], "ilk belge") << hedef;
    EXPECT_EQ(s["yol"], "dokvara://app/index.html") << hedef;
  }
  EXPECT_EQ(js_deger("return window.open('dokvara://app/index.html') === null;"), true);
  const int pencere = ana([] {
    GList* l = gtk_window_list_toplevels();
    int n = 0;
    for (GList* i = l; i; i = i->next) n += gtk_widget_get_visible(GTK_WIDGET(i->data)) ? 1 : 0;
    g_list_free(l);
    return n;
  });
  EXPECT_EQ(pencere, 1);
}

// --- the command bridge -------------------------------------------------

TEST_F(KabukTest, InvokeResolvesWithTheValueOrRejectsWithThePlainText) {
  struct Durum {
    const char* ad;
    json arg;
    json beklenen;  // {"deger": ...} or {"hata": "..."}
  } durumlar[] = {
      {"yanki", {{"a", {1, "ş", nullptr}}, {"b", {{"c", true}}}}, {{"deger", {{"a", {1, "ş", nullptr}}, {"b", {{"c", true}}}}}}},
      {"yanki", nullptr, {{"deger", json::object()}}},
      {"reddet", json::object(), {{"hata", "Oturum kilitli."}}},
      {"isci", {{"n", 7}}, {{"deger", {{"isci", {{"n", 7}}}}}}},
      {"Durum", json::object(), {{"hata", "Command Durum not found"}}},
      {" yanki", json::object(), {{"hata", "Command  yanki not found"}}},
      {"cevapsiz", json::object(), {{"hata", "Command cevapsiz gave no answer"}}},
      {"iki_kez", json::object(), {{"deger", 1}}},
  };
  for (const auto& d : durumlar) {
    const std::string arg = d.arg.is_null() ? "undefined" : d.arg.dump();
    const json s = js_deger("try { return { deger: await window.dokvara.invoke(" + json(d.ad).dump() + ", " + arg +
                            ") }; } catch (e) { return { hata: e, tur: typeof e }; }");
    if (d.beklenen.contains("hata")) {
      EXPECT_EQ(s.value("hata", json()), d.beklenen["hata"]) << d.ad;
      EXPECT_EQ(s.value("tur", json()), "string") << d.ad;  // the text itself, not an Error
    } else {
      EXPECT_EQ(s, d.beklenen) << d.ad;
    }
  }
}

TEST_F(KabukTest, EventsFromAWorkerArriveInOrderAsDataBeforeTheReply) {
  const json s = js_deger(R"(
    const alinan = [];
    const birak = window.dokvara.listen('sayac', (p) => alinan.push(p));
    const ikinci = [];
    window.dokvara.listen('sayac', (p) => ikinci.push(p.i));
    const n = await window.dokvara.invoke('olay_yagmuru', { adet: 1000 });
    const ilkTur = { n, uzunluk: alinan.length, sirali: alinan.every((p, i) => p.i === i),
                     metin: alinan.length ? alinan[999].metin : null };
    birak();
    await window.dokvara.invoke('olay_yagmuru', { adet: 10 });
    return { ...ilkTur, birakilinca: alinan.length, ikinci: ikinci.length,
             xss: window.xss === undefined ? 'yok' : String(window.xss) };)");
  EXPECT_EQ(s["n"], 1000);
  // The reply was queued after the thousandth event, so all were there.
  EXPECT_EQ(s["uzunluk"], 1000);
  EXPECT_EQ(s["sirali"], true);
  EXPECT_EQ(s["metin"], DUSMANCA);
  EXPECT_EQ(s["xss"], "yok");
  EXPECT_EQ(s["birakilinca"], 1000);  // unsubscribed: no more
  EXPECT_EQ(s["ikinci"], 1010);       // the other listener still hears
}

// Events sent after a reply reach the page after it: the page sees the
// backend's order both ways.
TEST_F(KabukTest, EventsSentAfterAReplyArriveAfterIt) {
  const json s = js_deger(R"(
    const gorulen = [];
    const birak = window.dokvara.listen('sonra', (p) => gorulen.push(p.i));
    const sonuclar = [];
    for (let tur = 0; tur < 20; ++tur) {
      gorulen.length = 0;
      await window.dokvara.invoke('sonra_olay', {}).then((v) => gorulen.push(v));
      await new Promise((r) => setTimeout(r, 20));
      sonuclar.push(gorulen.slice());
    }
    birak();
    return sonuclar;)");
  ASSERT_TRUE(s.is_array());
  for (const json& tur : s) EXPECT_EQ(tur, json::parse(R"(["yanit", 0, 1, 2, 3, 4])"));
}

TEST_F(KabukTest, MessagesWithoutTheTokenRunNothing) {
  const int once = g_komut.load();
  const json s = js_deger(R"(
    const cerceve = document.createElement('iframe');
    cerceve.src = URL.createObjectURL(new Blob(['<p>cerceve</p>'], { type: 'text/html' }));
    await new Promise((bitti) => { cerceve.onload = bitti; document.body.appendChild(cerceve); });
    const w = cerceve.contentWindow;
    const sonuc = { cercevede: typeof w.dokvara };
    const dene = async (gonderen, mesaj) => {
      try { await gonderen.webkit.messageHandlers.dokvara.postMessage(mesaj); return 'kabul'; }
      catch (e) { return 'ret'; }
    };
    sonuc.cerceveden = await dene(w, JSON.stringify({ ad: 'yanki', arg: {} }));
    sonuc.yanlisJeton = await dene(window, JSON.stringify({ t: 'tahmin', ad: 'yanki', arg: {} }));
    sonuc.jetonsuz = await dene(window, JSON.stringify({ ad: 'yanki', arg: {} }));
    sonuc.metinDegil = await dene(window, { ad: 'yanki' });
    cerceve.remove();
    return sonuc;)");
  EXPECT_EQ(s["cercevede"], "undefined");
  EXPECT_EQ(s["cerceveden"], "ret");
  EXPECT_EQ(s["yanlisJeton"], "ret");
  EXPECT_EQ(s["jetonsuz"], "ret");
  EXPECT_EQ(s["metinDegil"], "ret");
  EXPECT_EQ(g_komut.load(), once);
}

// Hostile messages through the real bridge: each row is page script whose
// answer must be the expected value, and the window must still answer after.
TEST_F(KabukTest, HostileBridgeMessagesAreMendedOrRefused) {
  struct Durum {
    const char* ad;
    const char* betik;
    json beklenen;
  } durumlar[] = {
      {"an inherited toJSON never sees the token", R"(
         let gorulen = [];
         Object.prototype.toJSON = function () { gorulen.push(Object.keys(this).join(',')); return this; };
         try {
           const d = await window.dokvara.invoke('yanki', { a: 1 });
           return { deger: d.a, jeton: gorulen.some((k) => k.split(',').includes('t')) };
         } finally { delete Object.prototype.toJSON; })",
       {{"deger", 1}, {"jeton", false}}},
      {"a lone surrogate becomes U+FFFD", R"(
         const d = await window.dokvara.invoke('yanki', { s: 'a\ud83d', l: ['\ude00b', '\ud83d\ude00'] });
         return [d.s, d.l[0], d.l[1]];)",
       {"a\xef\xbf\xbd", "\xef\xbf\xbd" "b", "\xf0\x9f\x98\x80"}},
      {"an unknown name of a megabyte is cut and cleaned", R"(
         try { await window.dokvara.invoke('x'.repeat(1000000) + '\0y'); return 'kabul'; }
         catch (e) { return e; })",
       "Command " + std::string(ADIN_EN_UZUNU, 'x') + " not found"},
      {"a deeply nested argument is refused", R"(
         let ic = 1;
         for (let i = 0; i < 100000; i++) ic = [ic];
         try { await window.dokvara.invoke('yanki', { ic }); return 'kabul'; } catch (e) { return 'ret'; })",
       "ret"},
      {"a raw post nested a million deep is refused", R"(
         const n = 1000000;
         try { await window.webkit.messageHandlers.dokvara.postMessage('['.repeat(n) + ']'.repeat(n)); return 'kabul'; }
         catch (e) { return 'ret'; })",
       "ret"},
      {"a blob: document never replaces the program", R"(
         window.isaret = 'ilk belge';
         location.href = URL.createObjectURL(new Blob(['<p>yabanci</p>'], { type: 'text/html' }));
         await new Promise((r) => setTimeout(r, 400));
         return [window.isaret, location.protocol, typeof window.dokvara];)",
       {"ilk belge", "dokvara:", "object"}},
      {"nor does a data: document", R"(
         location.href = 'data:text/html,<p>yabanci</p>';
         await new Promise((r) => setTimeout(r, 400));
         return [window.isaret, location.protocol];)",
       {"ilk belge", "dokvara:"}},
  };
  for (const auto& d : durumlar) {
    const JsSonucu s = js(d.betik, 20s);
    ASSERT_TRUE(s.ok) << d.ad << ": " << s.hata;
    EXPECT_EQ(s.deger, d.beklenen) << d.ad;
    EXPECT_EQ(js_deger("return (await window.dokvara.invoke('yanki', { n: 2 })).n;"), 2) << d.ad;
  }
}

// --- the window ---------------------------------------------------------

bool ana_gorunur() {
  return ana([] {
    GtkWidget* w = GTK_WIDGET(kabuk_penceresi(*g_kabuk));
    return w != nullptr && gtk_widget_get_visible(w) && gtk_widget_get_mapped(w);
  });
}

TEST_F(KabukTest, CloseRequestGivesOneHookCallAndTheWindowStays) {
  const int once = g_kapatma.load();
  ana([] { gtk_window_close(kabuk_penceresi(*g_kabuk)); });
  ASSERT_TRUE(bekle([&] { return g_kapatma.load() == once + 1; }));
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(g_kapatma.load(), once + 1);
  EXPECT_TRUE(ana_gorunur());

  // The page's own close button takes the same path.
  EXPECT_EQ(js_deger("return await window.dokvara.pencere.kapat();"), nullptr);
  ASSERT_TRUE(bekle([&] { return g_kapatma.load() == once + 2; }));
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(g_kapatma.load(), once + 2);
  EXPECT_TRUE(ana_gorunur());

  // The DOM's window.close() is not a close request and closes nothing.
  js_deger("window.close(); return null;");
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(g_kapatma.load(), once + 2);
  EXPECT_TRUE(ana_gorunur());
}

TEST_F(KabukTest, PageCannotDestroyTheWindowOrEndTheProgram) {
  const json s = js_deger("return Object.keys(window.dokvara.pencere).sort();");
  EXPECT_EQ(s, json({"basligiAyarla", "buyutmeyiDegistir", "durum", "kapat", "kucult", "surukle", "tamEkran"}));

  const std::string jeton = ana([] { return kabuk_jetonu(*g_kabuk); });
  for (const char* islem : {"yok_et", "destroy", "cikis", "exit", "kapat "}) {
    const json r = js_deger("try { const y = await window.webkit.messageHandlers.dokvara.postMessage(" +
                            json(json({{"t", jeton}, {"pencere", islem}}).dump()).dump() +
                            "); return y; } catch (e) { return String(e); }");
    EXPECT_EQ(r, json({{"hata", "Command pencere." + std::string(islem) + " not found"}})) << islem;
  }
  std::this_thread::sleep_for(100ms);
  EXPECT_TRUE(ana_gorunur());
  EXPECT_EQ(js_deger("return await window.dokvara.invoke('yanki', { hala: 'calisiyor' });"),
            json({{"hala", "calisiyor"}}));
}

TEST_F(KabukTest, WindowKeepsItsMinimumSizeAndHasNoThemeTitleBar) {
  struct Boyut {
    int pencere_g, pencere_y;
  };
  auto oku = [] {
    return ana([] {
      GtkWindow* w = kabuk_penceresi(*g_kabuk);
      Boyut b{};
      gtk_window_get_size(w, &b.pencere_g, &b.pencere_y);
      return b;
    });
  };
  const Boyut ilk = oku();
  EXPECT_EQ(ilk.pencere_g, PENCERE_GENISLIGI);
  EXPECT_EQ(ilk.pencere_y, PENCERE_YUKSEKLIGI);
  // The page gets the whole window: no bar of the theme above it.
  EXPECT_EQ(js_deger("return [innerWidth, innerHeight];"), json({PENCERE_GENISLIGI, PENCERE_YUKSEKLIGI}));

  ana([] { gtk_window_resize(kabuk_penceresi(*g_kabuk), 800, 500); });
  std::this_thread::sleep_for(500ms);
  const Boyut kucuk = oku();
  EXPECT_GE(kucuk.pencere_g, PENCERE_EN_AZ_GENISLIGI);
  EXPECT_GE(kucuk.pencere_y, PENCERE_EN_AZ_YUKSEKLIGI);
  const json ic = js_deger("return [innerWidth, innerHeight];");
  EXPECT_GE(ic[0].get<int>(), PENCERE_EN_AZ_GENISLIGI);
  EXPECT_GE(ic[1].get<int>(), PENCERE_EN_AZ_YUKSEKLIGI);

  ana([] { gtk_window_resize(kabuk_penceresi(*g_kabuk), PENCERE_GENISLIGI, PENCERE_YUKSEKLIGI); });
  EXPECT_TRUE(bekle([&] { return oku().pencere_g == PENCERE_GENISLIGI; }));
}

TEST_F(KabukTest, WindowOperationsOfThePage) {
  js_deger("await window.dokvara.pencere.basligiAyarla('Tekne — Dokvara'); return null;");
  EXPECT_EQ(ana([] { return std::string(gtk_window_get_title(kabuk_penceresi(*g_kabuk))); }), "Tekne — Dokvara");

  // Without a window manager under Xvfb, maximise and full screen are only
  // requests; they must be answered and leave the window on screen.
  for (const char* islem : {"buyutmeyiDegistir()", "buyutmeyiDegistir()", "tamEkran(true)", "tamEkran(false)",
                            "surukle()", "durum()"}) {
    const auto s = js(std::string("return await window.dokvara.pencere.") + islem + ";");
    EXPECT_TRUE(s.ok) << islem << ": " << s.hata;
  }
  const json durum = js_deger("return await window.dokvara.pencere.durum();");
  EXPECT_TRUE(durum.contains("buyutulmus") && durum.contains("tamEkran"));
  EXPECT_EQ(durum["olcek"], 1);
  EXPECT_TRUE(ana_gorunur());
}

TEST_F(KabukTest, MainThreadQueueAndMonitor) {
  EXPECT_FALSE(g_kabuk->ana_is_parcacigi_mi());
  EXPECT_TRUE(ana([] { return g_kabuk->ana_is_parcacigi_mi(); }));

  // Closures queued from several threads each run once, and those of one
  // thread in order.
  constexpr int IS = 4, ADET = 500;
  std::vector<std::vector<int>> gorulen(IS);  // touched on the main thread only
  std::vector<std::thread> isler;
  for (int t = 0; t < IS; ++t)
    isler.emplace_back([&, t] {
      for (int i = 0; i < ADET; ++i) g_kabuk->ana_is([&, t, i] { gorulen[t].push_back(i); });
    });
  for (auto& i : isler) i.join();
  ana([] {});
  for (int t = 0; t < IS; ++t) {
    ASSERT_EQ(gorulen[t].size(), static_cast<std::size_t>(ADET));
    for (int i = 0; i < ADET; ++i) ASSERT_EQ(gorulen[t][i], i);
  }

  const auto m = ana([] { return g_kabuk->ana_monitor(); });
  ASSERT_TRUE(m);
  EXPECT_EQ(m->genislik, 1920);  // the Xvfb screen of scripts/ekranda
  EXPECT_EQ(m->yukseklik, 1080);
  EXPECT_EQ(m->olcek, 1.0);
}

// --- dropped files ------------------------------------------------------

TEST_F(KabukTest, DropBridgeServesTheReadableFilesOnce) {
  char sablon[] = "/tmp/kabuk-birakma-XXXXXX";
  ASSERT_NE(mkdtemp(sablon), nullptr);
  const fs::path klasor = sablon;
  std::ofstream(klasor / "not.txt") << "merhaba dünya";
  std::ofstream(klasor / "veri.json") << R"({"a":1})";
  fs::create_directory(klasor / "klasor");
  std::vector<std::string> uriler;
  for (const char* ad : {"not.txt", "veri.json", "klasor", "silinmis.txt"})
    uriler.push_back("file://" + (klasor / ad).string());
  ana([&] { kabuk_birakilanlari_ayarla(*g_kabuk, uriler); });

  // What WebKitGTK hands the page for files dragged in from outside: a drop
  // whose dataTransfer names files but holds none.
  const json s = js_deger(R"(
    window.birakilan = undefined;
    const dt = new DataTransfer();
    dt.setData('text/uri-list', 'file:///disaridan');
    const olay = new DragEvent('drop', { dataTransfer: dt, bubbles: true, cancelable: true });
    document.getElementById('birakma').dispatchEvent(olay);
    for (let i = 0; i < 200 && window.birakilan === undefined; i++) await new Promise((r) => setTimeout(r, 10));
    return { dosyalar: window.birakilan ?? null, engellendi: olay.defaultPrevented };)");
  EXPECT_EQ(s["engellendi"], true);  // the page is not replaced by the file
  EXPECT_EQ(s["dosyalar"], json::parse(R"([
    {"ad": "not.txt", "tur": "text/plain", "metin": "merhaba dünya"},
    {"ad": "veri.json", "tur": "application/json", "metin": "{\"a\":1}"}])"));

  // The files go to the page once.
  const std::string jeton = ana([] { return kabuk_jetonu(*g_kabuk); });
  EXPECT_EQ(js_deger("return JSON.parse(await window.webkit.messageHandlers.dokvara.postMessage(" +
                     json(json({{"t", jeton}, {"pencere", "birakilanlar"}}).dump()).dump() + "));"),
            json::array());
  temizle(klasor);
}

// The whole way, as a user drags a file from a file manager: another X
// client's drag (here a window of our own, driven through XTEST by xdotool)
// dropped on the page's drop zone.
TEST_F(KabukTest, FileDraggedFromAnotherWindowReachesTheDropZone) {
  char sablon[] = "/tmp/kabuk-surukle-XXXXXX";
  ASSERT_NE(mkdtemp(sablon), nullptr);
  const fs::path dosya = fs::path(sablon) / "rapor.csv";
  std::ofstream(dosya) << "ad;tekne\nAli;Mavi";
  static std::string uri;
  uri = "file://" + dosya.string();

  GtkWidget* kaynak = ana([] {
    GtkWidget* w = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_move(GTK_WINDOW(w), 0, 0);
    gtk_window_set_default_size(GTK_WINDOW(w), 150, 80);
    GtkWidget* kutu = gtk_event_box_new();
    gtk_container_add(GTK_CONTAINER(w), kutu);
    GtkTargetEntry hedef = {const_cast<gchar*>("text/uri-list"), 0, 0};
    gtk_drag_source_set(kutu, GDK_BUTTON1_MASK, &hedef, 1, GDK_ACTION_COPY);
    auto veri_ver = +[](GtkWidget*, GdkDragContext*, GtkSelectionData* veri, guint, guint, gpointer) {
      gchar* uriler[] = {const_cast<gchar*>(uri.c_str()), nullptr};
      gtk_selection_data_set_uris(veri, uriler);
    };
    g_signal_connect(kutu, "drag-data-get", G_CALLBACK(veri_ver), nullptr);
    gtk_widget_show_all(w);
    return w;
  });
  const auto [ox, oy] = ana([] {
    gint x = 0, y = 0;
    gdk_window_get_origin(gtk_widget_get_window(GTK_WIDGET(kabuk_gorunumu(*g_kabuk))), &x, &y);
    return std::pair{x, y};
  });
  // Presses on the source window, drags to the page's (x, y) and lets go.
  auto surukle = [&](int x, int y) {
    x += ox;
    y += oy;
    const std::string komut = "xdotool mousemove 75 40 sleep 0.2 mousedown 1 sleep 0.1 mousemove 95 55 sleep 0.1 "
                              "mousemove " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.3 mousemove " +
                              std::to_string(x + 4) + " " + std::to_string(y + 4) + " sleep 0.3 mouseup 1";
    return std::system(komut.c_str());
  };

  js_deger("window.birakilan = undefined; window.isaret = 'ilk belge'; return null;");
  const json alan = js_deger(
      "const r = document.getElementById('birakma').getBoundingClientRect();"
      "return [Math.round(r.x + r.width / 2), Math.round(r.y + r.height / 2)];");
  ASSERT_EQ(surukle(alan[0].get<int>(), alan[1].get<int>()), 0);
  const json s = js_deger(
      "for (let i = 0; i < 300 && window.birakilan === undefined; i++) await new Promise((r) => setTimeout(r, 10));"
      "return window.birakilan ?? null;");
  EXPECT_EQ(s, json::parse(R"([{"ad": "rapor.csv", "tur": "text/csv", "metin": "ad;tekne\nAli;Mavi"}])"));

  // Outside any drop zone WebKit would open the file in place of the page.
  ASSERT_EQ(surukle(1000, 600), 0);
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(js_deger("return [location.href, window.isaret ?? null];"),
            json({"dokvara://app/index.html", "ilk belge"}));
  ana([kaynak] { gtk_widget_destroy(kaynak); });
  temizle(sablon);
}

// --- single instance ----------------------------------------------------

TEST_F(KabukTest, SecondStartPresentsTheRunningWindow) {
  std::atomic<int> one_getirme{0};
  auto ilk = tek_ornek_al("tr.dokvara.kabuk-test", [&] {
    g_kabuk->ana_is([&] {
      g_kabuk->ana_one_getir();
      ++one_getirme;
    });
  });
  ASSERT_TRUE(ilk && ilk->koruma);

  // Another window takes the focus first.
  GtkWidget* baska = ana([] {
    GtkWidget* w = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(w), 300, 200);
    gtk_widget_show_all(w);
    gtk_window_present(GTK_WINDOW(w));
    return w;
  });
  auto aktif = [] { return ana([] { return gtk_window_is_active(kabuk_penceresi(*g_kabuk)) != FALSE; }); };
  EXPECT_TRUE(bekle([&] { return !aktif(); }, 3s));

  auto ikinci = tek_ornek_al("tr.dokvara.kabuk-test", nullptr);
  ASSERT_TRUE(ikinci);
  EXPECT_FALSE(ikinci->koruma);
  EXPECT_TRUE(bekle([&] { return one_getirme.load() == 1; }));
  EXPECT_TRUE(bekle(aktif, 3s));
  EXPECT_TRUE(ana_gorunur());
  ana([baska] { gtk_widget_destroy(baska); });
}

// --- separate processes -------------------------------------------------

int cocuk_calistir(const std::string& kip) {
  setenv("DOKVARA_KABUK_COCUK", kip.c_str(), 1);
  char* argv[] = {const_cast<char*>("/proc/self/exe"), nullptr};
  pid_t pid;
  const int r = posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv, environ);
  unsetenv("DOKVARA_KABUK_COCUK");
  if (r != 0) return -1;
  int durum = 0;
  waitpid(pid, &durum, 0);
  return WIFEXITED(durum) ? WEXITSTATUS(durum) : -1;
}

TEST_F(KabukTest, LocalStorageSurvivesARestart) {
  char sablon[] = "/tmp/kabuk-web-XXXXXX";
  ASSERT_NE(mkdtemp(sablon), nullptr);
  EXPECT_EQ(cocuk_calistir(std::string("yaz:") + sablon), 0);
  EXPECT_EQ(cocuk_calistir(std::string("oku:") + sablon), 0);
  temizle(sablon);
}

TEST_F(KabukTest, FailingSetUpHookStopsTheStartWithItsText) {
  EXPECT_EQ(cocuk_calistir("kurulum_hatasi"), 0);
}

// A web data folder that cannot be made (here a file stands in its parent's
// place, as a read-only disk would refuse it) still gives a window with the
// page: the program says there why it cannot keep its data.
TEST_F(KabukTest, AWebDataFolderThatCannotBeMadeStillShowsThePage) {
  char sablon[] = "/tmp/kabuk-web-XXXXXX";
  ASSERT_NE(mkdtemp(sablon), nullptr);
  const fs::path dosya = fs::path(sablon) / "dosya";
  std::ofstream(dosya) << "klasör değil";
  EXPECT_EQ(cocuk_calistir("yazilamaz:" + (dosya / "web").string()), 0);
  temizle(sablon);
}

// Replies held well past the time WebKit keeps the script context it made
// for a message while nothing else crosses the bridge (a sync cycle waiting
// on a held server reply): each reaches the page intact, and the process
// lives on and keeps answering. Run in a child, so that a crash is this
// test's failure.
TEST_F(KabukTest, RepliesHeldLongAfterTheirMessageStillArriveIntact) {
  EXPECT_EQ(cocuk_calistir("bekletilen"), 0);
}

// Runs the shell in this child process; once the page has loaded, `govde`
// runs on a thread of its own and its answer is the exit code (1 when the
// page never loads).
int sayfayla_calis(PencereAyari ayar, KabukKancalari k, const std::function<int()>& govde) {
  ayar.varliklar = [](std::string_view yol) { return varlik_bul(TEST_VARLIKLARI, yol); };
  int sonuc = 1;
  std::thread is;
  k.kurulum = [&](Kabuk& kabuk) -> Sonuc<void> {
    g_kabuk = &kabuk;
    is = std::thread([&] {
      if (sayfa_hazir()) sonuc = govde();
      g_kabuk->cikis(sonuc);
    });
    return {};
  };
  auto r = kabuk_calistir(std::move(ayar), std::move(k));
  is.join();
  return r ? *r : 4;
}

// Three calls at once, answered 12, 13 and 14 s later from workers, while
// nothing runs in the page or crosses the bridge; then calls as usual.
int bekletilenler() {
  auto s = js(R"(
    window.tutulan = [];
    for (const ms of [12000, 13000, 14000])
      window.dokvara.invoke('bekletilen', { ms, metin: 'ş'.repeat(ms / 100) })
        .then((v) => window.tutulan.push(v), (h) => window.tutulan.push({ h: String(h) }));
    return 1;)");
  if (!s.ok) return 11;
  std::this_thread::sleep_for(std::chrono::seconds(16));
  const auto t = js("return window.tutulan;");
  int sonuc = (t.ok && t.deger.is_array() && t.deger.size() == 3) ? 0 : 12;
  for (int i = 0; sonuc == 0 && i < 3; ++i) {
    const int ms = 12000 + 1000 * i;
    std::string metin;
    for (int j = 0; j < ms / 100; ++j) metin += "ş";
    if (t.deger[i] != json{{"bekletilen", {{"ms", ms}, {"metin", metin}}}}) sonuc = 13 + i;
  }
  for (int i = 0; sonuc == 0 && i < 20; ++i) {
    const auto y = js("return await window.dokvara.invoke('isci', { i: " + std::to_string(i) + " });");
    if (!y.ok || y.deger != json{{"isci", {{"i", i}}}}) sonuc = 20;
  }
  if (sonuc != 0) std::fprintf(stderr, "bekletilen: %d %s\n", sonuc, t.deger.dump().substr(0, 300).c_str());
  return sonuc;
}

// A child run: `yaz:<folder>` stores a value in localStorage and exits at
// once (no orderly shutdown); `oku:<folder>` expects to find it;
// `yazilamaz:<folder>` only expects the page to load; `kurulum_hatasi`
// expects kabuk_calistir to return the hook's error; `bekletilen` holds
// replies and checks that they arrive.
int cocuk(const std::string& kip) {
  if (kip == "kurulum_hatasi") {
    PencereAyari ayar;
    ayar.varliklar = [](std::string_view yol) { return varlik_bul(TEST_VARLIKLARI, yol); };
    KabukKancalari k;
    k.kurulum = [](Kabuk&) -> Sonuc<void> { return hata("veri klasörü yok"); };
    auto r = kabuk_calistir(std::move(ayar), std::move(k));
    return (!r && r.error() == "veri klasörü yok") ? 0 : 1;
  }
  if (kip == "bekletilen") {
    KabukKancalari k;
    k.komut = test_komutu;
    return sayfayla_calis({}, std::move(k), bekletilenler);
  }
  const bool yaz = kip.starts_with("yaz:");
  const bool yazilamaz = kip.starts_with("yazilamaz:");
  PencereAyari ayar;
  ayar.web_veri_klasoru = kip.substr(kip.find(':') + 1);
  return sayfayla_calis(std::move(ayar), {}, [&] {
    if (yazilamaz) return 0;
    if (yaz) {
      auto s = js("localStorage.setItem('kamera-duzen', '4'); return localStorage.getItem('kamera-duzen');");
      // The web process writes local storage to disk a moment after a
      // change; on a loaded machine that moment can outlast an exit at once.
      std::this_thread::sleep_for(std::chrono::seconds(2));
      return (s.ok && s.deger == "4") ? 0 : 2;
    }
    auto s = js("return localStorage.getItem('kamera-duzen');");
    return (s.ok && s.deger == "4") ? 0 : 3;
  });
}

}  // namespace
}  // namespace dokvara::platform

int main(int argc, char** argv) {
  using namespace dokvara;
  using namespace dokvara::platform;
  if (const char* kip = std::getenv("DOKVARA_KABUK_COCUK")) {
    const int r = cocuk(kip);
    std::fflush(nullptr);
    _exit(r);
  }
  ::testing::InitGoogleTest(&argc, argv);

  char sablon[] = "/tmp/kabuk-test-XXXXXX";
  if (mkdtemp(sablon) == nullptr) return 1;
  const std::filesystem::path klasor = sablon;
  std::filesystem::create_directory(klasor / "calisma", klasor);
  setenv("XDG_RUNTIME_DIR", (klasor / "calisma").c_str(), 1);

  PencereAyari ayar;
  ayar.varliklar = [](std::string_view yol) { return varlik_bul(TEST_VARLIKLARI, yol); };
  ayar.web_veri_klasoru = klasor / "web";
  int sonuc = 1;
  std::thread testler;
  KabukKancalari kancalar;
  kancalar.komut = test_komutu;
  kancalar.kapatma_istegi = [](Kabuk&) { ++g_kapatma; };
  kancalar.kurulum = [&](Kabuk& k) -> Sonuc<void> {
    g_kabuk = &k;
    testler = std::thread([&] {
      sonuc = RUN_ALL_TESTS();
      g_kabuk->cikis(0);
    });
    return {};
  };
  auto r = kabuk_calistir(std::move(ayar), std::move(kancalar));
  if (testler.joinable()) testler.join();
  if (!r) std::fprintf(stderr, "kabuk_calistir: %s\n", r.error().c_str());
  temizle(klasor);
  std::fflush(nullptr);
  // Without static destructors: WebKit's threads are still about.
  _exit(r ? sonuc : 1);
}
