// Benchmark of the real program against a large marina (a bench program, not
// a test): the fake marina serves the demo sample grown to about KAYIT
// records, and the program built for automation is driven through
// WebKitWebDriver in its real window, as the end-to-end tests do.
//
//   scripts/ekranda src/uctan_uca/anahtarlik_oturumu build/src/uctan_uca/bench_buyuk_marina [KAYIT [PROGRAM]]
//
// (KAYIT defaults to 100000; PROGRAM to the automation build of this tree, and
// another build's copy can be given to compare two versions in one run; the display must come first: anahtarlik_oturumu
// keeps it, scripts/anahtarlikta does not.)
//
// It enrols through the bridge, lets the page run the first download, opens
// the main layout with "Programı aç", asks for every table with `tablolar`
// through the bridge, saves one member field alone and back to back (on the
// dashboard, then on the settings page, which draws nothing from the
// tables), and reads the resident memory of each of the program's processes
// at idle and after the download. Then, with the program closed, it measures the raw
// floors in the same run: one transaction upserting the same records into a
// fresh encrypted store, and one plain select of the program's own store
// splicing the stored texts into one answer. One line per figure with its
// baseline and the ratio figure / baseline; where the baseline is a goal
// rather than a measured floor, the line says so.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <sqlite3.h>

#include <nlohmann/json.hpp>

#include "lib/ayar.h"
#include "lib/bench/ham_olcum.h"
#include "lib/uygulama.h"
#include "lib/veritabani.h"
#include "platform/linux/secret_koruyucu.h"
#include "platform/sahte/sahte_koruyucu.h"
#include "test/sahte_sunucu/demo_verisi.h"
#include "test/sahte_sunucu/sahte_marina.h"
#include "test/sahte_sunucu/yardimci.h"
#include "temel/olcum_satiri.h"
#include "uctan_uca/bench_ortak.h"
#include "uctan_uca/ortam.h"
#include "uctan_uca/surucu.h"

