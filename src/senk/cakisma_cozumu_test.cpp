// Conflict resolution on a real encrypted store: which choices write a value
// back and in what form, what stays when the write-back is refused, bad ids
// and choices, and a conflict born of a real push to the fake marina whose
// chosen value reaches the server with the next cycle.
#include "senk/cakisma_cozumu.h"

#include <gtest/gtest.h>

#include "lib/dagitici.h"
#include "lib/kayit_komutlari.h"
#include "lib/kayit_test_ortak.h"
#include "lib/saat.h"
#include "platform/sahte/sahte_kabuk.h"
#include "senk/esitleme.h"
#include "senk/senk_istek.h"
#include "senk/senk_test_ortak.h"
#include "test/sahte_sunucu/demo_denetimi.h"

namespace dokvara::senk {
namespace {

using nlohmann::json;
using Satirlar = std::vector<std::string>;

void ayarla(::dokvara::deneme::VtOrtami& o, const std::string& k, const std::string& v) {
  o.ile([&](vt::Baglanti& b) { ASSERT_TRUE(ayar_yaz(b, k, v)); });
}

// An unlocked computer whose last exchange was just now, that may write the
// members' phone and name, with one server-backed member.
class CakismaCozumu : public ::testing::Test {
 public:
  CakismaCozumu() {
    o_.u.acik = true;
    ayarla(o_, "anahtar", "belirtec");
    ayarla(o_, "son_eslesme", yerel_simdi());
    ayarla(o_, "yazilir", R"({"members":["first_name","phone"]})");
    o_.sunucu_kaydi("members", "u1", 1, R"({"first_name":"Ali","phone":"111"})");
  }

  // A conflict row; answers its id.
  int64_t cakisma(const std::string& alan, std::optional<std::string> cihaz, std::optional<std::string> sunucu,
                  const std::string& kazanan, std::optional<std::string> ozet = "Üye · Ali") {
    return o_.ile([&](vt::Baglanti& b) {
      auto d = b.hazirla(
          "INSERT INTO cakisma (zaman, tablo, uuid, alan, cihaz_degeri, sunucu_degeri, kazanan, ozet) "
          "VALUES ('z', 'members', 'u1', ?1, ?2, ?3, ?4, ?5)");
      EXPECT_TRUE(d && d->bagla(1, alan) && d->bagla(2, cihaz) && d->bagla(3, sunucu) && d->bagla(4, kazanan) &&
                  d->bagla(5, ozet) && d->calistir());
      return b.son_satir_no();
    });
  }

  bool cozuldu(int64_t id) { return o_.sayi("SELECT cozuldu FROM cakisma WHERE id = " + std::to_string(id)) == 1; }

  // The queued operations as "tur|alanlar|ozet".
  Satirlar kuyruk() {
    return o_.ile([](vt::Baglanti& b) {
      Satirlar s;
      auto d = b.hazirla("SELECT tur, alanlar, ozet FROM giden ORDER BY sira");
      while (d && d->adim().value_or(false))
        s.push_back(d->metin(0)->value_or("") + "|" + d->metin(1)->value_or("") + "|" + d->metin(2)->value_or(""));
      return s;
    });
  }

  Satirlar olaylar() const {
    Satirlar adlar;
    const auto hepsi = kabuk_.olaylar();
    for (std::size_t i = olay_basi_; i < hepsi.size(); ++i) adlar.push_back(hepsi[i].ad);
    return adlar;
  }

