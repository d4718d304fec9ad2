// Benchmark of the members page in the real window on a large marina (a
// bench program, not a test): the fake marina serves the demo sample grown
// to UYE members, TEKNE boats and BORC dues, and the program built for
// automation is driven through WebKitWebDriver, as the end-to-end tests do.
//
//   scripts/ekranda src/uctan_uca/anahtarlik_oturumu build/src/uctan_uca/bench_uyeler [UYE TEKNE BORC [PROGRAM]]
//
// (5000 members, 6000 boats and 40000 dues by default; PROGRAM is the
// automation build of this tree unless another is given.)
//
// It enrols through the bridge, lets the page run the first download, opens
// the main layout and then "Üyeler" from the menu. It types three searches
// into the search field key by key (a folded surname, a phone's first digits
// with a blank after the fourth, a member number), clears each with "✕", and
// opens member cards from the full list and from a search's result by
// clicking their rows. Each figure runs from the key press or the mouse
// press, as the page receives it, to the end of the first frame drawn after
// the last change the page made to its content (a MutationObserver on the
// content, then requestAnimationFrame and a task after it); each figure's
// `_dom` line runs only to that last change, the page's own work before
// style, layout and paint. Floors of the window measured on the same page
// (a frame after one changed character, a frame repainting the whole
// content, a forced layout) tell the window's share from the page's. The
// page's heartbeat gives the longest stall over the whole run. One line per
// figure with its goal and the ratio.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "test/sahte_sunucu/demo_verisi.h"
#include "test/sahte_sunucu/sahte_marina.h"
#include "temel/olcum_satiri.h"
#include "uctan_uca/bench_ortak.h"
#include "uctan_uca/ortam.h"
#include "uctan_uca/surucu.h"

namespace dokvara::uctan_uca {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The goal of every figure here: a result or a card within 100 ms.
constexpr double HEDEF_MS = 100;

[[noreturn]] void dur(const std::string& metin) {
  std::fprintf(stderr, "bench_uyeler: %s\n", metin.c_str());
  std::exit(1);
}

// Installed once in the page: every key or mouse press opens a record; each
// change to the page's content and each input event asks for the time at
// the end of the next frame, so a record's `son` ends as the first frame
// drawn after the last change that followed its press.
constexpr const char* OLCER = R"(
  if (window.olcer) return true;
  const o = (window.olcer = { kayitlar: [], bos: 0 });
  const ac = (e) => o.kayitlar.push({ tur: e.type, bas: performance.now(), dom: 0, son: 0, degisim: 0 });
  window.addEventListener('keydown', ac, true);
  window.addEventListener('mousedown', ac, true);
  const ciz = () => {
    const k = o.kayitlar[o.kayitlar.length - 1];
    if (!k) { o.bos++; return; }
    requestAnimationFrame(() => setTimeout(() => { k.son = Math.max(k.son, performance.now()); }, 0));
  };
  new MutationObserver((l) => {
    const k = o.kayitlar[o.kayitlar.length - 1];
    if (k) {
      k.degisim += l.length;
      k.dom = performance.now();
    }
    ciz();
  }).observe(document.querySelector('main') || document.body,
             { subtree: true, childList: true, characterData: true, attributes: true });
  document.addEventListener('input', ciz);
  return true;)";

// The last record: {ms, degisim} once its frame is drawn.
constexpr const char* SON_KAYIT = R"(
  const k = window.olcer.kayitlar[window.olcer.kayitlar.length - 1];
  return k && k.son > 0 ? { ms: k.son - k.bas, dom: k.dom > 0 ? k.dom - k.bas : 0, degisim: k.degisim } : null;)";

// The members page's line under its header ("… (shown rows)") and the rows
// rendered in its table.
constexpr const char* LISTE_DURUMU = R"(
  const yol = document.querySelector('.ust .yol');
  return { yol: yol ? yol.textContent : '',
           satir: document.querySelectorAll('.uy-tablo tbody tr:not([aria-hidden])').length,
           kart: (document.querySelector('aside.panel h3') || {}).textContent || '' };)";

