/*
 * Drives the command dispatcher with fake calls and a fake shell, and checks which names are
 * taken, that arguments come before the lock and the body, on which thread the answer arrives, and
 * how errors and exceptions turn into answers. The command table mixes real command lists with
 * test bodies. Those bodies are plain functions, so they report through a global counter and a
 * global gate, which the fixture resets before each of its tests. Task tests use the gate to hold
 * a worker thread or to make two of them meet. The guards and the answer helpers are also tested
 * directly, without the dispatcher.
 */
#include "lib/dagitici.h"

#include <stdlib.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "lib/kayit_komutlari.h"
#include "lib/komut.h"
#include "lib/yerel_komutlar.h"
#include "platform/sahte/sahte_kabuk.h"

namespace dokvara {
namespace {

using nlohmann::json;
using platform::sahte_cagri;
using namespace std::chrono_literals;

// Upper limit for a wait, not a delay: a passing run goes on as soon as its condition holds.
constexpr auto BEKLEME = 10s;

// ---- Test bodies (function pointers, so their state is global) -------------

std::atomic<int> govde_sayisi{0};

// Echoes the command name, so a test sees which entry ran, and counts the run, so a test can show
// that a body was not reached. The counter is atomic because `komut` runs this body on a worker
// thread.
CagriSonucu sayan_govde(KomutOrtami& o) {
  ++govde_sayisi;
  return json{{"komut", o.argumanlar.komut()}};
}

CagriSonucu hatali_govde(KomutOrtami&) { return hata("Geçersiz işlem."); }

// Takes the database lock and leaves by an exception while holding it.
CagriSonucu atan_govde(KomutOrtami& o) {
  // The holder is still alive at the throw and is released by unwinding, which is what leaves the
  // lock broken.
  auto tutucu = vt_al(o.uygulama);
  if (!tutucu) return hata(tutucu.error());
  throw std::runtime_error("beklenmeyen durum");
}

// A gate that task bodies wait at: they count themselves in and wait until
// the test opens it, or until `beklenen` bodies are inside at once.
struct Kapi {
  // Guards the three fields below, which the test thread and the task threads share.
  std::mutex m;
  std::condition_variable cv;
  // Counts arrivals; no body lowers it on leaving. Once the expected number is reached, the
  // condition stays true for each waiter, however late it wakes.
  int iceride = 0;
  // 0 switches the head count off, so that only `acik` opens the gate.
  int beklenen = 0;
  bool acik = false;
} kapi;

CagriSonucu kapida_bekleyen_govde(KomutOrtami&) {
  std::unique_lock<std::mutex> k(kapi.m);
  ++kapi.iceride;
  // An arrival can complete the count for a body already asleep: with `beklenen` 2, the first
  // waits at 1 and the second must wake it.
  kapi.cv.notify_all();
  // The predicate is tested before sleeping and after each wake-up, so a gate opened early is not
  // missed. The result is false only if the condition still fails when the time is up.
  bool gecti = kapi.cv.wait_for(k, BEKLEME, [] {
    return kapi.acik || (kapi.beklenen > 0 && kapi.iceride >= kapi.beklenen);
  });
  // A timeout becomes an error answer, so the test fails on its comparison and the worker thread
  // still ends.
  if (!gecti) return hata("kapı açılmadı");
  return json{{"ok", true}};
}

// A copy of `liste` whose named commands have the given bodies.
std::vector<KomutTanimi> govdeleri_degistir(KomutListesi liste,
                                            std::initializer_list<std::pair<std::string_view, KomutGovdesi>> yeni) {
  std::vector<KomutTanimi> kopya(liste.begin(), liste.end());
  // Entries keep their arguments, thread and lock rule. A name in `yeni` that `liste` lacks
  // changes nothing.
  for (KomutTanimi& k : kopya)
    for (const auto& [ad, govde] : yeni)
      if (k.ad == ad) {
        k.govde = govde;
        // The dispatcher prefers `metin_govde` when it is set, so leaving it would run the real
        // body in place of the test one.
        k.metin_govde = nullptr;
      }
  return kopya;
}

// Commands of each thread and lock rule with test bodies, beside the real
// `durum` and, with counting bodies, the real argument lists of `tablolar`,
// `kaydet` and `komut`.
constexpr ArgumanTanimi CAKISMA_COZ[] = {{"id", ArgumanTuru::Tamsayi}, {"secim", ArgumanTuru::Metin}};
constexpr ArgumanTanimi METIN_ID[] = {{"id", ArgumanTuru::Metin}};
constexpr ArgumanTanimi KESIF[] = {{"kod", ArgumanTuru::Metin}};
// These names must not occur in the real lists that test_tablosu joins them with, because a
// duplicate makes olustur fail. The entry with a null body is found by name but must not be taken.
constexpr KomutTanimi TEST_KOMUTLARI[] = {
    {"cakisma_coz", CAKISMA_COZ, Calisma::AnaIplik, SERBEST, sayan_govde},
    {"yukleme_kaldir", METIN_ID, Calisma::AnaIplik, SERBEST, hatali_govde},
    {"yuklemeler", {}, Calisma::AnaIplik, SERBEST, atan_govde},
    {"esitle", {}, Calisma::Gorev, SERBEST, kapida_bekleyen_govde},
    {"kesif", KESIF, Calisma::Gorev, SERBEST, kapida_bekleyen_govde},
    {"kamera_kayit_zaman", {}, Calisma::AnaIplik, SERBEST, nullptr},
};

// Only the body of `komut` varies between calls, so the `kayit` list is built once. olustur copies
// the entries, so the local `komut` list may go away on return.
KomutTablosu test_tablosu(KomutGovdesi komut_govdesi = sayan_govde) {
  static const auto kayit = govdeleri_degistir(kayit_komutlari(), {{"tablolar", sayan_govde}, {"kaydet", sayan_govde}});
  const auto komut = govdeleri_degistir(komut_komutlari(), {{"komut", komut_govdesi}});
  auto tablo = KomutTablosu::olustur({yerel_komutlar(), kayit, komut, TEST_KOMUTLARI});
  // ASSERT macros need a function that returns void, so a table that cannot be built ends the run
  // here.
  if (!tablo) std::abort();
  return std::move(*tablo);
}

// Tasks use `kabuk_` and `u_` by reference from detached threads, so a test that starts one has to
// wait for its answer before the fixture is destroyed.
class Dagitici : public testing::Test {
 protected:
  void SetUp() override {
    govde_sayisi = 0;
    std::lock_guard<std::mutex> k(kapi.m);
    kapi.iceride = 0;
    kapi.beklenen = 0;
    kapi.acik = false;
  }

