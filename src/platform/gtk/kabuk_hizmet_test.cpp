// The shell's services under Xvfb, with the real window and web view: the
// page's web fonts, printing to an A4 PDF through the print handler, and the
// page's updater and restart API driving a real updater against a local
// HTTPS release feed.
//
// The GTK loop runs on the process's main thread, as in the program; the
// tests run on a thread of their own and drive the page with
// webkit_web_view_call_async_javascript_function.
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <stdexcept>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <tuple>

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include "lib/baglam.h"
#include "lib/guncelleme.h"
#include "lib/guncelleme_test_ortak.h"
#include "platform/gtk/kabuk_gtk.h"
#include "platform/gtk/kabuk_ic.h"
#include "platform/gtk/test_sayfa.h"
#include "test/tls_sertifika.h"

extern char** environ;

namespace dokvara {
extern const VarlikTablosu HIZMET_VARLIKLARI;
}

namespace dokvara::platform {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace std::chrono_literals;

Kabuk* g_kabuk = nullptr;
fs::path g_klasor;

// --- driving the page ---------------------------------------------------

using sayfa::JsSonucu;

// Runs `govde` as the body of an async function in the page's main frame and
// returns its (awaited) value as JSON.
JsSonucu js(const std::string& govde, std::chrono::milliseconds sure = 20s) {
  return sayfa::js(*g_kabuk, govde, sure);
}

json js_deger(const std::string& govde) {
  auto s = js(govde);
  EXPECT_TRUE(s.ok) << s.hata << "\n" << govde;
  return s.deger;
}

using sayfa::bekle;

std::string oku(const fs::path& p) {
  std::ifstream g(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(g), std::istreambuf_iterator<char>()};
}

// The page has loaded, been laid out and has its fonts. Asked again until it
// answers: right after the first paint, WebKitGTK 2.50.6 under Xvfb now and
// then drops a call that waits on document.fonts.ready (its answer never
// comes, and the call fails some 12 s later); a later call is answered. The
// retry can go once a single call always answers.
bool sayfa_hazir() {
  return bekle([] {
    auto s = js("if (document.readyState !== 'complete') return false;"
                "document.body.offsetWidth; await document.fonts.ready; return typeof window.dokvara === 'object';",
                2s);
    return s.ok && s.deger == true;
  }, 30s);
}

class HizmetTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(sayfa_hazir()) << "the test page did not load"; }
};

// --- fonts ----------------------------------------------------------------