// The floors of this window, on the members page as it stands: a frame
// after the smallest change (one character of a text under the header), a
// frame that paints the whole content again (its text colour changed, no
// layout), and one layout of the whole page forced after a one-pixel change
// of its width.
constexpr const char* KARE_TABANI = R"(
  const yer = document.querySelector('.ust h1');
  const main = document.querySelector('main') || document.body;
  const kare = (degistir) => new Promise((coz) => {
    const t0 = performance.now();
    degistir();
    requestAnimationFrame(() => setTimeout(() => coz(performance.now() - t0), 0));
  });
  const harf = () => {
    yer.textContent = yer.textContent.endsWith(' ') ? yer.textContent.trimEnd() : yer.textContent + ' ';
  };
  const renk = () => { main.style.color = main.style.color ? '' : 'rgb(1, 2, 3)'; };
  const yerlesim = () => {
    const t0 = performance.now();
    main.style.paddingRight = main.style.paddingRight ? '' : '1px';
    void main.offsetHeight;
    return performance.now() - t0;
  };
  const bekle = (ms) => new Promise((coz) => setTimeout(coz, ms));
  return (async () => {
    const k = [], b = [], y = [];
    for (let i = 0; i < 6; ++i) {
      k.push(await kare(harf));
      await bekle(200);
      b.push(await kare(renk));
      await bekle(200);
      y.push(yerlesim());
      await bekle(200);
    }
    main.style.paddingRight = '';
    main.style.color = '';
    const orta = (l) => l.sort((a, c) => a - c)[l.length >> 1];
    return { kare: orta(k), boya: orta(b), yerlesim: orta(y) };
  })();)";

constexpr const char* ARAMA = "//input[@aria-label='Üye ara']";
constexpr const char* TEMIZLE = "//button[@aria-label='Aramayı temizle']";
constexpr const char* SATIRLAR = "(//div[contains(@class,'uy-tablo')]//tbody/tr[not(@aria-hidden)])";

// From the press to the frame drawn after the page's last change, and to
// that last change itself (the page's own work, before style, layout and
// paint).
struct Sure {
  double ms;
  double dom;
};

// The record of the press just made, once its frame is drawn; a pause after
// it so that the next press opens a record of its own.
Sure son_sure(Surucu& s) {
  const json k = s.bekle(SON_KAYIT, std::chrono::seconds(10));
  std::this_thread::sleep_for(std::chrono::milliseconds(250));
  const json son = s.calistir(SON_KAYIT);  // later changes move `son` on
  return {son["ms"].get<double>(), son["dom"].get<double>()};
}

// The UTF-8 text cut into its characters, each typed as one key press.
std::vector<std::string> karakterler(const std::string& metin) {
  std::vector<std::string> l;
  for (std::size_t i = 0; i < metin.size();) {
    std::size_t n = 1;
    while (i + n < metin.size() && (static_cast<unsigned char>(metin[i + n]) & 0xC0) == 0x80) ++n;
    l.push_back(metin.substr(i, n));
    i += n;
  }
  return l;
}

std::string ascii_kucuk(const std::string& s) {
  std::string l;
  for (const std::string& k : karakterler(s)) {
    if (k == "ş" || k == "Ş") l += "s";
    else if (k == "ı" || k == "İ") l += "i";
    else if (k == "ç" || k == "Ç") l += "c";
    else if (k == "ğ" || k == "Ğ") l += "g";
    else if (k == "ö" || k == "Ö") l += "o";
    else if (k == "ü" || k == "Ü") l += "u";
    else l += static_cast<char>(std::tolower(static_cast<unsigned char>(k[0])));
  }
  return l;
}