namespace dokvara::uctan_uca {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Saat = std::chrono::steady_clock;

[[noreturn]] void dur(const std::string& metin) {
  std::fprintf(stderr, "bench_buyuk_marina: %s\n", metin.c_str());
  std::exit(1);
}

void satir(const char* ad, double deger, const char* birim, double taban, const char* taban_adi) {
  olcum_satiri(ad, deger, birim, taban, taban_adi);
}

// Resident memory of this run's processes, by kind, in MB (VmRSS), and the
// main process's peak (VmHWM).
struct Bellek {
  std::map<std::string, double> rss;
  double ana_tepe = 0;
};

double durum_alani(const fs::path& dosya, const std::string& alan) {
  std::ifstream f(dosya);
  std::string s;
  while (std::getline(f, s))
    if (s.rfind(alan + ":", 0) == 0) return std::strtod(s.c_str() + alan.size() + 1, nullptr) / 1024.0;
  return 0;
}

Bellek bellek_oku(const std::string& isaret) {
  Bellek b;
  for (pid_t p : isaretli_surecler(isaret)) {
    const fs::path proc = fs::path("/proc") / std::to_string(p);
    std::ifstream f(proc / "comm");
    std::string ad;
    std::getline(f, ad);
    std::string tur = ad.rfind("dokvara", 0) == 0      ? "ana"
                      : ad.rfind("WebKitWebProc", 0) == 0 ? "web"
                      : ad.rfind("WebKitNetwork", 0) == 0 ? "ag"
                                                          : "";
    if (tur.empty()) continue;  // the driver itself
    b.rss[tur] += durum_alani(proc / "status", "VmRSS");
    if (tur == "ana") b.ana_tepe = std::max(b.ana_tepe, durum_alani(proc / "status", "VmHWM"));
  }
  return b;
}

void bellek_yaz(const char* an, const Bellek& b) {
  double toplam = 0;
  for (const auto& [tur, mb] : b.rss) toplam += mb;
  const std::string on = std::string("rss_") + an + "_";
  satir((on + "ana").c_str(), b.rss.count("ana") ? b.rss.at("ana") : 0, "MB", 300, "goal, main process");
  satir((on + "web").c_str(), b.rss.count("web") ? b.rss.at("web") : 0, "MB", 300, "main process's goal");
  satir((on + "ag").c_str(), b.rss.count("ag") ? b.rss.at("ag") : 0, "MB", 300, "main process's goal");
  satir((on + "toplam").c_str(), toplam, "MB", 3 * 300.0, "three processes at the main goal");
  satir((on + "ana_tepe").c_str(), b.ana_tepe, "MB", 300, "goal, main process");
}

// The raw floor of the download: the same records upserted with the pull's
// statement in one transaction into a fresh encrypted store.
double ham_upsert_sn(const std::vector<test::Degisiklik>& gunluk) {
  std::string sablon = (fs::temp_directory_path() / "dokvara-bench-ham-XXXXXX").string();
  if (::mkdtemp(sablon.data()) == nullptr) dur("mkdtemp");
  std::vector<std::string> metinler;
  metinler.reserve(gunluk.size());
  for (const auto& d : gunluk) metinler.push_back(test::json_metni(d.v));
  platform::SahteKoruyucu koruyucu;
  double sure = 0;
  {
    auto b = veritabani_baglan(sablon, koruyucu);
    if (!b) dur(b.error());
    sqlite3* db = vt::HamErisim::db(*b);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO kayit (tablo, uuid, sunucu_id, sunucu, veri, degisti) VALUES (?1, ?2, ?3, ?4, ?4, ?5)\n"
                       "ON CONFLICT(tablo, uuid) DO UPDATE SET sunucu_id = excluded.sunucu_id, sunucu = excluded.sunucu, "
                       "veri = excluded.veri, degisti = excluded.degisti",
                       -1, &st, nullptr);
    const auto bas = Saat::now();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (std::size_t i = 0; i < gunluk.size(); ++i) {
      const std::string zaman = yerel_simdi();
      sqlite3_bind_text(st, 1, gunluk[i].t.c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_text(st, 2, gunluk[i].u.c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_int64(st, 3, gunluk[i].id);
      sqlite3_bind_text(st, 4, metinler[i].c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_text(st, 5, zaman.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(st) != SQLITE_DONE) dur("ham upsert");
      sqlite3_reset(st);
    }
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) dur("ham commit");
    sure = std::chrono::duration<double>(Saat::now() - bas).count();
    sqlite3_finalize(st);
  }
  std::error_code h;
  fs::remove_all(sablon, h);
  return sure;
}

// The raw floor of `tablolar`: the program's own store, opened as it opens
// it, one select per table splicing the stored texts into one answer text.
double ham_tablolar_ms(const fs::path& veri_klasoru, std::size_t& bayt) {
  Uygulama u;
  u.veri_klasoru = veri_klasoru;
  u.koruyucu = std::make_shared<platform::SecretKoruyucu>();
  if (auto r = veritabani_ac(u); !r) dur(r.error());
  auto t = u.vt.al();
  sqlite3* db = vt::HamErisim::db(***t);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT veri FROM kayit WHERE tablo = ?1", -1, &st, nullptr);
  std::vector<double> sureler;
  for (int tekrar = 0; tekrar < 4; ++tekrar) {
    const auto bas = Saat::now();
    const std::string metin = ham::tablolar_metni(st, test::MarinaVerisi::tablo_adlari());
    bayt = metin.size();
    // The first round warms the page cache, as the program's own first
    // `tablolar` follows the download.
    if (tekrar > 0) sureler.push_back(std::chrono::duration<double, std::milli>(Saat::now() - bas).count());
  }
  sqlite3_finalize(st);
  (**t).reset();
  return ortanca(sureler);
}

int calistir(int kayit, const std::string& program) {
  if (std::getenv("DOKVARA_GECICI_ANAHTARLIK") == nullptr)
    dur("run through src/uctan_uca/anahtarlik_oturumu under a display (see the comment at the top)");
  std::string sablon = (fs::temp_directory_path() / "dokvara-bench-marina-XXXXXX").string();
  if (::mkdtemp(sablon.data()) == nullptr) dur("mkdtemp");
  const fs::path klasor = sablon;

  const auto kurulum = Saat::now();
  auto marina = test::SahteMarina::baslat(test::SunucuAyarlari::varsayilan(), klasor / "marina");
  test::buyuk_marinayi_kur(*marina, kayit);
  const std::vector<test::Degisiklik> gunluk = marina->veri([](test::MarinaVerisi& v) { return v.gunluk(); });
  const int64_t aktif_uye = marina->veri([](test::MarinaVerisi& v) {
    int64_t n = 0;
    for (const json& u : v.kayitlar("members"))
      if (u.value("status", std::string()) == "active") ++n;
    return n;
  });
  std::fprintf(stderr, "marina: %zu changes, made in %.1f s\n", gunluk.size(),
               std::chrono::duration<double>(Saat::now() - kurulum).count());

  CalismaOrtami o = calisma_ortami(klasor, marina->ca_dosyasi().string(), marina->merkez_adresi(),
                                   WEBKIT_SURUCUSU, program);
  const std::string isaret = o.ayar.isaret;
  const fs::path veri_klasoru = o.veri_klasoru;
  {
    auto s = Surucu::baslat(std::move(o.ayar));
    s->bul("#etk-kod");
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const Bellek bos = bellek_oku(isaret);

    // Enrolment through the bridge; the page then runs the first download.
    const test::SunucuAyarlari demo = test::SunucuAyarlari::varsayilan();
    s->calistir(R"(
      window.olcum = { ilerleme: [] };
      window.dokvara.listen('ilk-ilerleme', (p) =>
        window.olcum.ilerleme.push({ t: performance.now(), imlec: p.imlec, bitti: p.bitti }));
      return true;)");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const json e = s->calistir(R"(
      const [kod, kullanici, sifre] = arguments;
      return window.dokvara.invoke('etkinlestir', { kod, kullanici, sifre, cihazAdi: 'Ölçüm' })
        .then(() => { window.olcum.t0 = performance.now(); return true; }, (h) => String(h));)",
                               json::array({demo.marina_kodu, demo.kullanici, demo.sifre}));
    if (e != true) dur("etkinlestir: " + e.dump());
    const std::string ac = s->bul_xpath("//button[normalize-space()='Programı aç']", std::chrono::minutes(15));
    const json ilerleme = s->calistir(R"(
      const o = window.olcum, son = o.ilerleme[o.ilerleme.length - 1];
      return { sure: son.t - o.t0, sayfa: o.ilerleme.length, bitti: son.bitti };)");
    if (ilerleme["bitti"] != true) dur("the download did not finish: " + ilerleme.dump());
    const double indirme_sn = ilerleme["sure"].get<double>() / 1000.0;
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const Bellek indirme = bellek_oku(isaret);

    // "Programı aç" to the main layout with its tables: the members' badge
    // shows the active members once the tables are in.
    s->calistir(KALP_BASLAT);
    const json acilis = s->calistir(R"(
      const [beklenen, yol] = arguments;
      const dugme = [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === 'Programı aç');
      const t0 = performance.now();
      dugme.click();
      return new Promise((coz) => {
        const bak = () => {
          const r = document.evaluate(yol, document, null, XPathResult.FIRST_ORDERED_NODE_TYPE, null).singleNodeValue;
          if (r && r.textContent.trim() === beklenen) coz(performance.now() - t0);
          else setTimeout(bak, 2);
        };
        bak();
      });)",
                                    json::array({sayi_metni(aktif_uye), UYE_ROZETI}));
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const double acilis_takilma = s->calistir(KALP_OKU).get<double>();
    const Bellek acik = bellek_oku(isaret);

    // `tablolar` of every table through the bridge, as the page loads them.
    std::vector<double> tablolar;
    for (int i = 0; i < 3; ++i) {
      const json t = s->calistir(R"(
        const adlar = arguments[0];
        const t0 = performance.now();
        return window.dokvara.invoke('tablolar', { adlar }).then((c) => {
          const sure = performance.now() - t0;
          window.olcum.uye = c.members.find((u) => u.status === 'active')._u;
          return sure;
        });)",
                                 json::array({test::MarinaVerisi::tablo_adlari()}));
      tablolar.push_back(t.get<double>());
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }

