// The welcome feeds against the fake central service and marina server over
// real HTTPS: which requests go where (the marina code, the https rule), the
// answer for each combination of feeds that answered, a hanging server, and
// the two requests running side by side.
#include "senk/karsilama.h"

#include <condition_variable>
#include <mutex>

#include <gtest/gtest.h>

#include "senk/senk_test_ortak.h"

namespace dokvara::senk {
namespace {

using namespace std::chrono_literals;
using deneme::SenkOrtami;
using nlohmann::json;
using test::GelenIstek;
using test::Hizmet;
using test::SahteYanit;

// Both servers serve the feed under this one path. The calls below pick the central service with
// Hizmet::merkez; without it they mean the marina server.
constexpr const char* YOL = "/api/v1/karsilama";

const json DOVIZ = {{"kurlar", {{{"kod", "USD"}, {"ad", "ABD Doları"}, {"alis", 32.1234}, {"satis", 32.2345}}}},
                    {"kaynak", "TCMB"},
                    {"tarih", "2026-05-04"}};
// The line break inside `metin` has to survive the trip through JSON, as payloads are compared
// whole.
const json DUYURULAR = {{{"id", 1}, {"tur", "bilgi"}, {"tarih", "2026-05-01"}, {"baslik", "B"}, {"metin", "a\nb"}}};
const json HAVA = {{"konum", "Bodrum"}, {"kod", 2}, {"sicaklik", 21.4}};

// The fake's feeds set to the values above, the marina's name "Örnek Marina".
void beslemeleri_kur(SenkOrtami& o) {
  // The marina's name is repeated as a literal in cevap, so the two places have to change
  // together.
  o.marina->ayarla([](test::SunucuAyarlari& a) {
    a.doviz = DOVIZ;
    a.duyurular = DUYURULAR;
    a.hava = HAVA;
    a.marina["tam_ad"] = "Örnek Marina";
  });
}

// The answer expected when the feeds hold the values of beslemeleri_kur. Each payload follows the
// flag of its own feed: cevap(true, true, false) has DOVIZ and DUYURULAR, but null for `hava` and
// `marina`.
json cevap(bool bagli, bool merkez_ok, bool marina_ok) {
  return {{"bagli", bagli},
          {"merkez_ok", merkez_ok},
          {"marina_ok", marina_ok},
          {"doviz", merkez_ok ? DOVIZ : json()},
          {"duyurular", merkez_ok ? DUYURULAR : json()},
          {"hava", marina_ok ? HAVA : json()},
          {"marina", marina_ok ? json("Örnek Marina") : json()}};
}

// A feed counts as answered only with both a 2xx status and a JSON body. The 503 row carries valid
// JSON and still fails on its status; the 204 row has a good status but an empty body; the
// marina's HTML arrives with 200 and fails on its body.
TEST(Karsilama, RequestsAndAnswerForEachSetting) {
  struct Durum {
    std::string ad;
    std::function<void(SenkOrtami&)> hazirla;
    json beklenen;
    std::string merkez_sorgusu;  // empty: no central request arrived
    bool marina_istegi;
  };
  // Without a usable code the `kod` parameter is left out, not sent empty.
  const std::string KODSUZ = "hedef=masaustu";
  // Each row changes a fresh environment whose stored `base` already leads to the fake marina, as
  // the row that changes nothing shows. The code is sent only when it is a JSON string of four
  // digits: the number 1234, "48210" and "48a1" all give the plain query, and both feeds are still
  // asked.
  const std::vector<Durum> durumlar = {
      {"enrolled, four-digit code",
       [](SenkOrtami& o) { o.ayar("marina", R"({"kod":"4821","kisa_ad":"Örnek"})"); },
       cevap(true, true, true), "hedef=masaustu&kod=4821", true},
      {"no marina setting", [](SenkOrtami&) {}, cevap(true, true, true), KODSUZ, true},
      {"code as a number", [](SenkOrtami& o) { o.ayar("marina", R"({"kod":1234})"); }, cevap(true, true, true),
       KODSUZ, true},
      {"code of five digits", [](SenkOrtami& o) { o.ayar("marina", R"({"kod":"48210"})"); },
       cevap(true, true, true), KODSUZ, true},
      {"code with a letter", [](SenkOrtami& o) { o.ayar("marina", R"({"kod":"48a1"})"); },
       cevap(true, true, true), KODSUZ, true},
      {"marina setting not JSON", [](SenkOrtami& o) { o.ayar("marina", "4821"); }, cevap(true, true, true),
       KODSUZ, true},
      {"base over http", [](SenkOrtami& o) { o.ayar("base", "http://127.0.0.1:9"); }, cevap(true, true, false),
       KODSUZ, false},
      {"not enrolled", [](SenkOrtami& o) { o.vt.sql("DELETE FROM ayar"); }, cevap(false, true, false), KODSUZ,
       false},
      {"no database: as not enrolled",
       [](SenkOrtami& o) {
         // A valid code is stored first, so a query without it shows that the settings really
         // could not be read.
         o.ayar("marina", R"({"kod":"4821"})");
         // The holder lives only for this statement, so the lock is free again when karsilama
         // takes it and finds no database behind it.
         if (auto t = o.vt.u.vt.al()) (**t).reset();
       },
       cevap(false, true, false), KODSUZ, false},
      {"broken lock: as not enrolled",
       [](SenkOrtami& o) {
         // Stored before the lock is broken, for the same reason as above: the code exists, yet
         // must not appear in the query.
         o.ayar("marina", R"({"kod":"4821"})");
         o.vt.u.vt.test_icin_kir();
       },
       cevap(false, true, false), KODSUZ, false},
      {"central answers 503",
       [](SenkOrtami& o) { o.marina->yanit_sirala(Hizmet::merkez, YOL, SahteYanit::json_ile(503, DOVIZ)); },
       cevap(true, false, true), KODSUZ, true},
      {"central answers 204",
       [](SenkOrtami& o) { o.marina->yanit_sirala(Hizmet::merkez, YOL, SahteYanit::ham(204, "")); },
       cevap(true, false, true), KODSUZ, true},
      {"marina answers HTML",
       [](SenkOrtami& o) { o.marina->yanit_sirala(YOL, SahteYanit::ham(200, "<html>bakım</html>")); },
       cevap(true, true, false), KODSUZ, true},
      {"marina redirects",
       [](SenkOrtami& o) {
         // The redirect leads back to the same feed, which would answer normally once this queued
         // reply is used up. A client that followed it would make marina_ok true and leave two
         // marina requests; the row expects false and one.
         SahteYanit y = SahteYanit::json_ile(302, HAVA);
         y.basliklar = {{"Location", o.marina->adres() + YOL}};
         o.marina->yanit_sirala(YOL, y);
       },
       cevap(true, true, false), KODSUZ, true},
  };
  for (const Durum& d : durumlar) {
    // A new environment per row keeps queued replies, settings and the request log of one row out
    // of the next.
    SenkOrtami o;
    beslemeleri_kur(o);
    d.hazirla(o);
    const json yanit = karsilama(*o.vt.u.istemci, o.vt.u, o.marina->merkez_adresi());
    EXPECT_EQ(yanit, d.beklenen) << d.ad;

    const auto merkez = o.marina->istekler(YOL, Hizmet::merkez);
    // The central service is asked once in every row, also without a database. An assertion,
    // because merkez[0] is read next.
    ASSERT_EQ(merkez.size(), 1u) << d.ad;
    EXPECT_EQ(merkez[0].yontem, "GET") << d.ad;
    EXPECT_EQ(merkez[0].sorgu, d.merkez_sorgusu) << d.ad;
    const auto marina = o.marina->istekler(YOL);
    ASSERT_EQ(marina.size(), d.marina_istegi ? 1u : 0u) << d.ad;
    std::vector<GelenIstek> hepsi = merkez;
    hepsi.insert(hepsi.end(), marina.begin(), marina.end());
    for (const GelenIstek& i : hepsi) {
      EXPECT_EQ(i.baslik("Accept"), "application/json") << d.ad;
      EXPECT_FALSE(i.baslik_var("Authorization")) << d.ad;
    }
    // Nothing else was asked of either server (no token request, no retry).
    EXPECT_EQ(o.marina->istekler().size(), hepsi.size()) << d.ad;
  }
}

TEST(Karsilama, AFeedThatIsNoObjectAnswersWithNullFields) {
  SenkOrtami o;
  beslemeleri_kur(o);
  // An array is readable JSON, so merkez_ok is true although no field can be taken from it.
  o.marina->yanit_sirala(Hizmet::merkez, YOL, SahteYanit::json_ile(200, json::array({1, 2})));
  // `hava` is present but null and `marina` is missing: both read as null in the answer.
  o.marina->yanit_sirala(YOL, SahteYanit::json_ile(200, {{"hava", nullptr}}));
  const json yanit = karsilama(*o.vt.u.istemci, o.vt.u, o.marina->merkez_adresi());
  EXPECT_EQ(yanit, (json{{"bagli", true},
                         {"merkez_ok", true},
                         {"marina_ok", true},
                         {"doviz", nullptr},
                         {"duyurular", nullptr},
                         {"hava", nullptr},
                         {"marina", nullptr}}));
}

// A feed of a hundred thousand nested lists (about 200 KB) is unreadable,
// like a body that is not JSON, and never reaches the page.
TEST(Karsilama, ADeeplyNestedFeedIsUnreadable) {
  SenkOrtami o;
  beslemeleri_kur(o);
  const std::string derin = std::string(100000, '[') + std::string(100000, ']');
  o.marina->yanit_sirala(Hizmet::merkez, YOL, SahteYanit::ham(200, derin, "application/json"));
  // Here the nesting sits inside an otherwise good object. The whole body is refused, so marina_ok
  // is false too, not just `hava` null.
  o.marina->yanit_sirala(YOL, SahteYanit::ham(200, R"({"hava":)" + derin + "}", "application/json"));
  const json yanit = karsilama(*o.vt.u.istemci, o.vt.u, o.marina->merkez_adresi());
  for (const char* alan : {"doviz", "duyurular", "hava", "marina"}) EXPECT_TRUE(yanit[alan].is_null()) << alan;
  EXPECT_EQ(yanit["merkez_ok"], false);
  EXPECT_EQ(yanit["marina_ok"], false);
}

TEST(Karsilama, NothingReachableGivesFalseFlagsAndNullFields) {
  SenkOrtami o;
  o.marina->durdur();
  const json yanit = karsilama(*o.vt.u.istemci, o.vt.u, "https://127.0.0.1:1");
  // `bagli` stays true because `base` is still stored: it says that a server is known, not that it
  // can be reached.
  EXPECT_EQ(yanit, cevap(true, false, false));
}

TEST(Karsilama, AHangingServerCostsOnlyItsOwnFeed) {
  SenkOrtami o;
  beslemeleri_kur(o);
  // The reply takes 5 s against the 400 ms given below, so the marina request runs out of time.
  // The central request has its own 400 ms and keeps its result.
  o.marina->yanit_sirala(YOL, SahteYanit::yavas(5s));
  const json yanit = karsilama(*o.vt.u.istemci, o.vt.u, o.marina->merkez_adresi(), 400ms);
  EXPECT_EQ(yanit, cevap(true, true, false));
}

TEST(Karsilama, TheTwoRequestsRunSideBySide) {
  SenkOrtami o;
  beslemeleri_kur(o);
  // Each feed's reply waits until the other request has arrived: asked one
  // after the other, the first would give up before the second was sent.
  std::mutex m;
  std::condition_variable cv;
  int gelen = 0;
  bool ikisi_birden = true;
  o.marina->yanit_kurali_koy([&](const GelenIstek& g) -> std::optional<SahteYanit> {
    // Other paths are not counted, so `gelen` reaches 2 only through the two feed requests.
    if (g.yol != YOL) return std::nullopt;
    std::unique_lock<std::mutex> k(m);
    ++gelen;
    cv.notify_all();
    // The wait releases `m`, which lets the second request in to raise `gelen` to 2 and wake the
    // first. The 3 s must stay below the 4 s given to karsilama, so that a missing partner is
    // recorded here before the client gives up.
    if (!cv.wait_for(k, 3s, [&] { return gelen == 2; })) ikisi_birden = false;
    // No reply of its own: the fake then sends its normal feed, which the last check needs.
    return std::nullopt;
  });
  const json yanit = karsilama(*o.vt.u.istemci, o.vt.u, o.marina->merkez_adresi(), 4s);
  EXPECT_TRUE(ikisi_birden);
  EXPECT_EQ(yanit, cevap(true, true, true));
}

TEST(Karsilama, TheCommandUsesTheConfiguredCentralService) {
  SenkOrtami o;
  beslemeleri_kur(o);
  ::setenv("DOKVARA_MERKEZ_ADRESI", o.marina->merkez_adresi().c_str(), 1);
  const json yok;
  Argumanlar bos("karsilama", yok);
  KomutOrtami ortam{o.kabuk, o.vt.u, bos};
  // The body asks merkez_adresi() for the central service, so the variable has to be set by now.
  // It is removed before the assertions, since a failing ASSERT_TRUE leaves the test and would
  // keep it set for later tests in this process.
  auto yanit = karsilama_govdesi(ortam);
  ::unsetenv("DOKVARA_MERKEZ_ADRESI");
  ASSERT_TRUE(yanit) << yanit.error();
  EXPECT_EQ(*yanit, cevap(true, true, true));
}

}  // namespace
}  // namespace dokvara::senk
