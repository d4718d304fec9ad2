// Benchmark of `dosya_al` through the page's bridge (a bench program, not a
// test): a cached document of 10 MB and one of 50 MB handed to the page by
// the real program in its real window, against a stand-in command that
// answers the same Base64 text without touching the database, so that the
// bridge's own cost is the baseline.
//
//   scripts/ekranda src/uctan_uca/anahtarlik_oturumu build/src/uctan_uca/bench_dosya_kopru [TEKRAR]
//
// (TEKRAR, the timed calls per figure, defaults to 7.)
//
// The program under test is this executable itself: started by
// WebKitWebDriver with DOKVARA_DOSYA_KOPRU_PROGRAMI in its environment, it
// is the program built for automation (the same window, hooks, command table
// and UI) with two commands of this benchmark beside the program's own,
// reached only when the program's table does not know the name:
//   bench_dosya_esdegeri {boyut, bas?, butun?}
//                                       the answer `dosya_al` would give for
//                                       the sample file of `boyut` bytes (with
//                                       `butun` 1: the whole file in one
//                                       answer), its Base64 made beforehand,
//                                       on a task thread as `dosya_al` runs;
//   bench_kalp                          the longest stall of the program's
//                                       main loop since the last call, in ms.
// The shipped program and the automation build never carry them.
//
// The run: enrol with the demo marina through the bridge and open the main
// layout (the shared end-to-end fixture), put the two sample files into the
// program's encrypted file cache through a second connection, then time each
// figure with the real command and the stand-in alternately. A figure is the median time from the page's call to the
// file in hand: the answer (all of its pieces, for a file sent in pieces)
// and, for "dosyaAl", the bytes decoded into a Blob as ui/frame does. The
// page's and the program's longest main-thread stalls during the calls are
// reported beside them.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <glib.h>

#include <nlohmann/json.hpp>

#include "dosya/komutlar.h"
#include "lib/base64.h"
#include "lib/dagitici.h"
#include "lib/dosya_onbellegi.h"
#include "lib/uygulama.h"
#include "lib/veritabani.h"
#include "platform/klasorler.h"
#include "platform/linux/secret_koruyucu.h"
#include "program/baslangic.h"
#include "temel/olcum_satiri.h"
#include "temel/surum.h"
#include "uctan_uca/bench_ortak.h"
#include "uctan_uca/ortam.h"

namespace dokvara::uctan_uca {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Saat = std::chrono::steady_clock;

constexpr const char* PROGRAM_ISARETI = "DOKVARA_DOSYA_KOPRU_PROGRAMI";
constexpr std::size_t KUCUK = 10u * 1000 * 1000;
constexpr std::size_t BUYUK = 50u * 1000 * 1000;
// The two sample documents' uuids (any text of the uuid form names a cache
// entry "evrak:" + uuid).
constexpr const char* KUCUK_UUID = "0d0c0b0a-1000-4000-8000-000000000010";
constexpr const char* BUYUK_UUID = "0d0c0b0a-5000-4000-8000-000000000050";

[[noreturn]] void dur(const std::string& metin) {
  std::fprintf(stderr, "bench_dosya_kopru: %s\n", metin.c_str());
  std::exit(1);
}

// The sample file of `boyut` bytes: a PDF header, then bytes of a fixed
// sequence (incompressible, like a scanned document), the same in both
// processes.
std::vector<uint8_t> ornek_dosya(std::size_t boyut) {
  std::vector<uint8_t> v(boyut);
  const char bas[] = "%PDF-1.4\n";
  uint64_t x = 0x9e3779b97f4a7c15ull ^ boyut;
  for (std::size_t i = 0; i < boyut; ++i) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    v[i] = i + 1 < sizeof bas ? static_cast<uint8_t>(bas[i]) : static_cast<uint8_t>(x >> 24);
  }
  return v;
}

// ------------------------------------------------------------ the program