    // One save alone (the page's reload after it left to finish), then
    // twenty back to back.
    constexpr const char* KAYDET = R"(
      const i = arguments[0];
      const t0 = performance.now();
      return window.dokvara.invoke('kaydet', { tablo: 'members', tur: 'guncelle', uuid: window.olcum.uye,
                                               alanlar: { phone: '0532 000 ' + i }, ozet: 'Üye telefonu' })
        .then(() => performance.now() - t0, (h) => -1);)";
    std::vector<double> tek;
    for (int i = 0; i < 8; ++i) {
      const double ms = s->calistir(KAYDET, json::array({i})).get<double>();
      if (ms < 0) dur("kaydet failed");
      tek.push_back(ms);
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    }
    constexpr const char* ARDISIK = R"(
      const t0 = performance.now();
      let p = Promise.resolve();
      for (let i = 0; i < 20; ++i)
        p = p.then(() => window.dokvara.invoke('kaydet', { tablo: 'members', tur: 'guncelle', uuid: window.olcum.uye,
                                                            alanlar: { phone: arguments[0] + ' 000 ' + i }, ozet: 'Üye telefonu' }));
      return p.then(() => (performance.now() - t0) / 20);)";
    s->calistir(KALP_BASLAT);
    const json ardisik = s->calistir(ARDISIK, json::array({"0533"}));
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const double kaydet_takilma = s->calistir(KALP_OKU).get<double>();

    // The same twenty on a page that draws nothing from the tables (the
    // settings), which leaves the cost of the save itself, its events and
    // the store, without a page recomputing its figures after each.
    s->calistir(R"(
      [...document.querySelectorAll('nav button')].find((b) => b.textContent.trim() === 'Ayarlar').click();
      return true;)");
    std::this_thread::sleep_for(std::chrono::seconds(3));
    s->calistir(KALP_BASLAT);
    const double hafif_ardisik = s->calistir(ARDISIK, json::array({"0534"})).get<double>();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const double hafif_takilma = s->calistir(KALP_OKU).get<double>();

    // The program is closed before the raw floors run on its store.
    s.reset();

    std::size_t bayt = 0;
    const double ham_t = ham_tablolar_ms(veri_klasoru, bayt);
    const double ham_u = ham_upsert_sn(gunluk);
    const double n = static_cast<double>(gunluk.size());

    std::printf("large marina: %zu changes, %zu active members, tablolar answer %.1f MB\n", gunluk.size(),
                static_cast<size_t>(aktif_uye), static_cast<double>(bayt) / 1e6);
    satir("ilk_indirme", indirme_sn, "s", ham_u, "raw one-transaction upsert; goal <= 2x");
    satir("ilk_indirme_hizi", n / indirme_sn, "changes/s", 35000, "goal, at least");
    satir("programi_ac", acilis.get<double>(), "ms", 1000, "goal, at most");
    satir("programi_ac_takilma", acilis_takilma, "ms", 100, "goal, longest stall at most");
    satir("tablolar_kopru", ortanca(tablolar), "ms", ham_t, "raw select splicing the stored texts");
    satir("kaydet_tek", ortanca(tek), "ms", 2, "goal, at most");
    satir("kaydet_ardisik", ardisik.get<double>(), "ms", 5, "goal, at most, per save");
    satir("kaydet_ardisik_takilma", kaydet_takilma, "ms", 100, "goal, longest stall at most");
    satir("kaydet_ardisik_ayarlar", hafif_ardisik, "ms", 5, "goal, per save, on the settings page");
    satir("kaydet_ardisik_ayarlar_takilma", hafif_takilma, "ms", 100, "goal, longest stall at most");
    bellek_yaz("bos", bos);
    bellek_yaz("indirme", indirme);
    bellek_yaz("acik", acik);
  }
  marina.reset();
  std::error_code h;
  fs::remove_all(klasor, h);
  return 0;
}

}  // namespace
}  // namespace dokvara::uctan_uca

int main(int argc, char** argv) {
  const int kayit = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
  return dokvara::uctan_uca::calistir(kayit, argc > 2 ? argv[2] : OTOMASYON_PROGRAMI);
}