  void kapiyi_ac() {
    {
      // Setting the flag under the mutex keeps a body from checking the old value and then
      // sleeping through the notification.
      std::lock_guard<std::mutex> k(kapi.m);
      kapi.acik = true;
    }
    kapi.cv.notify_all();
  }

  bool dagit(platform::Cagri& cagri) { return komut_dagitici(tablo_, kabuk_, u_, cagri); }

  platform::SahteKabuk kabuk_;
  Uygulama u_;
  KomutTablosu tablo_ = test_tablosu();
};

// ---- Which calls are taken -----------------------------------------------------

TEST_F(Dagitici, BilinmeyenYaDaHarfiFarkliAdAlinmaz) {
  // The lookup compares whole names, so a changed case or one extra space is enough to miss. The
  // empty name cannot match either, since olustur refuses it.
  for (const char* ad : {"Durum", "durum ", " durum", "DURUM", "", "yok_boyle", "kamera-durum"}) {
    auto c = sahte_cagri(ad);
    EXPECT_FALSE(dagit(c.cagri)) << '"' << ad << '"';
    EXPECT_FALSE(c.kanal->yanitlandi()) << ad;
    EXPECT_NE(c.cagri.kanal, nullptr);  // left to the shell, untouched
  }
}

TEST_F(Dagitici, GovdesiOlmayanKomutAlinmaz) {
  auto c = sahte_cagri("kamera_kayit_zaman", {{"idler", json::array()}});
  EXPECT_FALSE(dagit(c.cagri));
  EXPECT_FALSE(c.kanal->yanitlandi());

  // The real `durum` loses both kinds of body here. The same name is then taken through the full
  // table, which shows that the missing body caused the refusal.
  const auto govdesiz = govdeleri_degistir(yerel_komutlar(), {{"durum", nullptr}});
  auto tablo = KomutTablosu::olustur({govdesiz});
  ASSERT_TRUE(tablo.has_value());
  auto d = sahte_cagri("durum");
  EXPECT_FALSE(komut_dagitici(*tablo, kabuk_, u_, d.cagri));
  auto e = sahte_cagri("durum");
  EXPECT_TRUE(dagit(e.cagri));
}

TEST(KomutTablosu, AyniAdIkiKezVerilemez) {
  // The third list repeats the first, and olustur stops at the first repeated name, so the
  // expected text relies on `durum` leading yerel_komutlar.
  auto tablo = KomutTablosu::olustur({yerel_komutlar(), kayit_komutlari(), yerel_komutlar()});
  ASSERT_FALSE(tablo.has_value());
  EXPECT_EQ(tablo.error(), "Komut tablosunda durum iki kez geçiyor.");
}

// ---- durum ---------------------------------------------------------------------

TEST_F(Dagitici, DurumKomutuDurumNesnesiniYanitlar) {
  u_.cevrimici = true;
  // `fazla` is not a declared argument; the dispatcher reads just the declared ones, so it does
  // not disturb the call.
  auto c = sahte_cagri("durum", {{"fazla", 1}});
  ASSERT_TRUE(dagit(c.cagri));
  // Inline: answered before the dispatcher returns, on this thread.
  ASSERT_TRUE(c.kanal->yanitlandi());
  EXPECT_EQ(c.kanal->yanit_ipligi(), std::this_thread::get_id());
  json d = c.kanal->deger_json();
  // Pins the number of keys, so adding or dropping one in the status object fails here.
  EXPECT_EQ(d.size(), 7u);
  EXPECT_EQ(d["etkin"], false);
  EXPECT_EQ(d["cevrimici"], true);
  EXPECT_EQ(c.kanal->yanit_sayisi(), 1);
}

TEST_F(Dagitici, AnaIplikDisindanGelenEsZamanliKomutAnaIplikteCalisir) {
  // The fake shell now reports that the caller is not on the main thread. The call counts as taken
  // but stays queued until ana_isleri_calistir runs it.
  kabuk_.ana_is_parcacigi_ayarla(false);
  auto c = sahte_cagri("durum");
  ASSERT_TRUE(dagit(c.cagri));
  EXPECT_FALSE(c.kanal->yanitlandi());
  EXPECT_EQ(kabuk_.bekleyen_ana_is(), 1u);
  kabuk_.ana_isleri_calistir();
  ASSERT_TRUE(c.kanal->yanitlandi());
  EXPECT_EQ(c.kanal->deger_json()["etkin"], false);
}

// ---- Arguments before the lock ----------------------------------------------------

TEST_F(Dagitici, ArgumanlarKilittenOnceOkunur) {
  // With the session locked, the error text tells how far a call got: an argument error means
  // reading stopped, OTURUM_KILITLI means that all arguments were accepted.
  u_.acik = false;

  struct {
    const char* komut;
    json argumanlar;
    std::string beklenen_hata;
  } vakalar[] = {
      {"tablolar", json::object(),
       "invalid args `adlar` for command `tablolar`: command tablolar missing required key adlar"},
      {"tablolar", {{"adlar", {"members"}}}, OTURUM_KILITLI},
      // The first failing argument in table order is the answer.
      {"kaydet", {{"alanlar", nullptr}},
       "invalid args `tablo` for command `kaydet`: command kaydet missing required key tablo"},
      {"kaydet", {{"tablo", "members"}, {"alanlar", json::object()}},
       "invalid args `tur` for command `kaydet`: command kaydet missing required key tur"},
      {"kaydet", {{"tablo", "members"}, {"tur", "ekle"}, {"uuid", nullptr}, {"alanlar", json::object()},
                  {"ozet", "Yeni üye"}},
       OTURUM_KILITLI},
  };
  // In the third case `alanlar` is null and `tablo` is missing, and the answer names `tablo`,
  // which comes first in the table. In the last case a null `uuid` passes.
  for (const auto& v : vakalar) {
    auto c = sahte_cagri(v.komut, v.argumanlar);
    ASSERT_TRUE(dagit(c.cagri));
    EXPECT_EQ(c.kanal->hata_metni(), v.beklenen_hata) << v.argumanlar.dump();
  }
  // None of the five calls above may have reached a body.
  EXPECT_EQ(govde_sayisi, 0);

  // Once the session is open, the same command gets through, so the lock was what held it back.
  u_.acik = true;
  auto c = sahte_cagri("tablolar", {{"adlar", json::array()}});
  ASSERT_TRUE(dagit(c.cagri));
  EXPECT_EQ(c.kanal->deger_json(), json({{"komut", "tablolar"}}));
  EXPECT_EQ(govde_sayisi, 1);
}

TEST_F(Dagitici, KilitDenetimsizKomutKilitliykenCalisir) {
  u_.acik = false;
  auto c = sahte_cagri("cakisma_coz", {{"id", 3}, {"secim", "sunucu"}});
  ASSERT_TRUE(dagit(c.cagri));
  EXPECT_EQ(c.kanal->deger_json(), json({{"komut", "cakisma_coz"}}));

  // 3.5 is not an integer, so reading `id` fails and the count stays at 1 from the call before.
  auto kesirli = sahte_cagri("cakisma_coz", {{"id", 3.5}, {"secim", "sunucu"}});
  ASSERT_TRUE(dagit(kesirli.cagri));
  ASSERT_TRUE(kesirli.kanal->hata_metni().has_value());
  EXPECT_TRUE(kesirli.kanal->hata_metni()->starts_with("invalid args `id` for command `cakisma_coz`: "));
  EXPECT_EQ(govde_sayisi, 1);
}

// ---- The guards ------------------------------------------------------------------

TEST(Korumalar, KilitSonraVtKilidiSonraBaglanti) {
  // The process id keeps test processes that run at the same time from sharing a file.
  const std::filesystem::path dosya =
      std::filesystem::temp_directory_path() / ("dokvara-koruma-" + std::to_string(::getpid()) + ".db");
  // Rows with two faults show which check comes first. A locked session with a broken lock gives
  // OTURUM_KILITLI when the session is checked, but KILIT_BOZUK when it is not.
  struct {
    const char* aciklama;
    bool acik;
    bool kirik;
    bool baglanti;
    bool kilit_denetimi;
    std::optional<std::string> beklenen;  // nothing: the holder is given
  } vakalar[] = {
      {"kilitli ve bozuk", false, true, true, true, OTURUM_KILITLI},
      {"kilitli ve baglantisiz", false, false, false, true, OTURUM_KILITLI},
      {"acik ve bozuk", true, true, true, true, KILIT_BOZUK},
      {"acik ve baglantisiz", true, false, false, true, ETKIN_DEGIL},
      {"acik ve hazir", true, false, true, true, std::nullopt},
      {"denetimsiz, kilitli ve bozuk", false, true, true, false, KILIT_BOZUK},
      {"denetimsiz, kilitli ve baglantisiz", false, false, false, false, ETKIN_DEGIL},
      {"denetimsiz, kilitli ve hazir", false, false, true, false, std::nullopt},
  };
  for (const auto& v : vakalar) {
    // Each case needs a fresh state, because a broken lock stays broken.
    auto u = std::make_unique<Uygulama>();
    u->acik = v.acik;
    if (v.baglanti) {
      auto b = vt::Baglanti::ac(dosya);
      ASSERT_TRUE(b.has_value()) << b.error();
      **u->vt.al() = std::move(*b);
    }
    // Breaking comes last, since storing the connection above needs a working lock.
    if (v.kirik) u->vt.test_icin_kir();
    auto sonuc = korumali_vt_al(*u, v.kilit_denetimi);
    if (v.beklenen) {
      ASSERT_FALSE(sonuc.has_value()) << v.aciklama;
      EXPECT_EQ(sonuc.error(), *v.beklenen) << v.aciklama;
    } else {
      ASSERT_TRUE(sonuc.has_value()) << v.aciklama << ": " << sonuc.error();
      EXPECT_TRUE((**sonuc).has_value()) << v.aciklama;
    }
  }
  // The error_code overload does not throw, so a failed clean-up does not fail the test.
  std::error_code e;
  std::filesystem::remove(dosya, e);
}

// ---- Bodies' outcomes ------------------------------------------------------------

TEST_F(Dagitici, GovdeHatasiAynenDoner) {
  auto c = sahte_cagri("yukleme_kaldir", {{"id", "y1"}});
  ASSERT_TRUE(dagit(c.cagri));
  EXPECT_EQ(c.kanal->hata_metni(), "Geçersiz işlem.");
}

TEST_F(Dagitici, GovdedenKacanIstisnaYanitlanirVeVtKilidiBozukKalir) {
  const std::filesystem::path dosya =
      std::filesystem::temp_directory_path() / ("dokvara-istisna-" + std::to_string(::getpid()) + ".db");
  // With a connection in place, a missing one cannot be the reason for the error expected at the
  // end.
  auto b = vt::Baglanti::ac(dosya);
  ASSERT_TRUE(b.has_value()) << b.error();
  **u_.vt.al() = std::move(*b);

  auto c = sahte_cagri("yuklemeler");
  ASSERT_TRUE(dagit(c.cagri));
  // This is the exception's own text; had the body failed to get the lock, its error would stand
  // here instead.
  EXPECT_EQ(c.kanal->hata_metni(), "beklenmeyen durum");
  EXPECT_EQ(c.kanal->yanit_sayisi(), 1);

  // Passing false skips the session check, so the result depends on the database lock and
  // connection alone.
  auto sonra = korumali_vt_al(u_, false);
  ASSERT_FALSE(sonra.has_value());
  EXPECT_EQ(sonra.error(), KILIT_BOZUK);
  std::error_code e;
  std::filesystem::remove(dosya, e);
}

// ---- Tasks -------------------------------------------------------------------------

TEST_F(Dagitici, GorevHemenAlinirVeIsciIpliktenBirKezYanitlar) {
  auto c = sahte_cagri("esitle");
  ASSERT_TRUE(dagit(c.cagri));
  // Taken at once: the body is still waiting at the gate.
  EXPECT_FALSE(c.kanal->yanitlandi());
  kapiyi_ac();
  ASSERT_TRUE(c.kanal->bekle(BEKLEME));
  EXPECT_EQ(c.kanal->deger_json(), json({{"ok", true}}));
  EXPECT_NE(c.kanal->yanit_ipligi(), std::this_thread::get_id());
  // Leaves time for a wrong second answer to show up before the count is checked.
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(c.kanal->yanit_sayisi(), 1);
  // The task answered without going through the main thread's queue.
  EXPECT_EQ(kabuk_.bekleyen_ana_is(), 0u);
}

TEST_F(Dagitici, IkiGorevAyniAndaCalisir) {
  tablo_ = test_tablosu(kapida_bekleyen_govde);
  {
    std::lock_guard<std::mutex> k(kapi.m);
    // If the tasks ran one after the other, the first would wait alone until its timeout and the
    // test would fail.
    kapi.beklenen = 2;  // each body goes on only once both are inside
  }
  // Unlike `kesif`, `komut` is subject to the lock check, so the session must be open for its body
  // to run.
  u_.acik = true;
  auto a = sahte_cagri("komut", {{"ad", "tahsilat"}, {"veri", json::object()}, {"ozet", "x"}, {"bekle", true}});
  auto b = sahte_cagri("kesif", {{"kod", "1234"}});
  ASSERT_TRUE(dagit(a.cagri));
  ASSERT_TRUE(dagit(b.cagri));
  ASSERT_TRUE(a.kanal->bekle(BEKLEME));
  ASSERT_TRUE(b.kanal->bekle(BEKLEME));
  EXPECT_EQ(a.kanal->deger_json(), json({{"ok", true}}));
  EXPECT_EQ(b.kanal->deger_json(), json({{"ok", true}}));
  // Both threads were alive at the gate together, so their ids cannot be one id used twice.
  EXPECT_NE(a.kanal->yanit_ipligi(), b.kanal->yanit_ipligi());
}

TEST_F(Dagitici, GorevArgumanlariVeKilidiIsciIplikteDenetler) {
  u_.acik = false;
  auto eksik = sahte_cagri("komut", {{"ad", "tahsilat"}, {"veri", json::object()}, {"ozet", "x"}});
  auto kilitli =
      sahte_cagri("komut", {{"ad", "tahsilat"}, {"veri", json::object()}, {"ozet", "x"}, {"bekle", false}});
  // Both calls are taken although neither can succeed: the checks run on the worker thread, and
  // their failures arrive as answers.
  ASSERT_TRUE(dagit(eksik.cagri));
  ASSERT_TRUE(dagit(kilitli.cagri));
  ASSERT_TRUE(eksik.kanal->bekle(BEKLEME));
  ASSERT_TRUE(kilitli.kanal->bekle(BEKLEME));
  EXPECT_EQ(eksik.kanal->hata_metni(),
            "invalid args `bekle` for command `komut`: command komut missing required key bekle");
  EXPECT_NE(eksik.kanal->yanit_ipligi(), std::this_thread::get_id());
  EXPECT_EQ(kilitli.kanal->hata_metni(), OTURUM_KILITLI);
  // A body would run before its call is answered, so after both answers the count is final.
  EXPECT_EQ(govde_sayisi, 0);
}

// ---- Answer helpers -----------------------------------------------------------------

TEST(Yanit, DegerHataVeJsonaCevirme) {
  auto c = sahte_cagri("durum");
  yanit_gonder(c.cagri, json{{"ad", "Kaptan \xff"}});
  // Invalid UTF-8 is replaced, so the value is still sent.
  EXPECT_EQ(c.kanal->deger_json()["ad"], "Kaptan \xef\xbf\xbd");

  auto h = sahte_cagri("durum");
  yanit_gonder(h.cagri, hata("Oturum kilitli."));
  EXPECT_EQ(h.kanal->hata_metni(), "Oturum kilitli.");

  EXPECT_EQ(yaniti_json(Sonuc<void>{}).value(), json(nullptr));
  EXPECT_EQ(yaniti_json(Sonuc<std::string>("x")).value(), json("x"));
  EXPECT_EQ(yaniti_json(Sonuc<int>(hata("olmadı"))).error(), "olmadı");
  // The JSON library keeps object keys sorted, so `a` comes before `b` whatever the order given,
  // and a null member is written out.
  EXPECT_EQ(yanit_govdesi(json{{"b", 1}, {"a", nullptr}}).value(), R"({"a":null,"b":1})");
}

TEST(Yanit, NesneArgumani) {
  auto bos = sahte_cagri("dosya_yukle", {{"alanlar", json::object()}});
  EXPECT_EQ(nesne_argumani(bos.cagri, "alanlar").value(), JsonNesnesi{});
  auto dolu = sahte_cagri("komut", {{"veri", {{"tutar", 150}}}});
  EXPECT_EQ(nesne_argumani(dolu.cagri, "veri").value().at("tutar"), 150);
  // A key that is present but null is reported as a wrong type, not as a missing key.
  auto null = sahte_cagri("dosya_yukle", {{"alanlar", nullptr}});
  auto sonuc = nesne_argumani(null.cagri, "alanlar");
  ASSERT_FALSE(sonuc.has_value());
  EXPECT_TRUE(sonuc.error().starts_with("invalid args `alanlar` for command `dosya_yukle`: invalid type: "));
}

}  // namespace
}  // namespace dokvara