// The longest gap between 5 ms ticks of the program's main loop; main thread
// only.
struct Kalp {
  gint64 son = 0;
  double en_cok_ms = 0;
};
Kalp kalp;

gboolean kalp_vur(gpointer) {
  const gint64 simdi = g_get_monotonic_time();
  if (kalp.son != 0) kalp.en_cok_ms = std::max(kalp.en_cok_ms, static_cast<double>(simdi - kalp.son) / 1000.0);
  kalp.son = simdi;
  return G_SOURCE_CONTINUE;
}

// The stand-in's answers, made once per file and piece before the first
// timed call (the warm-up call makes them).
std::mutex esdeger_kilidi;
std::map<std::pair<int64_t, int64_t>, json> esdeger_yanitlari;

CagriSonucu dosya_esdegeri_govdesi(KomutOrtami& o) {
  const int64_t boyut = TRY(o.argumanlar.tamsayi("boyut"));
  const int64_t bas = TRY(o.argumanlar.secimli_tamsayi("bas")).value_or(0);
  const bool butun = TRY(o.argumanlar.secimli_tamsayi("butun")).value_or(0) != 0;
  std::lock_guard k(esdeger_kilidi);
  auto& yanit = esdeger_yanitlari[{butun ? -boyut : boyut, bas}];
  if (yanit.is_null()) {
    OnbellekDosyasi dosya{"application/pdf", ornek_dosya(static_cast<std::size_t>(boyut))};
    const std::string_view bayt(reinterpret_cast<const char*>(dosya.veri.data()), dosya.veri.size());
    yanit = butun ? json{{"b64", base64_yaz(bayt)}, {"boyut", boyut}, {"mime", dosya.mime}}
                  : TRY(dosya::dosya_al_yaniti(std::move(dosya), bas));
  }
  return yanit;
}

CagriSonucu kalp_govdesi(KomutOrtami&) {
  const double en_cok = std::max(kalp.en_cok_ms, static_cast<double>(g_get_monotonic_time() - kalp.son) / 1000.0);
  kalp.en_cok_ms = 0;
  kalp.son = g_get_monotonic_time();
  return json{{"en_cok", en_cok}};
}

using Tur = ArgumanTuru;
constexpr ArgumanTanimi ESDEGER[] = {
    {"boyut", Tur::Tamsayi}, {"bas", Tur::Tamsayi, true}, {"butun", Tur::Tamsayi, true}};
constexpr KomutTanimi BENCH_KOMUTLARI[] = {
    {"bench_dosya_esdegeri", ESDEGER, Calisma::Gorev, SERBEST, dosya_esdegeri_govdesi},
    {"bench_kalp", {}, Calisma::SatirIci, SERBEST, kalp_govdesi},
};

int program_olarak(int argc, char** argv) {
  auto klasor = platform::veri_klasoru_bul(UYGULAMA_KIMLIGI);
  if (!klasor) dur(klasor.error());
  auto tablo = KomutTablosu::olustur({BENCH_KOMUTLARI});
  if (!tablo) dur(tablo.error());
  platform::PencereAyari ayar = program_pencere_ayari(*klasor, argc, argv);
  platform::KabukKancalari kancalar = program_kancalari(*klasor);
  // The benchmark's commands see a state of their own: they never touch the
  // program's.
  static Uygulama bos;
  static platform::Kabuk* kabuk = nullptr;
  auto kurulum = kancalar.kurulum;
  kancalar.kurulum = [kurulum](platform::Kabuk& k) {
    kabuk = &k;
    g_timeout_add(5, kalp_vur, nullptr);
    return kurulum(k);
  };
  auto ic = kancalar.komut;
  kancalar.komut = [ic, tablo = std::move(*tablo)](platform::Cagri& c) {
    if (ic(c)) return true;
    return komut_dagitici(tablo, *kabuk, bos, c);
  };
  auto r = platform::kabuk_calistir(std::move(ayar), std::move(kancalar));
  std::fflush(nullptr);
  _exit(r ? *r : 1);
}