  ::dokvara::deneme::VtOrtami o_;
  platform::SahteKabuk kabuk_;
  std::size_t olay_basi_ = 0;  // events before this index belong to the set-up
};

// The winner × the choice: only the side that does not stand is written
// back, as the column's text, under the conflict's summary.
TEST_F(CakismaCozumu, OnlyTheValueThatDidNotWinIsWrittenBack) {
  struct Vaka {
    std::string kazanan, secim;
    Satirlar kuyruk;
    Satirlar olaylar;
  };
  const Satirlar yalniz_durum = {"durum"};
  const Satirlar yazildi = {"veri", "durum"};
  const Vaka vakalar[] = {
      {"sunucu", "sunucu", {}, yalniz_durum},
      {"cihaz", "cihaz", {}, yalniz_durum},
      {"sunucu", "tamam", {}, yalniz_durum},
      {"cihaz", "tamam", {}, yalniz_durum},
      {"sunucu", "cihaz", {R"(guncelle|{"phone":"222"}|Çakışma çözümü · Üye · Ali)"}, yazildi},
      {"cihaz", "sunucu", {R"(guncelle|{"phone":"333"}|Çakışma çözümü · Üye · Ali)"}, yazildi},
  };
  for (const Vaka& v : vakalar) {
    SCOPED_TRACE(v.kazanan + " × " + v.secim);
    o_.sql("DELETE FROM giden; DELETE FROM cakisma;");
    olay_basi_ = kabuk_.olaylar().size();
    const int64_t id = cakisma("phone", "222", "333", v.kazanan);
    ASSERT_TRUE(cakisma_coz(kabuk_, o_.u, id, v.secim));
    EXPECT_TRUE(cozuldu(id));
    EXPECT_EQ(kuyruk(), v.kuyruk);
    EXPECT_EQ(olaylar(), v.olaylar);
  }
  // The view shows the value put back.
  EXPECT_EQ(o_.gorunum("members", "u1")->at("phone"), "333");
}

// The columns hold texts: a number or a boolean goes back as its JSON text
// in a string, NULL as null; without a summary the field's name stands in.
TEST_F(CakismaCozumu, ValuesGoBackAsTheColumnsHoldThem) {
  struct Vaka {
    std::string ad;
    std::optional<std::string> cihaz;
    std::optional<std::string> ozet;
    std::string beklenen;
  };
  const Vaka vakalar[] = {
      {"number", "42", "Üye · Ali", R"(guncelle|{"phone":"42"}|Çakışma çözümü · Üye · Ali)"},
      {"boolean", "false", "Üye · Ali", R"(guncelle|{"phone":"false"}|Çakışma çözümü · Üye · Ali)"},
      {"null", std::nullopt, "Üye · Ali", R"(guncelle|{"phone":null}|Çakışma çözümü · Üye · Ali)"},
      {"no summary", "0555", std::nullopt, R"(guncelle|{"phone":"0555"}|Çakışma çözümü · phone)"},
  };
  for (const Vaka& v : vakalar) {
    SCOPED_TRACE(v.ad);
    o_.sql("DELETE FROM giden;");
    ASSERT_TRUE(cakisma_coz(kabuk_, o_.u, cakisma("phone", v.cihaz, "333", "sunucu", v.ozet), "cihaz"));
    EXPECT_EQ(kuyruk(), Satirlar{v.beklenen});
  }
}

// A refused write-back answers kaydet's text; the conflict stays solved and
// the record unchanged, and the status is sent for the new open count.
TEST_F(CakismaCozumu, ARefusedWriteBackLeavesTheConflictSolved) {
  struct Vaka {
    std::string ad;
    std::function<void()> hazirla;
    std::string alan;
    std::string hata;
  };
  const Vaka vakalar[] = {
      {"locked", [&] { o_.u.acik = false; }, "phone", OTURUM_KILITLI},
      {"record entry closed", [&] { ayarla(o_, "son_eslesme", "2020-01-01T00:00:00+03:00"); }, "phone",
       kayit_girisi_kapali(24)},
      {"a field the desktop may not write", [] {}, "email", DEGISIKLIK_YOK},
  };
  for (const Vaka& v : vakalar) {
    SCOPED_TRACE(v.ad);
    v.hazirla();
    olay_basi_ = kabuk_.olaylar().size();
    const int64_t id = cakisma(v.alan, "222", "333", "sunucu");
    auto r = cakisma_coz(kabuk_, o_.u, id, "cihaz");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), v.hata);
    EXPECT_TRUE(cozuldu(id));
    EXPECT_EQ(kuyruk(), Satirlar{});
    EXPECT_EQ(o_.gorunum("members", "u1")->at("phone"), "111");
    EXPECT_EQ(olaylar(), Satirlar{"durum"});
    o_.u.acik = true;
    ayarla(o_, "son_eslesme", yerel_simdi());
  }
}