TEST_F(HizmetTest, WebFontOfThePageLoadsFromOurScheme) {
  const json s = js_deger(R"(
    document.body.offsetWidth;  // lays the page out, which asks for its fonts
    await document.fonts.ready;
    const olc = (aile) => {
      const s = document.createElement('span');
      s.style.font = '16px ' + aile;
      s.textContent = 'Dokvara marina ofisi WWW iii';
      document.body.appendChild(s);
      const w = s.getBoundingClientRect().width;
      s.remove();
      return w;
    };
    const yuz = Array.from(document.fonts).find((f) => f.family.replace(/"/g, '') === 'Manrope');
    const r = await fetch('/assets/manrope-latin-400-normal.woff2');
    return { hazir: document.fonts.check('16px Manrope'), durum: yuz ? yuz.status : null,
             manrope: olc('Manrope, monospace'), yedek: olc('monospace'),
             tur: r.headers.get('Content-Type') };)");
  EXPECT_EQ(s["hazir"], true);
  EXPECT_EQ(s["durum"], "loaded");
  EXPECT_EQ(s["tur"], "font/woff2");
  // The text is set in the web font, not in the fallback.
  EXPECT_NE(s["manrope"], s["yedek"]);
}

// --- printing -------------------------------------------------------------

std::mutex g_baski_kilidi;
std::optional<Sonuc<void>> g_baski;  // the print handler's last outcome

fs::path pdf_yolu() { return g_klasor / "baski.pdf"; }

std::string ac(std::string_view sikistirilmis) {
  GConverter* c = G_CONVERTER(g_zlib_decompressor_new(G_ZLIB_COMPRESSOR_FORMAT_ZLIB));
  std::string cikti;
  char tampon[65536];
  while (true) {
    gsize okunan = 0, yazilan = 0;
    GError* e = nullptr;
    const GConverterResult r = g_converter_convert(c, sikistirilmis.data(), sikistirilmis.size(), tampon,
                                                   sizeof tampon, G_CONVERTER_INPUT_AT_END, &okunan, &yazilan, &e);
    cikti.append(tampon, yazilan);
    sikistirilmis.remove_prefix(okunan);
    if (r != G_CONVERTER_CONVERTED) {
      g_clear_error(&e);
      break;
    }
  }
  g_object_unref(c);
  return cikti;
}

// What a print put on each page: the page's size in points and whether its
// content draws any text.
struct PdfSayfasi {
  double genislik = 0, yukseklik = 0;
  bool metin = false;
};

struct Pdf {
  std::vector<PdfSayfasi> sayfalar;
  std::vector<std::string> yazitipleri;  // /BaseFont names
};

// Reads the PDFs that WebKit's printing writes: objects one after another,
// dictionaries in plain text, content streams Flate-compressed. Stream data
// is skipped as a whole, so bytes inside it are never taken for objects.
Pdf pdf_oku(const std::string& pdf) {
  std::map<int, std::string> sozlukler;  // object number -> dictionary text
  std::map<int, std::string> akislar;    // object number -> inflated stream
  std::size_t konum = 0;
  while (true) {
    const std::size_t bas = pdf.find(" 0 obj", konum);
    if (bas == std::string::npos) break;
    std::size_t rakam = bas;
    while (rakam > 0 && pdf[rakam - 1] >= '0' && pdf[rakam - 1] <= '9') --rakam;
    const std::size_t son = pdf.find("endobj", bas);
    if (rakam == bas || son == std::string::npos) {
      konum = bas + 6;
      continue;
    }
    const int no = std::stoi(pdf.substr(rakam, bas - rakam));
    std::size_t akis = pdf.find("stream", bas);
    if (akis != std::string::npos && akis < son) {
      sozlukler[no] = pdf.substr(bas, akis - bas);
      std::size_t veri = akis + 6;
      if (pdf.compare(veri, 2, "\r\n") == 0) veri += 2;
      else if (pdf[veri] == '\n') veri += 1;
      const std::size_t bitis = pdf.find("endstream", veri);
      if (bitis == std::string::npos) break;
      if (sozlukler[no].find("/FlateDecode") != std::string::npos)
        akislar[no] = ac(std::string_view(pdf).substr(veri, bitis - veri));
      konum = pdf.find("endobj", bitis);
      if (konum == std::string::npos) break;
    } else {
      sozlukler[no] = pdf.substr(bas, son - bas);
      konum = son;
    }
  }

  Pdf p;
  static const std::regex SAYFA(R"(/Type\s*/Page\b)");
  static const std::regex KUTU(R"(/MediaBox\s*\[\s*([\d.]+)\s+([\d.]+)\s+([\d.]+)\s+([\d.]+)\s*\])");
  static const std::regex ICERIK(R"(/Contents\s+(\d+) 0 R)");
  static const std::regex YAZITIPI(R"(/BaseFont\s*/([^\s/>]+))");
  static const std::regex METIN(R"((\]|\)|>)\s*T[jJ])");
  for (const auto& [no, sozluk] : sozlukler) {
    std::smatch m;
    if (std::regex_search(sozluk, m, YAZITIPI)) p.yazitipleri.push_back(m[1]);
    if (!std::regex_search(sozluk, SAYFA)) continue;
    PdfSayfasi s;
    if (std::regex_search(sozluk, m, KUTU)) {
      s.genislik = std::stod(m[3]) - std::stod(m[1]);
      s.yukseklik = std::stod(m[4]) - std::stod(m[2]);
    }
    if (std::regex_search(sozluk, m, ICERIK)) s.metin = std::regex_search(akislar[std::stoi(m[1])], METIN);
    p.sayfalar.push_back(s);
  }
  return p;
}

TEST_F(HizmetTest, PrintViewGoesOnA4PagesThroughThePrintHandler) {
  {
    std::lock_guard k(g_baski_kilidi);
    g_baski.reset();
  }
  std::error_code h;
  fs::remove(pdf_yolu(), h);

  // The program's print lifecycle: the view in its own print area, print()
  // 150 ms later, and the area removed once print() has returned (here at
  // once, sooner than the program's 500 ms).
  const json s = js_deger(R"(
    const alan = document.createElement('div');
    alan.className = 'yazdir-alani';
    let satirlar = '';
    for (let i = 1; i <= 70; i++) satirlar += '<tr><td>Tekne ' + i + '</td><td class="sag">1.250,00 ₺</td></tr>';
    alan.innerHTML = '<style>.a4{font-family:Manrope,sans-serif;color:#0f2233;padding:14mm 14mm 12mm;font-size:11pt}' +
      '.a4 table{width:100%;border-collapse:collapse;font-size:10pt;margin-top:10px}' +
      '.a4 td{padding:6px 8px;border-bottom:1px solid #e4e8ec}</style>' +
      '<div class="a4"><h1>Borç listesi</h1><table>' + satirlar + '</table></div>';
    document.body.appendChild(alan);
    await new Promise((r) => setTimeout(r, 150));
    window.print();
    alan.remove();
    return { kalan: document.querySelectorAll('.yazdir-alani').length };)");
  EXPECT_EQ(s["kalan"], 0);

  ASSERT_TRUE(bekle([] {
    std::lock_guard k(g_baski_kilidi);
    return g_baski.has_value();
  }, 30s)) << "the print did not finish";
  {
    std::lock_guard k(g_baski_kilidi);
    ASSERT_TRUE(*g_baski) << g_baski->error();
  }

  const Pdf pdf = pdf_oku(oku(pdf_yolu()));
  ASSERT_GE(pdf.sayfalar.size(), 2u) << "70 rows take more than one A4 page";
  for (std::size_t i = 0; i < pdf.sayfalar.size(); ++i) {
    // A4 is 210 x 297 mm: 595.28 x 841.89 points, portrait.
    EXPECT_NEAR(pdf.sayfalar[i].genislik, 595.28, 0.5) << "page " << i + 1;
    EXPECT_NEAR(pdf.sayfalar[i].yukseklik, 841.89, 0.5) << "page " << i + 1;
    // Drawn before the view was removed: no blank page.
    EXPECT_TRUE(pdf.sayfalar[i].metin) << "page " << i + 1 << " is blank";
  }
  bool manrope = false;
  for (const std::string& y : pdf.yazitipleri) manrope = manrope || y.find("Manrope") != std::string::npos;
  EXPECT_TRUE(manrope) << "the print does not use the page's web font";
}

// Without a test file, window.print() opens the GTK print dialog with A4
// preselected, and print() returns once it is closed. Run in a child
// process: that is a shell of its own.
int cocuk_calistir(const std::string& kip) {
  setenv("DOKVARA_HIZMET_COCUK", kip.c_str(), 1);
  char* argv[] = {const_cast<char*>("/proc/self/exe"), nullptr};
  pid_t pid;
  const int r = posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv, environ);
  unsetenv("DOKVARA_HIZMET_COCUK");
  if (r != 0) return -1;
  int durum = 0;
  waitpid(pid, &durum, 0);
  return WIFEXITED(durum) ? WEXITSTATUS(durum) : -1;
}

TEST_F(HizmetTest, ProgramsPrintOpensTheDialogOnA4) { EXPECT_EQ(cocuk_calistir("diyalog"), 0); }

// The child: prints from the page, finds the print dialog, reads its page
// set-up and cancels it. 0 when all held.
int diyalog_cocugu() {
  PencereAyari ayar;
  ayar.varliklar = [](std::string_view yol) { return varlik_bul(HIZMET_VARLIKLARI, yol); };
  int sonuc = 10;
  std::thread is;
  KabukKancalari k;
  k.kurulum = [&](Kabuk& kabuk) -> Sonuc<void> {
    g_kabuk = &kabuk;
    is = std::thread([&] {
      sonuc = [&] {
        if (!sayfa_hazir()) return 11;
        // As the program prints: after the page and its fonts have loaded
        // (WebKit puts off a print() asked for while a load runs). The print
        // is started without waiting for an answer: while the dialog is up,
        // the page's script waits in print().
        ana_bekle(*g_kabuk, [] {
          webkit_web_view_evaluate_javascript(kabuk_gorunumu(*g_kabuk), "window.print(); window.basildi = true;", -1,
                                              nullptr, nullptr, nullptr, nullptr, nullptr);
        });
        // GTK's print dialog, found by its type name (its header is GTK's
        // Unix printing module, which nothing else here needs).
        GtkWidget* diyalog = nullptr;
        if (!bekle([&] {
              diyalog = ana_bekle(*g_kabuk, [] {
                GtkWidget* d = nullptr;
                const GType tur = g_type_from_name("GtkPrintUnixDialog");
                GList* l = gtk_window_list_toplevels();
                for (GList* i = l; i; i = i->next)
                  if (tur != 0 && G_TYPE_CHECK_INSTANCE_TYPE(i->data, tur) && gtk_widget_get_visible(GTK_WIDGET(i->data)))
                    d = GTK_WIDGET(i->data);
                g_list_free(l);
                return d;
              });
              return diyalog != nullptr;
            }, 15s))
          return 12;
        const auto [kagit, yon, kenar] = ana_bekle(*g_kabuk, [diyalog] {
          GtkPageSetup* s = nullptr;
          g_object_get(diyalog, "page-setup", &s, nullptr);
          const std::string ad = gtk_paper_size_get_name(gtk_page_setup_get_paper_size(s));
          const double kenar = gtk_page_setup_get_top_margin(s, GTK_UNIT_MM) +
                               gtk_page_setup_get_left_margin(s, GTK_UNIT_MM);
          const GtkPageOrientation yon = gtk_page_setup_get_orientation(s);
          g_object_unref(s);
          return std::tuple{ad, yon, kenar};
        });
        ana_bekle(*g_kabuk, [diyalog] { gtk_dialog_response(GTK_DIALOG(diyalog), GTK_RESPONSE_CANCEL); });
        const bool dondu = bekle([] {
          auto s = js("return window.basildi === true;", 2s);
          return s.ok && s.deger == true;
        }, 10s);
        if (kagit != GTK_PAPER_NAME_A4) return 13;
        if (yon != GTK_PAGE_ORIENTATION_PORTRAIT) return 14;
        if (kenar != 0) return 15;
        return dondu ? 0 : 17;
      }();
      g_kabuk->cikis(sonuc);
    });
    return {};
  };
  auto r = kabuk_calistir(std::move(ayar), std::move(k));
  is.join();
  if (sonuc != 0) std::fprintf(stderr, "print dialog child: %d\n", sonuc);
  return r ? *r : 18;
}

// --- the updater and the process service -----------------------------------

// The release feed: an HTTPS server with a certificate of a CA made at test
// start, and the key the updater under test trusts.
struct Yayin {
  std::unique_ptr<httplib::SSLServer> sunucu;
  std::thread is;
  int port = 0;
  test::TestAnahtari anahtar = test::TestAnahtari::uret();
  std::mutex kilit;
  int bildirim_durumu = 200;
  std::string bildirim = "{}";
  std::string dosya;

  std::string adres(const std::string& yol) const { return "https://127.0.0.1:" + std::to_string(port) + yol; }
  void yayinla(const std::string& surum, const std::string& sunulan, const std::string& imza) {
    std::lock_guard k(kilit);
    bildirim_durumu = 200;
    bildirim = json{{"version", surum},
                    {"notes", "Makbuz düzeltmesi"},
                    {"pub_date", "2026-12-20T09:00:00Z"},
                    {"platforms", {{GUNCELLEME_PLATFORMU, {{"signature", imza}, {"url", adres("/dosya/dokvara")}}}}}}
                   .dump();
    dosya = sunulan;
  }
};
Yayin* g_yayin = nullptr;
fs::path g_program;  // the file the updater under test replaces
std::atomic<int> g_yeniden_baslatma{0};
std::atomic<bool> g_yeniden_baslatma_basarisiz{false};

// The program's updater behind the shell's interface, with a switch that
// makes its calls throw, as a bug in it would.
class AtabilenGuncelleyici final : public GuncellemeHizmeti {
 public:
  explicit AtabilenGuncelleyici(std::shared_ptr<Guncelleyici> g) : g_(std::move(g)) {}
  Sonuc<std::optional<SunulanSurum>> surum_denetle() override {
    if (atsin) throw std::runtime_error("bildirim çözülürken çöktü");
    return g_->surum_denetle();
  }
  Sonuc<void> surum_kur(std::string_view surum, const std::function<void(const IndirmeOlayi&)>& olay) override {
    if (atsin) throw std::runtime_error("kurulum çöktü");
    return g_->surum_kur(surum, olay);
  }
  std::atomic<bool> atsin{false};

 private:
  std::shared_ptr<Guncelleyici> g_;
};
AtabilenGuncelleyici* g_guncelleyici = nullptr;

const std::string YENI = "#!/bin/sh\nexit 42\n#" + std::string(200000, 'x') + "\n";
const std::string ESKI = "#!/bin/sh\nexit 1\n";

void program_hazirla() {
  std::ofstream(g_program, std::ios::binary | std::ios::trunc) << ESKI;
  fs::permissions(g_program, fs::perms(0750));
}

TEST_F(HizmetTest, PageApiOfTheUpdaterAndTheProcessService) {
  EXPECT_EQ(js_deger("return [Object.keys(window.dokvara.guncelleme), Object.keys(window.dokvara.surec)];"),
            json({{"denetle"}, {"yenidenBaslat"}}));
}

TEST_F(HizmetTest, PageFindsAnUpdateAndInstallsItWithProgress) {
  program_hazirla();
  g_yayin->yayinla("1.0.11", YENI, g_yayin->anahtar.imzala(YENI));
  const json s = js_deger(R"(
    const duyulan = [];
    const birak = window.dokvara.listen('dokvara:guncelleme', (p) => duyulan.push(p));
    const g = await window.dokvara.guncelleme.denetle();
    const olaylar = [];
    const sonuc = await g.downloadAndInstall((o) => olaylar.push(o));
    birak();
    const ilerleme = olaylar.slice(1, -1);
    return {
      bulunan: { version: g.version, notes: g.notes, date: g.date, kur: typeof g.downloadAndInstall },
      sonuc: sonuc === undefined ? 'undefined' : sonuc,
      ilk: olaylar[0], son: olaylar[olaylar.length - 1],
      parca: ilerleme.length,
      toplam: ilerleme.reduce((t, o) => t + (o.event === 'Progress' ? o.data.chunkLength : -1e9), 0),
      duyulan: duyulan.length,
    };)");
  EXPECT_EQ(s["bulunan"], json({{"version", "1.0.11"}, {"notes", "Makbuz düzeltmesi"},
                                {"date", "2026-12-20T09:00:00Z"}, {"kur", "function"}}));
  EXPECT_EQ(s["sonuc"], "undefined");
  EXPECT_EQ(s["ilk"], json({{"event", "Started"}, {"data", {{"contentLength", YENI.size()}}}}));
  EXPECT_EQ(s["son"], json({{"event", "Finished"}}));
  EXPECT_GT(s["parca"].get<int>(), 1);
  EXPECT_EQ(s["toplam"], YENI.size());  // every piece reported, nothing else between
  EXPECT_EQ(s["duyulan"], 0);           // the progress is the install's own, not a backend event
  EXPECT_EQ(oku(g_program), YENI);
  EXPECT_EQ(fs::status(g_program).permissions(), fs::perms(0750));
}

TEST_F(HizmetTest, RefusalsReachThePageAsPlainTextsAndTheProgramStays) {
  program_hazirla();
  std::string bozuk = YENI;
  bozuk[1000] = 'y';
  g_yayin->yayinla("1.0.11", bozuk, g_yayin->anahtar.imzala(YENI));
  const json kur = js_deger(R"(
    const g = await window.dokvara.guncelleme.denetle();
    try { await g.downloadAndInstall(() => {}); return 'kuruldu'; }
    catch (e) { return { hata: e, tur: typeof e }; })");
  EXPECT_EQ(kur, json({{"hata", IMZA_UYUSMUYOR_METNI}, {"tur", "string"}}));
  EXPECT_EQ(oku(g_program), ESKI);
  EXPECT_EQ(fs::status(g_program).permissions(), fs::perms(0750));

  // An equal version is no update.
  g_yayin->yayinla(SURUM, YENI, g_yayin->anahtar.imzala(YENI));
  EXPECT_EQ(js_deger("return await window.dokvara.guncelleme.denetle();"), nullptr);

  // A failing feed rejects the check with a text.
  {
    std::lock_guard k(g_yayin->kilit);
    g_yayin->bildirim_durumu = 503;
  }
  EXPECT_EQ(js_deger("try { await window.dokvara.guncelleme.denetle(); return 'bulundu'; }"
                     "catch (e) { return typeof e + ': ' + e; }"),
            "string: Güncelleme sunucusu 503 yanıtı verdi.");
}

TEST_F(HizmetTest, AnUpdaterThatThrowsAnswersThePageWithItsTextAndTheShellGoesOn) {
  program_hazirla();
  g_yayin->yayinla("1.0.11", YENI, g_yayin->anahtar.imzala(YENI));
  EXPECT_EQ(js_deger("window.__teklif = await window.dokvara.guncelleme.denetle();"
                     "return window.__teklif.version;"),
            "1.0.11");

  g_guncelleyici->atsin = true;
  const json s = js_deger(R"(
    const metin = async (f) => { try { await f(); return 'tamam'; } catch (e) { return typeof e + ': ' + e; } };
    return { denetim: await metin(() => window.dokvara.guncelleme.denetle()),
             kurulum: await metin(() => window.__teklif.downloadAndInstall(() => {})) };)");
  g_guncelleyici->atsin = false;
  EXPECT_EQ(s, json({{"denetim", "string: bildirim çözülürken çöktü"}, {"kurulum", "string: kurulum çöktü"}}));
  // The process is still here, the program file untouched, and the updater
  // answers again.
  EXPECT_EQ(oku(g_program), ESKI);
  EXPECT_EQ(js_deger("return (await window.dokvara.guncelleme.denetle()).version;"), "1.0.11");
}

TEST_F(HizmetTest, RestartGoesToTheProcessServiceAndItsFailureToThePage) {
  const int once = g_yeniden_baslatma.load();
  EXPECT_EQ(js_deger("return await window.dokvara.surec.yenidenBaslat();"), nullptr);
  EXPECT_EQ(g_yeniden_baslatma.load(), once + 1);

  g_yeniden_baslatma_basarisiz = true;
  EXPECT_EQ(js_deger("try { await window.dokvara.surec.yenidenBaslat(); return 'başladı'; }"
                     "catch (e) { return typeof e + ': ' + e; }"),
            "string: Program yeniden başlatılamadı: Permission denied");
  g_yeniden_baslatma_basarisiz = false;
  EXPECT_EQ(g_yeniden_baslatma.load(), once + 2);
}

}  // namespace
}  // namespace dokvara::platform