// ------------------------------------------------------------ the driver

// The two sample documents, put into the program's cache with its own key
// (the program's own connection sees them at its next read).
void onbellege_koy(const fs::path& veri_klasoru) {
  Uygulama u;
  u.veri_klasoru = veri_klasoru;
  u.koruyucu = std::make_shared<platform::SecretKoruyucu>();
  if (auto r = veritabani_ac(u); !r) dur(r.error());
  auto t = u.vt.al();
  if (!t) dur("database lock");
  for (auto [uuid, boyut] : {std::pair{KUCUK_UUID, KUCUK}, std::pair{BUYUK_UUID, BUYUK}})
    dosya_onbellege_yaz(***t, std::string("evrak:") + uuid, "application/pdf", ornek_dosya(boyut));
  (**t).reset();
}

// One timed fetch in the page, as ui/frame's dosyaAl does it: the call,
// again from where the answer ended while the file has more bytes, and with
// `coz` the pieces decoded into one Blob. Answers {ms, bayt, kalp} (kalp: the
// page's longest stall meanwhile) or {hata}.
constexpr const char* GETIR = R"(
  const [komut, arg, coz] = arguments;
  const baytlar = (b64) => {
    if (typeof Uint8Array.fromBase64 === 'function') return Uint8Array.fromBase64(String(b64 ?? ''));
    const ikili = atob(String(b64 ?? ''));
    const b = new Uint8Array(ikili.length);
    for (let i = 0; i < ikili.length; i++) b[i] = ikili.charCodeAt(i);
    return b;
  };
  const uzunluk = (b64) => {
    const s = String(b64 ?? '');
    return (s.length / 4) * 3 - (s.endsWith('==') ? 2 : s.endsWith('=') ? 1 : 0);
  };
  window.kalp.enCok = 0;
  window.kalp.son = performance.now();
  const t0 = performance.now();
  const parcalar = [];
  let alinan = 0, boyut = 0, mime = '';
  try {
    for (;;) {
      const c = await window.dokvara.invoke(komut, alinan > 0 ? { ...arg, bas: alinan } : arg);
      const n = uzunluk(c.b64);
      if (coz) parcalar.push(baytlar(c.b64));
      alinan += n;
      boyut = c.boyut;
      mime = c.mime;
      if (n === 0 || alinan >= boyut) break;
    }
    if (coz && parcalar.reduce((n, p) => n + p.length, 0) !== alinan) return { hata: 'decoded to another size' };
    if (coz) new Blob(parcalar, { type: mime });
  } catch (e) {
    return { hata: String(e) };
  }
  const ms = performance.now() - t0;
  await new Promise((r) => setTimeout(r, 20));
  return { ms, bayt: alinan, kalp: Math.max(window.kalp.enCok, performance.now() - window.kalp.son) };)";

struct Olcum {
  std::vector<double> ms, sayfa_kalp, program_kalp;
};

void bir_getir(Surucu& s, const std::string& komut, const json& arg, bool coz, std::size_t beklenen, Olcum* o) {
  s.cagir("bench_kalp");
  const json r = s.calistir(GETIR, json::array({komut, arg, coz}));
  if (r.contains("hata")) dur(komut + ": " + r["hata"].get<std::string>());
  if (r.value("bayt", 0.0) != static_cast<double>(beklenen)) dur(komut + ": wrong size " + r.dump());
  const json k = s.cagir("bench_kalp");
  if (o == nullptr) return;
  o->ms.push_back(r["ms"].get<double>());
  o->sayfa_kalp.push_back(r["kalp"].get<double>());
  o->program_kalp.push_back(k["v"]["en_cok"].get<double>());
}