// Bad input changes nothing; a second solve of the same conflict succeeds
// without queuing its value again.
TEST_F(CakismaCozumu, BadIdsChoicesAndRepeatsChangeNothing) {
  const int64_t id = cakisma("phone", "222", "333", "sunucu");

  for (const char* secim : {"Sunucu", "", "web", "cihaz "}) {
    auto r = cakisma_coz(kabuk_, o_.u, id, secim);
    ASSERT_FALSE(r) << secim;
    EXPECT_EQ(r.error(), GECERSIZ_SECIM) << secim;
  }
  for (int64_t yok : {id + 1, int64_t{0}, int64_t{-1}}) {
    auto r = cakisma_coz(kabuk_, o_.u, yok, "cihaz");
    ASSERT_FALSE(r) << yok;
    EXPECT_EQ(r.error(), CAKISMA_YOK) << yok;
  }
  EXPECT_FALSE(cozuldu(id));
  EXPECT_EQ(kuyruk(), Satirlar{});
  EXPECT_EQ(olaylar(), Satirlar{});

  ASSERT_TRUE(cakisma_coz(kabuk_, o_.u, id, "cihaz"));
  ASSERT_TRUE(cakisma_coz(kabuk_, o_.u, id, "cihaz"));
  ASSERT_TRUE(cakisma_coz(kabuk_, o_.u, id, "sunucu"));
  EXPECT_EQ(kuyruk().size(), 1u);
  EXPECT_EQ(olaylar(), (Satirlar{"veri", "durum"}));
}

TEST_F(CakismaCozumu, TheDatabaseGuardsComeBeforeTheRead) {
  const int64_t id = cakisma("phone", "222", "333", "sunucu");
  if (auto t = o_.u.vt.al()) (**t).reset();
  auto r = cakisma_coz(kabuk_, o_.u, id, "cihaz");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), ETKIN_DEGIL);
}

// Marking solved that fails answers the database's text and writes nothing.
TEST_F(CakismaCozumu, AFailedMarkAnswersTheDatabasesText) {
  const int64_t id = cakisma("phone", "222", "333", "sunucu");
  o_.sql("CREATE TRIGGER bozuk BEFORE UPDATE ON cakisma BEGIN SELECT RAISE(ABORT, 'çözüm yazılamadı'); END;");
  auto r = cakisma_coz(kabuk_, o_.u, id, "cihaz");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "çözüm yazılamadı");
  EXPECT_EQ(kuyruk(), Satirlar{});
}

// Through the dispatcher: the arguments as the page sends them, the answer.
TEST_F(CakismaCozumu, TheCommandAnswersOk) {
  const int64_t id = cakisma("phone", "222", "333", "sunucu");
  KomutTablosu tablo = KomutTablosu::olustur({cakisma_komutlari(), kayit_komutlari()}).value();
  auto c = platform::sahte_cagri("cakisma_coz", {{"id", id}, {"secim", "cihaz"}});
  ASSERT_TRUE(komut_dagitici(tablo, kabuk_, o_.u, c.cagri));
  kabuk_.ana_isleri_calistir();
  ASSERT_EQ(c.kanal->yanit_sayisi(), 1);
  EXPECT_EQ(c.kanal->deger_json(), json({{"ok", true}}));
  EXPECT_EQ(kuyruk().size(), 1u);
}