int main(int argc, char** argv) {
  using namespace dokvara;
  using namespace dokvara::platform;
  if (const char* kip = std::getenv("DOKVARA_HIZMET_COCUK"); kip != nullptr && std::string(kip) == "diyalog") {
    const int r = diyalog_cocugu();
    std::fflush(nullptr);
    _exit(r);
  }
  ::testing::InitGoogleTest(&argc, argv);

  char sablon[] = "/tmp/kabuk-hizmet-XXXXXX";
  if (mkdtemp(sablon) == nullptr) return 1;
  g_klasor = sablon;
  std::filesystem::create_directory(g_klasor / "kurulu");
  g_program = g_klasor / "kurulu" / "dokvara";
  // An installed program: its install list stands beside it.
  std::ofstream(g_klasor / "kurulu" / KURULUM_LISTESI) << "dosya " << g_program.string() << "\n";

  // The release feed.
  const test::TlsDosyalari tls = test::tls_dosyalari_uret(g_klasor / "tls");
  Yayin yayin;
  g_yayin = &yayin;
  yayin.sunucu = std::make_unique<httplib::SSLServer>(tls.sertifika.c_str(), tls.anahtar.c_str());
  // The updater keeps its client for the program's life: no connection is
  // kept open for the server to wait out when it stops.
  yayin.sunucu->set_keep_alive_max_count(1);
  yayin.sunucu->Get(GUNCELLEME_YOLU, [&](const httplib::Request&, httplib::Response& y) {
    std::lock_guard k(yayin.kilit);
    y.status = yayin.bildirim_durumu;
    y.set_content(yayin.bildirim, "application/json");
  });
  yayin.sunucu->Get("/dosya/dokvara", [&](const httplib::Request&, httplib::Response& y) {
    std::lock_guard k(yayin.kilit);
    y.set_content(yayin.dosya, "application/octet-stream");
  });
  yayin.port = yayin.sunucu->bind_to_any_port("127.0.0.1");
  yayin.is = std::thread([&] { yayin.sunucu->listen_after_bind(); });

  HttpAyarlari http = varsayilan_http_ayarlari();
  http.ca_dosyasi = tls.ca.string();
  auto istemci = HttpIstemci::olustur(http);
  if (!istemci) return 1;
  GuncellemeAyari g;
  g.bildirim_adresi = yayin.adres(GUNCELLEME_YOLU);
  g.anahtar = yayin.anahtar.acik_metin();
  g.program = g_program;

  PencereAyari ayar;
  ayar.varliklar = [](std::string_view yol) { return varlik_bul(HIZMET_VARLIKLARI, yol); };
  ayar.yazdirma_pdf = pdf_yolu();
  ayar.yazdirma_bitti = [](Sonuc<void> s) {
    std::lock_guard k(g_baski_kilidi);
    g_baski = std::move(s);
  };
  int sonuc = 1;
  std::thread testler;
  KabukKancalari kancalar;
  auto guncelleyici = std::make_shared<AtabilenGuncelleyici>(std::make_shared<Guncelleyici>(g, *istemci));
  g_guncelleyici = guncelleyici.get();
  kancalar.guncelleyici = guncelleyici;
  kancalar.yeniden_baslat = []() -> Sonuc<void> {
    ++g_yeniden_baslatma;
    if (g_yeniden_baslatma_basarisiz) return hata("Program yeniden başlatılamadı: Permission denied");
    return {};
  };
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
  yayin.sunucu->stop();
  yayin.is.join();
  std::error_code h;
  std::filesystem::remove_all(g_klasor, h);
  std::fflush(nullptr);
  // Without static destructors: WebKit's threads are still about.
  _exit(r ? sonuc : 1);
}