// The median time against the baseline's (with `hedef`, the goal), and the
// longest stalls of the page and of the program's main loop against the
// baseline's.
void satirlar(const std::string& ad, const Olcum& olcum, const Olcum& taban, const std::string& taban_adi,
              const std::string& hedef = "") {
  olcum_satiri(ad.c_str(), ortanca(olcum.ms), "ms", ortanca(taban.ms), (taban_adi + hedef).c_str());
  auto en_cok = [](const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); };
  olcum_satiri((ad + "_sayfa_takilma").c_str(), en_cok(olcum.sayfa_kalp), "ms", en_cok(taban.sayfa_kalp),
               (taban_adi + ", longest page stall").c_str());
  olcum_satiri((ad + "_program_takilma").c_str(), en_cok(olcum.program_kalp), "ms", en_cok(taban.program_kalp),
               (taban_adi + ", longest main-loop stall").c_str());
}

int calistir(int tekrar) {
  if (std::getenv("DOKVARA_GECICI_ANAHTARLIK") == nullptr)
    dur("run through src/uctan_uca/anahtarlik_oturumu under a display (see the comment at the top)");
  auto o = UctanUcaOrtami::baslat({std::string(PROGRAM_ISARETI) + "=1"}, fs::read_symlink("/proc/self/exe"));
  o->etkinlestir("Ölçüm");
  // The program keeps running: the files go in through a second connection.
  onbellege_koy(o->veri_klasoru());
  {
    Surucu* s = &o->s();
    std::this_thread::sleep_for(std::chrono::seconds(3));  // the sync cycle after the download
    s->calistir(KALP_BASLAT);

    for (auto [ad, uuid, boyut] : {std::tuple{"dosya_al_10mb", KUCUK_UUID, KUCUK},
                                   std::tuple{"dosya_al_50mb", BUYUK_UUID, BUYUK}}) {
      const json gercek_arg = {{"tur", "evrak"}, {"uuid", uuid}, {"yol", nullptr}};
      const json esdeger_arg = {{"boyut", boyut}};
      for (bool coz : {false, true}) {
        // One untimed call of each first: the stand-in makes its answer,
        // both warm their paths.
        bir_getir(*s, "dosya_al", gercek_arg, coz, boyut, nullptr);
        bir_getir(*s, "bench_dosya_esdegeri", esdeger_arg, coz, boyut, nullptr);
        Olcum gercek, esdeger;
        for (int i = 0; i < tekrar; ++i) {
          bir_getir(*s, "dosya_al", gercek_arg, coz, boyut, &gercek);
          bir_getir(*s, "bench_dosya_esdegeri", esdeger_arg, coz, boyut, &esdeger);
        }
        satirlar(std::string(ad) + (coz ? "_dosyaAl" : "_kopru"), gercek, esdeger, "stand-in without the database",
                 "; goal <= 1.5x");
      }
    }

    // The 50 MB file in one answer, as it would cross without pieces,
    // against the same stand-in in pieces.
    for (bool coz : {false, true}) {
      const json butun_arg = {{"boyut", BUYUK}, {"butun", 1}}, parca_arg = {{"boyut", BUYUK}};
      bir_getir(*s, "bench_dosya_esdegeri", butun_arg, coz, BUYUK, nullptr);
      Olcum butun, parcali;
      for (int i = 0; i < tekrar; ++i) {
        bir_getir(*s, "bench_dosya_esdegeri", butun_arg, coz, BUYUK, &butun);
        bir_getir(*s, "bench_dosya_esdegeri", parca_arg, coz, BUYUK, &parcali);
      }
      satirlar(std::string("tek_yanit_50mb") + (coz ? "_dosyaAl" : "_kopru"), butun, parcali,
               "stand-in in pieces");
    }
  }
  o.reset();
  return 0;
}

}  // namespace
}  // namespace dokvara::uctan_uca

int main(int argc, char** argv) {
  if (std::getenv(dokvara::uctan_uca::PROGRAM_ISARETI) != nullptr)
    return dokvara::uctan_uca::program_olarak(argc, argv);
  const int tekrar = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  return dokvara::uctan_uca::calistir(tekrar);
}
