// The authenticated request against the fake marina over real HTTPS: the
// four outcomes and their texts, what goes on the wire, and kimlik_al.
#include "senk/senk_istek.h"

#include <gtest/gtest.h>

#include "senk/senk_test_ortak.h"

namespace dokvara::senk {
namespace {

using namespace std::chrono_literals;
using deneme::SenkOrtami;
using nlohmann::json;
using test::SahteYanit;

// Sends requests with the program's own HTTP client to a fake marina and compares two sides: the
// outcome that comes back and the request the server recorded. A test first queues a reply for the
// trial path, then makes the request that uses it up. The server keeps its record until it is
// cleared, so a test that counts requests in several rounds clears it between them. The credential
// tests make no request: they change the lock flag, the database and the settings table of the
// same environment and look at what is refused. The integer tests need none of this.
constexpr const char* DENEME_YOLU = "/api/sync/deneme";

// GoogleTest builds a new fixture for each test, so queued replies, recorded requests and changed
// settings do not carry over from one test to the next.
class SenkIstekTest : public ::testing::Test {
 protected:
  // Address, token and path are fixed here; a test that varies one of them calls senk_istek
  // itself. Without `govde` the request is a POST with no body at all, not one with an empty JSON
  // value.
  SenkSonucu istek(std::string_view yontem = "POST", std::optional<json> govde = std::nullopt) {
    return senk_istek(*o_.vt.u.istemci, o_.marina->adres(), o_.cihaz.anahtar, yontem, DENEME_YOLU, govde);
  }
  // The whole request may take 1500 ms. The slow reply further down takes 3000 ms and so misses
  // it; under the environment's default of 5000 ms it would still arrive.
  SenkOrtami o_{std::chrono::milliseconds(1500)};
};

// A reply whose status and headers arrive, and then the connection closes
// before the body.
SahteYanit kesik(int durum) {
  // The text must never show up. If the cut body were read after all, the 422 case would give
  // "gelmeyecek" instead of the status text, and the 200 case an object instead of null.
  SahteYanit y = SahteYanit::json_ile(durum, {{"hata", "gelmeyecek"}});
  y.kesinti = SahteYanit::Kesinti::isledikten_sonra;
  return y;
}

// What the user reads for each outcome: Yanit gives "" here.
std::string metin_of(const SenkSonucu& s) { return s ? std::string() : senk_hata_metni(s.error()); }

// Each row queues one reply and makes one request, so a row that left its reply unused would pass
// it on to the next.
TEST_F(SenkIstekTest, EachReplyIsClassifiedAndGivesItsText) {
  struct Durum {
    const char* ne;
    SahteYanit yanit;
    std::optional<SenkHataTuru> tur;  // nothing: Yanit
    std::string metin;
    // Null is also the expected value for an empty, non-JSON or cut body, so those rows leave it
    // out. Rows that expect an error never read it.
    json deger = nullptr;  // Yanit's value
  };
  // Neighbouring rows differ in one detail. "Unauthenticated." is a withdrawal, but without its
  // full stop the same 401 is a plain refusal; the match has to be exact because the sync cycle
  // answers a withdrawal by wiping the local data. With 409, a numeric `hata` is passed over and
  // `message` is not used either, since only 422 looks at it, which leaves "Sunucu hatası (409).".
  const Durum durumlar[] = {
      {"withdrawn by kod", SahteYanit::json_ile(401, {{"kod", "cihaz_iptal"}}), SenkHataTuru::Iptal, IPTAL_METNI},
      {"unauthorised by kod", SahteYanit::json_ile(401, {{"kod", "yetkisiz"}, {"hata", "h"}}), SenkHataTuru::Iptal,
       IPTAL_METNI},
      {"framework's message", SahteYanit::json_ile(401, {{"message", "Unauthenticated."}}), SenkHataTuru::Iptal,
       IPTAL_METNI},
      {"message without the full stop", SahteYanit::json_ile(401, {{"message", "Unauthenticated"}}),
       SenkHataTuru::Red, "Sunucu hatası (401)."},
      {"the framework's words are not the user's text", SahteYanit::json_ile(500, {{"message", "Server Error"}}),
       SenkHataTuru::Red, "Sunucu hatası (500)."},
      {"an expired token is no withdrawal and not shown raw", SahteYanit::json_ile(401, {{"message", "Token expired."}}),
       SenkHataTuru::Red, "Sunucu hatası (401)."},
      {"another kod", SahteYanit::json_ile(401, {{"kod", "baska"}}), SenkHataTuru::Red, "Sunucu hatası (401)."},
      {"kod of another type", SahteYanit::json_ile(401, {{"kod", 1}}), SenkHataTuru::Red, "Sunucu hatası (401)."},
      {"401 without JSON", SahteYanit::ham(401, "cihaz_iptal"), SenkHataTuru::Red, "Sunucu hatası (401)."},
      {"422 message", SahteYanit::json_ile(422, {{"message", "The given data was invalid."}}), SenkHataTuru::Red,
       EKSIK_BILGI_METNI},
      {"422 hata first", SahteYanit::json_ile(422, {{"hata", "Tutar hatalı."}, {"message", "m"}}),
       SenkHataTuru::Red, "Tutar hatalı."},
      {"422 errors only", SahteYanit::json_ile(422, {{"errors", {{"tutar", {"x"}}}}}), SenkHataTuru::Red,
       "Sunucu hatası (422)."},
      {"numeric hata counts as absent", SahteYanit::json_ile(409, {{"hata", 5}, {"message", "Çakıştı."}}),
       SenkHataTuru::Red, "Sunucu hatası (409)."},
      {"empty hata stays empty", SahteYanit::json_ile(400, {{"hata", ""}}), SenkHataTuru::Red, ""},
      {"HTML error page", SahteYanit::ham(500, "<html><body>Hata</body></html>"), SenkHataTuru::Red,
       "Sunucu hatası (500)."},
      {"JSON array", SahteYanit::json_ile(503, json::array({1})), SenkHataTuru::Red, "Sunucu hatası (503)."},
      {"no content", SahteYanit::ham(204, ""), std::nullopt, ""},
      {"empty 200", SahteYanit::ham(200, "", "application/json"), std::nullopt, ""},
      {"200 not JSON", SahteYanit::ham(200, "tamam"), std::nullopt, ""},
      {"200 JSON", SahteYanit::json_ile(201, {{"a", 1}}), std::nullopt, "", {{"a", 1}}},
      {"200 whose body is cut", kesik(200), std::nullopt, ""},
      {"422 whose body is cut", kesik(422), SenkHataTuru::Red, "Sunucu hatası (422)."},
  };
  for (const Durum& d : durumlar) {
    o_.marina->yanit_sirala(DENEME_YOLU, d.yanit);
    SenkSonucu s = istek();
    if (!d.tur) {
      ASSERT_TRUE(s.has_value()) << d.ne << ": " << metin_of(s);
      EXPECT_EQ(*s, d.deger) << d.ne;
      continue;
    }
    // Has to stop the test here: calling error() on a result that holds a value is undefined.
    ASSERT_FALSE(s.has_value()) << d.ne;
    EXPECT_EQ(s.error().tur, *d.tur) << d.ne;
    // Goes through senk_hata_metni, because an Iptal error carries an empty `metin` and its fixed
    // text is chosen only there.
    EXPECT_EQ(metin_of(s), d.metin) << d.ne;
  }
}

TEST_F(SenkIstekTest, ARedirectIsARefusalAndIsNotFollowed) {
  // A redirect to a page of the same server that would answer 200.
  SahteYanit y = SahteYanit::ham(302, "");
  y.basliklar = {{"Location", o_.marina->adres() + "/api/sync/ayarlar"}};
  o_.marina->yanit_sirala(DENEME_YOLU, y);
  SenkSonucu s = istek();
  ASSERT_FALSE(s.has_value());
  EXPECT_EQ(s.error().tur, SenkHataTuru::Red);
  EXPECT_EQ(senk_hata_metni(s.error()), "Sunucu hatası (302).");
  // The refusal text alone would not rule out a further request. Counting over all paths does: a
  // followed redirect would be recorded as a second one.
  EXPECT_EQ(o_.marina->istekler().size(), 1u);
}

TEST_F(SenkIstekTest, NoAnswerIsNoConnection) {
  const std::string adres = o_.marina->adres();
  struct Durum {
    const char* ne;
    std::string base;
    std::string anahtar;
    std::optional<SahteYanit> yanit;
    // Tells the two kinds of failure apart: 0 when the request is refused before anything is sent,
    // 1 when it reached the server and only the answer was missing.
    std::size_t istek_sayisi;
  };
  const Durum durumlar[] = {
      {"slower than the time-out", adres, o_.cihaz.anahtar, SahteYanit::yavas(3000ms), 1},
      {"empty address", "", o_.cihaz.anahtar, std::nullopt, 0},
      {"not an address", "marina yok", o_.cihaz.anahtar, std::nullopt, 0},
      {"token that would add a header", adres, "abc\r\nX-Ek: 1", std::nullopt, 0},
  };
  for (const Durum& d : durumlar) {
    // Makes the count below that of this row alone.
    o_.marina->istekleri_temizle();
    // Queued only where the request gets through; for the other rows the reply would stay in the
    // queue and be served to a later request.
    if (d.yanit) o_.marina->yanit_sirala(DENEME_YOLU, *d.yanit);
    SenkSonucu s = senk_istek(*o_.vt.u.istemci, d.base, d.anahtar, "POST", DENEME_YOLU);
    ASSERT_FALSE(s.has_value()) << d.ne;
    EXPECT_EQ(s.error().tur, SenkHataTuru::BaglantiYok) << d.ne;
    EXPECT_EQ(senk_hata_metni(s.error()), BAGLANTI_YOK_METNI) << d.ne;
    EXPECT_EQ(o_.marina->istekler().size(), d.istek_sayisi) << d.ne;
  }

  // Closed without a byte: libcurl may try once more on a new connection,
  // which is closed the same way.
  o_.marina->yanit_sirala(DENEME_YOLU, SahteYanit::bos_kapat(), 2);
  SenkSonucu kapali = istek();
  ASSERT_FALSE(kapali.has_value());
  EXPECT_EQ(kapali.error().tur, SenkHataTuru::BaglantiYok);

  // Comes last, because no request after it can be served.
  o_.marina->durdur();
  SenkSonucu s = istek();
  ASSERT_FALSE(s.has_value());
  EXPECT_EQ(s.error().tur, SenkHataTuru::BaglantiYok);
}

TEST_F(SenkIstekTest, SendsTheTokenTheJsonHeadersAndACompactSortedBody) {
  o_.marina->yanit_sirala(DENEME_YOLU, SahteYanit::json_ile(200, {}), 4);
  // The keys are deliberately out of order. nlohmann::json keeps an object's keys sorted, so the
  // body goes out as ad, bekleyen, zaman, with the Turkish letters as UTF-8 and not as escapes.
  const json govde = {{"zaman", "2026-05-04T06:15:30.123Z"}, {"bekleyen", 2}, {"ad", "Şükrü"}};
  ASSERT_TRUE(istek("POST", govde).has_value());
  ASSERT_TRUE(istek("GET").has_value());
  ASSERT_TRUE(istek("POST").has_value());  // a POST without a body
  ASSERT_TRUE(istek("get").has_value());   // only "GET" selects GET

  auto istekler = o_.marina->istekler(DENEME_YOLU);
  // Guards the indexes 0 to 3 below, which rely on the requests being recorded in the order they
  // were sent.
  ASSERT_EQ(istekler.size(), 4u);
  for (const auto& i : istekler) {
    EXPECT_EQ(i.baslik("Authorization"), "Bearer " + o_.cihaz.anahtar);
    EXPECT_EQ(i.baslik("Accept"), "application/json");
    EXPECT_EQ(i.baslik("User-Agent"), "Dokvara-Masaustu/1.0.10");
    // libcurl can add "Expect: 100-continue" to a request with a body on its own account, so its
    // absence has to be checked.
    EXPECT_FALSE(i.baslik_var("Expect"));
  }
  EXPECT_EQ(istekler[0].yontem, "POST");
  EXPECT_EQ(istekler[0].govde, R"({"ad":"Şükrü","bekleyen":2,"zaman":"2026-05-04T06:15:30.123Z"})");
  EXPECT_EQ(istekler[0].baslik("Content-Type"), "application/json");
  EXPECT_EQ(istekler[1].yontem, "GET");
  EXPECT_FALSE(istekler[1].baslik_var("Content-Type"));
  EXPECT_EQ(istekler[2].yontem, "POST");
  EXPECT_EQ(istekler[2].govde, "");
  // For a POST libcurl's own default is the form content type, which would misdescribe a request
  // that has no body.
  EXPECT_FALSE(istekler[2].baslik_var("Content-Type"));
  EXPECT_EQ(istekler[3].yontem, "POST");

  // The address is the base followed by the path, query and all; an empty
  // token still goes as "Bearer ".
  o_.marina->istekleri_temizle();
  SenkSonucu s = senk_istek(*o_.vt.u.istemci, o_.marina->adres(), "", "GET",
                            "/api/sync/degisiklikler?sonra=12&limit=1000");
  ASSERT_FALSE(s.has_value());
  EXPECT_EQ(s.error().tur, SenkHataTuru::Iptal);  // the server does not know an empty token
  auto son = o_.marina->istekler().at(0);
  EXPECT_EQ(son.yol, "/api/sync/degisiklikler");
  EXPECT_EQ(son.sorgu, "sonra=12&limit=1000");
  // Compares only the start, because the space after "Bearer" is trailing white space here and
  // HTTP parsing may drop it.
  EXPECT_EQ(son.baslik("Authorization").rfind("Bearer", 0), 0u);
}

TEST_F(SenkIstekTest, KimlikAlChecksTheLockFirstThenTheDatabase) {
  // Shows that the credentials are good at the start, so each refusal below comes from the state
  // changed just before it.
  auto k = kimlik_al(o_.vt.u);
  ASSERT_TRUE(k.has_value()) << k.error();
  EXPECT_EQ(k->base, o_.marina->adres());
  EXPECT_EQ(k->anahtar, o_.cihaz.anahtar);

  // Locked answers first, also with no database at all.
  o_.vt.u.acik.store(false);
  // The guard lives only as long as this `if`, so the store's lock is free again when kimlik_al
  // asks for it.
  if (auto t = o_.vt.u.vt.al()) (**t).reset();
  EXPECT_EQ(kimlik_al(o_.vt.u).error(), OTURUM_KILITLI);
  o_.vt.u.acik.store(true);
  EXPECT_EQ(kimlik_al(o_.vt.u).error(), ETKIN_DEGIL);
  // The database is still absent at this point, so the answer also shows that a broken lock is
  // reported ahead of a missing database.
  o_.vt.u.vt.test_icin_kir();
  EXPECT_EQ(kimlik_al(o_.vt.u).error(), KILIT_BOZUK);
}

// Never an empty token or address: a request without a token is answered
// 401, which the sync cycle would take for this computer's withdrawal. A read
// that fails is the database's text, not "not enrolled".
TEST_F(SenkIstekTest, KimlikAlRefusesMissingEmptyOrUnreadableCredentials) {
  struct Durum {
    const char* ne;
    const char* sql;
    std::string hata;
  };
  // A token can be missing in three ways: no row, an empty text or NULL. All must give the same
  // answer. The last two rows make the read itself fail, and there SQLite's own text has to come
  // through.
  const Durum durumlar[] = {
      {"no token", "DELETE FROM ayar WHERE k = 'anahtar'", ETKIN_DEGIL},
      {"empty token", "UPDATE ayar SET v = '' WHERE k = 'anahtar'", ETKIN_DEGIL},
      {"NULL token", "UPDATE ayar SET v = NULL WHERE k = 'anahtar'", ETKIN_DEGIL},
      {"no address", "DELETE FROM ayar WHERE k = 'base'", ETKIN_DEGIL},
      {"empty address", "UPDATE ayar SET v = '' WHERE k = 'base'", ETKIN_DEGIL},
      {"unreadable token", deneme::ANAHTAR_OKUNAMAZ, "integer overflow"},
      {"unreadable settings", "ALTER TABLE ayar RENAME TO ayar_okunamaz", "no such table: ayar"},
  };
  for (const Durum& d : durumlar) {
    // Each case in a transaction of its own, rolled back afterwards.
    o_.vt.sql(std::string("BEGIN; ") + d.sql);
    auto k = kimlik_al(o_.vt.u);
    // Rolled back before the assertions, since a failing ASSERT leaves the test at once and would
    // leave the transaction open. SQLite undoes the renamed table and the view as well.
    o_.vt.sql("ROLLBACK");
    ASSERT_FALSE(k.has_value()) << d.ne;
    EXPECT_EQ(k.error(), d.hata) << d.ne;
  }
  // The rollbacks brought the credentials back, so no row was refused because of an earlier one.
  EXPECT_TRUE(kimlik_al(o_.vt.u).has_value());
}

// Values built in code and values parsed from text are both used, because nlohmann::json stores
// json(12) as signed but a parsed non-negative integer as unsigned.
TEST(TamsayiAl, AcceptsOnlyIntegersThatFitSigned64Bits) {
  EXPECT_EQ(tamsayi_al(json(12)), 12);
  EXPECT_EQ(tamsayi_al(json(-3)), -3);
  EXPECT_EQ(tamsayi_al(json::parse("9223372036854775807")), INT64_MAX);
  // One above INT64_MAX still fits the unsigned type, so it is a valid JSON integer; a plain
  // conversion to int64_t would turn it negative.
  EXPECT_EQ(tamsayi_al(json::parse("9223372036854775808")), std::nullopt);
  EXPECT_EQ(tamsayi_al(json::parse("12.5")), std::nullopt);
  EXPECT_EQ(tamsayi_al(json::parse("1.0")), std::nullopt);
  EXPECT_EQ(tamsayi_al(json("12")), std::nullopt);
  EXPECT_EQ(tamsayi_al(json(true)), std::nullopt);
}

}  // namespace
}  // namespace dokvara::senk