int calistir(const test::BuyukMarinaOlcusu& olcu, const std::string& program) {
  if (std::getenv("DOKVARA_GECICI_ANAHTARLIK") == nullptr)
    dur("run through src/uctan_uca/anahtarlik_oturumu under a display (see the comment at the top)");
  const GeciciKlasor gecici("dokvara-bench-uyeler");
  const fs::path& klasor = gecici.yol;

  auto marina = test::SahteMarina::baslat(test::SunucuAyarlari::varsayilan(), klasor / "marina");
  test::buyuk_marinayi_kur(*marina, olcu);
  struct Boyut {
    std::size_t uye, tekne, borc;
    int64_t aktif;
    json ornek;  // a member in the middle of the generated ones
  };
  const Boyut b = marina->veri([](test::MarinaVerisi& v) {
    const std::vector<json> uyeler = v.kayitlar("members");
    int64_t aktif = 0;
    for (const json& u : uyeler)
      if (u.value("status", std::string()) == "active") ++aktif;
    return Boyut{uyeler.size(), v.kayitlar("boats").size(), v.kayitlar("member_dues").size(), aktif,
                 uyeler[uyeler.size() * 7 / 10]};
  });
  const std::string telefon = b.ornek.value("phone", std::string());  // "05xx nnn nn nn"
  const std::vector<std::string> aramalar = {
      ascii_kucuk(b.ornek.value("last_name", std::string())),
      telefon.substr(0, 4) + " " + telefon.substr(5, 3),
      b.ornek.value("member_no", std::string()),
  };

  CalismaOrtami o = calisma_ortami(klasor, marina->ca_dosyasi().string(), marina->merkez_adresi(),
                                   WEBKIT_SURUCUSU, program);
  {
    auto s = Surucu::baslat(std::move(o.ayar));
    s->bul("#etk-kod");
    const test::SunucuAyarlari demo = test::SunucuAyarlari::varsayilan();
    const json e = s->cagir("etkinlestir", {{"kod", demo.marina_kodu},
                                            {"kullanici", demo.kullanici},
                                            {"sifre", demo.sifre},
                                            {"cihazAdi", "Ölçüm"}});
    if (!e.contains("v")) dur("etkinlestir: " + e.dump());
    s->tikla(s->bul_xpath("//button[normalize-space()='Programı aç']", std::chrono::minutes(15)));
    const std::string rozet = s->bul_xpath(UYE_ROZETI, std::chrono::minutes(2));
    for (int i = 0; s->metin(rozet) != sayi_metni(b.aktif); ++i) {
      if (i > 600) dur("the members' badge never showed " + sayi_metni(b.aktif));
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::this_thread::sleep_for(std::chrono::seconds(2));

    s->calistir(OLCER);
    s->calistir(KALP_BASLAT);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    if (const int bos = s->calistir("return window.olcer.bos;").get<int>(); bos > 0)
      std::fprintf(stderr, "bench_uyeler: the idle page changed its content %d times\n", bos);

    // "Üyeler" from the menu, until its table is drawn.
    s->tikla(s->bul_xpath("//nav//button[span[normalize-space()='Üyeler']]"));
    const Sure sayfa = son_sure(*s);
    const json liste = s->calistir(LISTE_DURUMU);
    if (liste["satir"].get<int>() == 0) dur("the members page shows no rows: " + liste.dump());
    std::fprintf(stderr, "Üyeler: %s; %d rows rendered\n", liste["yol"].get<std::string>().c_str(),
                 liste["satir"].get<int>());

    const json taban = s->calistir(KARE_TABANI);

    // Cards from the full list: the first rows and one further down.
    std::vector<double> kart, kart_dom;
    auto karti_ac = [&](int sira) {
      s->tikla(s->bul_xpath(std::string(SATIRLAR) + "[" + std::to_string(sira) + "]/td[1]"));
      const Sure k = son_sure(*s);
      kart.push_back(k.ms);
      kart_dom.push_back(k.dom);
      if (s->calistir(LISTE_DURUMU)["kart"].get<std::string>().empty()) dur("no card opened");
    };
    auto karti_kapat = [&] {
      s->tikla(s->bul("aside.panel [title='Kapat (Esc)']"));
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
    };
    for (int sira : {1, 3, 8, 15, 30}) karti_ac(sira);

    // Each search typed key by key, then cleared with "✕"; a card of the
    // result opened before it is cleared.
    std::vector<double> tus, tus_dom, temizle, temizle_dom;
    karti_kapat();
    for (const std::string& q : aramalar) {
      const std::string kutu = s->bul_xpath(ARAMA);
      for (const std::string& k : karakterler(q)) {
        s->yaz(kutu, k);
        const Sure t = son_sure(*s);
        tus.push_back(t.ms);
        tus_dom.push_back(t.dom);
      }
      const json sonuc = s->calistir(LISTE_DURUMU);
      std::fprintf(stderr, "\"%s\": %s\n", q.c_str(), sonuc["yol"].get<std::string>().c_str());
      if (sonuc["satir"].get<int>() == 0) dur("the search \"" + q + "\" found nothing");
      // The list keeps its place as it shortens; the result's first row
      // is brought back under the header before it is clicked.
      s->calistir("for (let e = document.querySelector('.uy-tablo tbody'); e; e = e.parentElement) e.scrollTop = 0;");
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
      karti_ac(1);
      karti_kapat();
      s->tikla(s->bul_xpath(TEMIZLE));
      const Sure t = son_sure(*s);
      temizle.push_back(t.ms);
      temizle_dom.push_back(t.dom);
    }
    const double takilma = s->calistir(KALP_OKU).get<double>();
    s.reset();

    std::printf("members page: %zu members (%lld active), %zu boats, %zu dues\n", b.uye,
                static_cast<long long>(b.aktif), b.tekne, b.borc);
    olcum_satiri("kare_tabani", taban["kare"].get<double>(), "ms", HEDEF_MS,
                 "the goal; floor: a frame after one character changed");
    olcum_satiri("boya_tabani", taban["boya"].get<double>(), "ms", HEDEF_MS,
                 "the goal; floor: a frame painting the whole content");
    olcum_satiri("yerlesim_tabani", taban["yerlesim"].get<double>(), "ms", HEDEF_MS,
                 "the goal; floor: one forced layout of the page");
    olcum_satiri("uyeler_sayfasi", sayfa.ms, "ms", HEDEF_MS, "the search's goal, for comparison");
    olcum_satiri("arama_tus", ortanca(tus), "ms", HEDEF_MS, "goal, median key press to its result");
    olcum_satiri("arama_tus_en_cok", *std::max_element(tus.begin(), tus.end()), "ms", HEDEF_MS,
                 "goal, slowest key press");
    olcum_satiri("arama_temizle", ortanca(temizle), "ms", HEDEF_MS, "goal, \u2715 to the whole list");
    olcum_satiri("kart_ac", ortanca(kart), "ms", HEDEF_MS, "goal, median click to the card");
    olcum_satiri("kart_ac_en_cok", *std::max_element(kart.begin(), kart.end()), "ms", HEDEF_MS,
                 "goal, slowest card");
    olcum_satiri("uyeler_sayfasi_dom", sayfa.dom, "ms", HEDEF_MS, "the search's goal; to the page's last change");
    olcum_satiri("arama_tus_dom", ortanca(tus_dom), "ms", HEDEF_MS, "goal; median key press to the list changed");
    olcum_satiri("arama_temizle_dom", ortanca(temizle_dom), "ms", HEDEF_MS, "goal; \u2715 to the list changed");
    olcum_satiri("kart_ac_dom", ortanca(kart_dom), "ms", HEDEF_MS, "goal; median click to the card in the page");
    olcum_satiri("uyeler_takilma", takilma, "ms", HEDEF_MS, "goal, longest stall of the page");
  }
  return 0;
}

}  // namespace
}  // namespace dokvara::uctan_uca

int main(int argc, char** argv) {
  dokvara::test::BuyukMarinaOlcusu olcu{.uye = 5000, .tekne = 6000, .borc = 40000};
  if (argc > 3) olcu = {std::max(1, std::atoi(argv[1])), std::atoi(argv[2]), std::atoi(argv[3])};
  return dokvara::uctan_uca::calistir(olcu, argc > 4 ? argv[4] : OTOMASYON_PROGRAMI);
}
