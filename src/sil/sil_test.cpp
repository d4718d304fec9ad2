// Deletion with the PIN against the fake marina over real HTTPS and a real
// encrypted store: the checks before anything is sent, the one sync cycle
// after an accepted deletion, the choice of the error text for every kind of
// refusal, the 403 side effect, and the PIN kept out of everything but the
// request body.
#include "sil/sil.h"

#include <gtest/gtest.h>

#include "lib/kayit_komutlari.h"
#include "senk/dogrudan_istek.h"
#include "senk/esitleme.h"
#include "senk/senk_test_ortak.h"

namespace dokvara::sil {
namespace {

using namespace std::chrono_literals;
using senk::deneme::SenkOrtami;
using nlohmann::json;
using test::SahteYanit;

constexpr const char* SIL = "/api/sync/sil";

// A member on the server, pulled into the local copy by one cycle.
std::string uye_hazirla(SenkOrtami& o) {
  json uye = o.marina->kayit_ekle("members", {{"first_name", "Deniz"}, {"last_name", "Kaya"}});
  senk::esitleme_turu(o.kabuk, o.vt.u, false);
  const std::string uuid = uye["uuid"].get<std::string>();
  // Shows that the record did arrive, so that a later count of 0 cannot pass merely because it was
  // never pulled.
  EXPECT_EQ(o.vt.sayi("SELECT count(*) FROM kayit WHERE uuid = '" + uuid + "'"), 1);
  // Forgets the requests of the preparing cycle, so that the first request a test sees afterwards
  // is its own.
  o.marina->istekleri_temizle();
  return uuid;
}

bool durum_olayi_var(const SenkOrtami& o) {
  for (const auto& ad : o.olay_adlari())
    if (ad == "durum") return true;
  return false;
}

// No reply is queued for the deletion, so the fake marina handles it itself and the record goes
// there first; the local copy loses it only through the cycle that follows.
TEST(KayitSil, AnAcceptedDeletionRunsOneCycleThatRemovesTheLocalRecord) {
  SenkOrtami o;
  const std::string uuid = uye_hazirla(o);

  // U+3000 takes three bytes in UTF-8; trimming ASCII blanks alone would leave it in the body.
  auto sonuc = kayit_sil(o.kabuk, o.vt.u, "uye", uuid, " \t1234\u3000");
  ASSERT_TRUE(sonuc) << sonuc.error();
  EXPECT_EQ(*sonuc, json({{"ok", true}, {"mesaj", "Üye silindi."}}));

  auto istekler = o.marina->istekler(SIL);
  ASSERT_EQ(istekler.size(), 1u);
  // The body with sorted keys and the PIN trimmed (Unicode blanks included).
  EXPECT_EQ(istekler[0].govde, R"({"kayit":")" + uuid + R"(","pin":"1234","tur":"uye"})");
  EXPECT_EQ(istekler[0].baslik("Authorization"), "Bearer " + o.cihaz.anahtar);
  EXPECT_EQ(istekler[0].baslik("Accept"), "application/json");
  EXPECT_EQ(istekler[0].baslik("Content-Type"), "application/json");
  // The order matters: the deletion comes first, and the cycle begins only after its reply. Of the
  // cycle just the first request is fixed by name; the lower bound of three says that it went on
  // beyond that one.
  const auto yollar = o.istek_yollari();
  ASSERT_GE(yollar.size(), 3u);
  EXPECT_EQ(yollar[0], "sil");
  EXPECT_EQ(yollar[1], "nabiz");
  EXPECT_EQ(o.vt.sayi("SELECT count(*) FROM kayit WHERE uuid = '" + uuid + "'"), 0);
  EXPECT_TRUE(durum_olayi_var(o));
}

// Each row gets an environment of its own with one queued reply, so no setting, event or request
// of one row can reach the next.
TEST(KayitSil, EveryRefusalGetsItsTextAndOnly403SwitchesDeletionOff) {
  struct Durum {
    std::string ad;
    SahteYanit yanit;
    std::string metin;
    bool yetki_kapanir;
  };
  // An object of nlohmann::json keeps its keys sorted. In the row with b written before a, the
  // search therefore starts at a and takes its first text, a2, not b1. Where a holds only 1 and
  // null, it passes on to b and takes b1. A `message` is never chosen, while `hata` wins over both
  // `errors` and the status's text.
  const std::vector<Durum> durumlar = {
      {"403 with hata", SahteYanit::json_ile(403, {{"hata", "x"}}), "x", true},
      {"403 with message only", SahteYanit::json_ile(403, {{"message", "m"}}), SILME_YETKISI_YOK, true},
      {"403 html", SahteYanit::ham(403, "<p>yasak</p>"), SILME_YETKISI_YOK, true},
      {"422 errors, first key first",
       SahteYanit::json_ile(422, {{"errors", {{"b", {"b1"}}, {"a", {"a2", "a3"}}}}}), "a2", false},
      {"422 errors member a text", SahteYanit::json_ile(422, {{"errors", {{"a", "s"}}}}), "s", false},
      {"422 errors list without texts",
       SahteYanit::json_ile(422, {{"errors", {{"a", {1, nullptr}}, {"b", {"b1"}}}}}), "b1", false},
      {"422 empty errors", SahteYanit::json_ile(422, {{"errors", json::object()}}), "Sunucu hatası (422).", false},
      {"422 hata before errors", SahteYanit::json_ile(422, {{"hata", "h"}, {"errors", {{"a", {"e"}}}}}), "h",
       false},
      {"422 message is not used", SahteYanit::json_ile(422, {{"message", "m"}}), "Sunucu hatası (422).", false},
      {"401 withdrawn", SahteYanit::json_ile(401, {{"kod", "cihaz_iptal"}}), senk::ERISIM_YOK, false},
      {"404", SahteYanit::ham(404, ""), senk::SURUM_TANINMIYOR, false},
      {"500 html", SahteYanit::ham(500, "<h1>Sunucu çöktü 1234</h1>"), "Sunucu hatası (500).", false},
      {"connection closed without a reply", SahteYanit::bos_kapat(), SILME_BAGLANTI_YOK, false},
  };
  for (const Durum& d : durumlar) {
    SenkOrtami o(1500ms);
    // Starts at 1, so that both the switch to 0 and its absence can be seen afterwards.
    o.ayar("silebilir", "1");
    // Written straight into the local store under the uuid that the request names, so a refusal
    // that still removed something locally would show in the count below.
    o.vt.sunucu_kaydi("members", "u1", 1, R"({"first_name":"Ali"})");
    o.marina->yanit_sirala(SIL, d.yanit);

    auto sonuc = kayit_sil(o.kabuk, o.vt.u, "borc", "u1", "1234");
    ASSERT_FALSE(sonuc) << d.ad;
    EXPECT_EQ(sonuc.error(), d.metin) << d.ad;
    EXPECT_EQ(o.ayar_oku("silebilir"), d.yetki_kapanir ? "0" : "1") << d.ad;
    EXPECT_EQ(durum_olayi_var(o), d.yetki_kapanir) << d.ad;
    // A refusal runs no cycle, wipes nothing and leaves the program unlocked.
    EXPECT_EQ(o.istek_yollari(), std::vector<std::string>{"sil"}) << d.ad;
    EXPECT_EQ(o.vt.sayi("SELECT count(*) FROM kayit"), 1) << d.ad;
    // The 401 row is the telling one: even with `cihaz_iptal` in the reply, a refused deletion
    // leaves the records in place and the program open.
    EXPECT_TRUE(o.vt.u.acik.load()) << d.ad;
  }
}

// The status alone decides about success. HTML under 200 and an empty body under 204 both give a
// null value, not an error.
TEST(KayitSil, ASuccessWhoseBodyIsNotJsonAnswersNull) {
  for (const SahteYanit& y : {SahteYanit::ham(200, "<html>tamam</html>"), SahteYanit::ham(204, "")}) {
    SenkOrtami o;
    o.marina->yanit_sirala(SIL, y);
    auto sonuc = kayit_sil(o.kabuk, o.vt.u, "makbuz", "u1", "1234");
    ASSERT_TRUE(sonuc) << sonuc.error();
    EXPECT_TRUE(sonuc->is_null());
  }
}

// The locked row also has a wrong kind and an empty PIN, so its text proves that the lock is
// looked at before either of them.
TEST(KayitSil, ChecksComeBeforeAnythingIsSent) {
  struct Durum {
    std::string ad, tur, pin;
    std::function<void(SenkOrtami&)> hazirla;
    std::string metin;
  };
  // For the rows whose fault lies in the arguments; the others use `hazirla` to break one thing in
  // an otherwise ready environment.
  const auto hic = [](SenkOrtami&) {};
  const std::vector<Durum> durumlar = {
      {"kind in another case", "Uye", "1234", hic, GECERSIZ_ISLEM},
      {"a seventh kind", "evrak", "1234", hic, GECERSIZ_ISLEM},
      {"kind with a blank", "uye ", "1234", hic, GECERSIZ_ISLEM},
      {"empty PIN", "uye", "", hic, PIN_GIRIN},
      {"PIN of blanks", "uye", " \t\n\u00a0 ", hic, PIN_GIRIN},
      {"locked, before the kind", "Uye", "", [](SenkOrtami& o) { o.vt.u.acik.store(false); }, OTURUM_KILITLI},
      {"no database", "uye", "1234",
       [](SenkOrtami& o) {
         // The lock taken by `al` lives until the end of the if statement, so it is free again
         // when the deletion asks for the database.
         if (auto t = o.vt.u.vt.al()) (**t).reset();
       }, ETKIN_DEGIL},
      {"server down", "uye", "1234", [](SenkOrtami& o) { o.marina->durdur(); }, SILME_BAGLANTI_YOK},
      {"token with a line break", "uye", "1234", [](SenkOrtami& o) { o.ayar("anahtar", "a\r\nX-Ek: 1"); },
       SILME_BAGLANTI_YOK},
  };
  for (const Durum& d : durumlar) {
    SenkOrtami o(1500ms);
    d.hazirla(o);
    auto sonuc = kayit_sil(o.kabuk, o.vt.u, d.tur, "u1", d.pin);
    ASSERT_FALSE(sonuc) << d.ad;
    EXPECT_EQ(sonuc.error(), d.metin) << d.ad;
    // The row left out is the one whose server has been stopped. The token with a line break is
    // checked: it gets the no-connection text as well, yet nothing of it may reach the server.
    if (d.ad != "server down") {
      EXPECT_TRUE(o.marina->istekler().empty()) << d.ad;
    }
    // Not even a missing connection publishes a status, because no setting has changed.
    EXPECT_TRUE(o.olay_adlari().empty()) << d.ad;
  }
}

// The demo marina's wrong PIN is a 422 with its own text: the delete right
// stays on, and the PIN is nowhere but in the request.
TEST(KayitSil, AWrongPinIsReportedByTheServerAndNeverEchoed) {
  SenkOrtami o;
  o.ayar("silebilir", "1");
  const std::string uuid = uye_hazirla(o);
  // Searched for as a substring further down, so it has to be a text that the stored data does not
  // hold by chance.
  const std::string pin = "98765";

  json argumanlar = {{"tur", "uye"}, {"kayit", uuid}, {"pin", pin}};
  // Enters through the command body and not through `kayit_sil`, so that the reading of the
  // arguments is covered by the search for the PIN too.
  Argumanlar okuyucu("kayit_sil", argumanlar);
  KomutOrtami ortam{o.kabuk, o.vt.u, okuyucu};
  auto sonuc = kayit_sil_govdesi(ortam);
  ASSERT_FALSE(sonuc);
  EXPECT_EQ(sonuc.error(), "Silme PIN kodu hatalı.");
  EXPECT_EQ(o.ayar_oku("silebilir"), "1");
  EXPECT_EQ(o.vt.sayi("SELECT count(*) FROM kayit WHERE uuid = '" + uuid + "'"), 1);
  for (const auto& olay : o.kabuk.olaylar()) EXPECT_EQ(olay.json.find(pin), std::string::npos);
  for (const auto& satir : o.gunluk()) EXPECT_EQ(satir.find(pin), std::string::npos);
  EXPECT_EQ(o.vt.sayi("SELECT count(*) FROM ayar WHERE v LIKE '%" + pin + "%'"), 0);
  EXPECT_EQ(o.vt.sayi("SELECT count(*) FROM akis WHERE ozet LIKE '%" + pin + "%'"), 0);
  // Proves that the PIN did travel; without this, the empty searches above could come from a PIN
  // that was dropped on the way.
  EXPECT_EQ(o.marina->istekler(SIL).at(0).json_govde()["pin"], pin);
}

}  // namespace
}  // namespace dokvara::sil