// A real conflict: this computer and the web panel change the same phone;
// the push reports it, and the value chosen here reaches the server with
// the next cycle.
TEST(CakismaUctanUca, TheChosenValueReachesTheServer) {
  for (bool sunucu_kazanir : {false, true}) {
    SCOPED_TRACE(sunucu_kazanir ? "the server's value stands" : "this computer's value stands");
    deneme::SenkOrtami o;
    o.marina->ayarla([&](test::SunucuAyarlari& a) { a.cakismada_sunucu_kazanir = sunucu_kazanir; });
    o.ayar("yazilir", R"({"members":["phone"]})");
    const std::string uuid = o.marina->kayit_ekle("members", {{"first_name", "Ali"}, {"phone", "111"}})["uuid"];
    esitleme_turu(o.kabuk, o.vt.u, false);
    ASSERT_TRUE(kaydet_uygula(o.kabuk, o.vt.u, "members", "guncelle", uuid, {{"phone", "222"}}, "Üye · Ali"));
    o.marina->veri([&](test::MarinaVerisi& v) { v.guncelle("members", uuid, {{"phone", "333"}}, {"web", {}}); });
    esitleme_turu(o.kabuk, o.vt.u, false);

    const auto sunucudaki = [&] {
      return o.marina->veri([&](test::MarinaVerisi& v) { return (*v.bul("members", uuid))["phone"]; });
    };
    ASSERT_EQ(o.vt.sayi("SELECT count(*) FROM cakisma WHERE cozuldu = 0"), 1);
    EXPECT_EQ(o.vt.metin("SELECT kazanan FROM cakisma"), sunucu_kazanir ? "sunucu" : "cihaz");
    EXPECT_EQ(sunucudaki(), sunucu_kazanir ? "333" : "222");

    // The side that did not win is chosen.
    const std::string secim = sunucu_kazanir ? "cihaz" : "sunucu";
    const int64_t id = o.vt.sayi("SELECT id FROM cakisma");
    ASSERT_TRUE(cakisma_coz(o.kabuk, o.vt.u, id, secim));
    esitleme_turu(o.kabuk, o.vt.u, false);
    EXPECT_EQ(sunucudaki(), sunucu_kazanir ? "222" : "333");
    EXPECT_EQ(o.vt.sayi("SELECT count(*) FROM cakisma WHERE cozuldu = 0"), 0);
    EXPECT_EQ(o.vt.sayi("SELECT count(*) FROM giden WHERE durum = 'bekliyor'"), 0);
  }
}

// The demo marina's controls: a refusal asked for is the next push's answer,
// and a web-side edit of the field this computer changed keeps the server's
// value, so the desktop can put its own back.
TEST(CakismaUctanUca, TheDemoControlsShowARefusalAndAServerWonConflict) {
  deneme::SenkOrtami o;
  test::demo_denetimini_kur(*o.marina);
  o.ayar("yazilir", R"({"members":["email","phone"]})");
  const std::string uuid = o.marina->kayit_ekle("members", {{"first_name", "Ali"}, {"phone", "111"}})["uuid"];
  esitleme_turu(o.kabuk, o.vt.u, false);
  const auto demo = [&](const char* yol, const json& govde) {
    auto r = senk_istek(*o.vt.u.istemci, o.marina->adres(), "", "POST", yol, govde);
    ASSERT_TRUE(r.has_value()) << yol;
  };

  demo("/demo/reddet", {{"hata", "Geçerli bir e-posta adresi girin."}});
  ASSERT_TRUE(kaydet_uygula(o.kabuk, o.vt.u, "members", "guncelle", uuid, {{"email", "ali"}}, "Üye · Ali"));
  esitleme_turu(o.kabuk, o.vt.u, false);
  EXPECT_EQ(o.vt.metin("SELECT hata FROM giden WHERE durum = 'reddedildi'"), "Geçerli bir e-posta adresi girin.");

  ASSERT_TRUE(kaydet_uygula(o.kabuk, o.vt.u, "members", "guncelle", uuid, {{"phone", "222"}}, "Üye · Ali"));
  demo("/demo/web-duzenle", {{"tablo", "members"}, {"uuid", uuid}, {"alanlar", {{"phone", "333"}}}});
  esitleme_turu(o.kabuk, o.vt.u, false);
  EXPECT_EQ(o.vt.metin("SELECT kazanan || ' ' || cihaz_degeri || ' ' || sunucu_degeri FROM cakisma"),
            "sunucu 222 333");
  EXPECT_EQ(o.vt.gorunum("members", uuid)->at("phone"), "333");
}

}  // namespace
}  // namespace dokvara::senk
