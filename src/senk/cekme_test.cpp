// The pull against the fake marina over real HTTPS into a real encrypted
// store: paging by cursor, deletions and the pending edits they refuse, own
// changes and sources, local-only records, the first download's progress,
// and the pull's failures.
#include "senk/cekme.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "lib/giden.h"
#include "lib/gunluk.h"
#include "lib/olay.h"
#include "lib/veritabani.h"
#include "senk/senk_test_ortak.h"

namespace dokvara::senk {
namespace {

using deneme::SenkOrtami;
using nlohmann::json;
using test::SahteYanit;

constexpr const char* CEKME_YOLU = "/api/sync/degisiklikler";

SahteYanit sayfa(json degisiklikler, std::optional<int64_t> imlec, bool daha_var) {
  json g = {{"degisiklikler", std::move(degisiklikler)}, {"daha_var", daha_var}};
  if (imlec) g["imlec"] = *imlec;
  return SahteYanit::json_ile(200, g);
}

json upsert(std::string t, int64_t id, std::string u, json v, std::string k = "web") {
  v["uuid"] = u;
  v["id"] = id;
  return {{"t", t}, {"id", id}, {"i", "U"}, {"u", u}, {"v", v}, {"k", k}};
}

class CekmeTest : public ::testing::Test {
 protected:
  SenkSonuc<void> cek(bool ilk_mod = false) {
    SenkBaglami s = o_.baglam();
    sonuc_ = {};
    return degisiklikleri_al(s, ilk_mod, sonuc_);
  }
  int64_t sayi(const std::string& sql) { return o_.vt.sayi(sql); }

  SenkOrtami o_;
  CekmeSonucu sonuc_;
};

TEST_F(CekmeTest, PullsTheLogPageByPageThenOnlyWhatChangedSince) {
  std::vector<std::string> uyeler;
  for (int i = 0; i < 2100; ++i)
    uyeler.push_back(o_.marina->kayit_ekle("members", {{"first_name", "Üye " + std::to_string(i)}},
                                           {"web", {}})["uuid"]);
  const std::string tekne = o_.marina->kayit_ekle("boats", {{"name", "Mavi"}}, {"mobil", {}})["uuid"];

  ASSERT_TRUE(cek().has_value());
  EXPECT_EQ(o_.istek_yollari(),
            (std::vector<std::string>{"degisiklikler?sonra=0&limit=1000", "degisiklikler?sonra=1000&limit=1000",
                                      "degisiklikler?sonra=2000&limit=1000"}));
  EXPECT_EQ(sayi("SELECT count(*) FROM kayit WHERE tablo = 'members' AND sunucu IS NOT NULL"), 2100);
  EXPECT_EQ(o_.ayar_oku("imlec"), "2101");
  EXPECT_TRUE(o_.ayar_oku("son_eslesme").has_value());
  EXPECT_EQ(sonuc_.tablolar, (std::set<std::string>{"boats", "members"}));
  EXPECT_EQ(sonuc_.kaynaklar, (std::map<std::string, int64_t>{{"mobil", 1}, {"web", 2100}}));
  auto gorunum = o_.vt.gorunum("members", uyeler[5]);
  ASSERT_TRUE(gorunum.has_value());
  EXPECT_EQ((*gorunum)["first_name"], "Üye 5");
  EXPECT_EQ(o_.vt.metin("SELECT sunucu_id FROM kayit WHERE uuid = '" + uyeler[5] + "'"), "6");

  // Deleted and changed on the server since: the next pull asks from the
  // cursor and finds only that.
  o_.marina->istekleri_temizle();
  o_.marina->veri([&](test::MarinaVerisi& v) {
    v.sil("members", uyeler[0], {"web", {}});
    v.sil("members", uyeler[1], {"web", {}});
    v.guncelle("boats", tekne, {{"name", "Lacivert"}}, {"mobil", {}});
  });
  ASSERT_TRUE(cek().has_value());
  EXPECT_EQ(o_.istek_yollari(), (std::vector<std::string>{"degisiklikler?sonra=2101&limit=1000"}));
  EXPECT_FALSE(o_.vt.gorunum("members", uyeler[0]).has_value());
  EXPECT_FALSE(o_.vt.gorunum("members", uyeler[1]).has_value());
  EXPECT_EQ((*o_.vt.gorunum("boats", tekne))["name"], "Lacivert");
  EXPECT_EQ(o_.ayar_oku("imlec"), "2104");
  EXPECT_EQ(sonuc_.kaynaklar, (std::map<std::string, int64_t>{{"mobil", 1}, {"web", 2}}));
  EXPECT_EQ(o_.vt.metin("SELECT islem || ' ' || kaynak || ' ' || uuid FROM akis ORDER BY id DESC LIMIT 1"),
            "U mobil " + tekne);
  EXPECT_EQ(o_.vt.metin("SELECT group_concat(islem || ' ' || kaynak, ',') FROM "
                        "(SELECT islem, kaynak FROM akis ORDER BY id DESC LIMIT 3)"),
            "U mobil,D web,D web");
  // The feed keeps its newest entries only.
  EXPECT_EQ(sayi("SELECT count(*) FROM akis"), AKIS_SINIRI);
}

TEST_F(CekmeTest, AFailingPageKeepsTheCommittedPagesAndTheirCursor) {
  // Also in the first download, where the failed reply may be in hand (read
  // ahead) while the page before it is written.
  for (bool ilk_mod : {false, true}) {
    SCOPED_TRACE(ilk_mod ? "first download" : "ordinary pull");
    o_.vt.sql("DELETE FROM kayit");
    o_.ayar("imlec", "0");
    o_.marina->yanit_sirala(CEKME_YOLU, sayfa({upsert("members", 1, "u1", {})}, 1000, true));
    o_.marina->yanit_sirala(CEKME_YOLU, SahteYanit::ham(500, "<html>Hata</html>"));
    auto r = cek(ilk_mod);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(senk_hata_metni(r.error()), "Sunucu hatası (500).");
    EXPECT_EQ(o_.ayar_oku("imlec"), "1000");
    EXPECT_TRUE(o_.vt.gorunum("members", "u1").has_value());
    EXPECT_FALSE(o_.ayar_oku("son_eslesme").has_value());
    EXPECT_EQ(sonuc_.tablolar, (std::set<std::string>{"members"}));
  }
  EXPECT_EQ(o_.kabuk.olay_yukleri(olay::ILK_ILERLEME),
            (std::vector<json>{{{"imlec", 1000}, {"hedef", 1000}, {"tablolar", {{"members", 1}}}, {"bitti", false}}}));

  // A statement failing inside a page rolls the whole page back.
  o_.vt.sql(
      "CREATE TRIGGER bozuk BEFORE INSERT ON kayit WHEN NEW.uuid = 'bozuk' "
      "BEGIN SELECT RAISE(ABORT, 'bozuk kayit'); END;");
  o_.marina->yanit_sirala(CEKME_YOLU, sayfa({upsert("boats", 2, "b2", {}), upsert("boats", 3, "bozuk", {})},
                                           1200, false));
  auto r = cek();
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(senk_hata_metni(r.error()), "bozuk kayit");
  EXPECT_FALSE(o_.vt.gorunum("boats", "b2").has_value());
  EXPECT_EQ(o_.ayar_oku("imlec"), "1000");
  EXPECT_TRUE(sonuc_.tablolar.empty());
}

// Whatever statement of a page fails, nothing of the page is committed: not
// its other records, not its cursor, not the refusal of a deleted record's
// edits (committing the deletion without it would leave them waiting, to be
// sent for a record the server no longer has).
TEST(CekmeSayfasi, AnyFailingWriteRollsTheWholePageBack) {
  struct Durum {
    const char* ne;
    const char* tetik;
  };
  const Durum durumlar[] = {
      {"refusing the waiting edits", "BEFORE UPDATE ON giden"},
      {"dropping the waiting deletion", "BEFORE DELETE ON giden"},
      {"removing the record", "BEFORE DELETE ON kayit"},
  };
  for (const Durum& d : durumlar) {
    SCOPED_TRACE(d.ne);
    SenkOrtami o;
    o.vt.sunucu_kaydi("members", "u1", 7, R"({"first_name":"Ali"})");
    const std::string duzeltme = o.vt.giden("members", "u1", "guncelle", R"({"phone":"1"})");
    const std::string silme = o.vt.giden("members", "u1", "sil", std::nullopt);
    o.vt.sql(std::string("CREATE TRIGGER bozuk ") + d.tetik + " BEGIN SELECT RAISE(ABORT, 'yazilamadi'); END;");
    o.marina->yanit_sirala(CEKME_YOLU,
                           sayfa({upsert("boats", 2, "b2", {}), {{"t", "members"}, {"u", "u1"}, {"i", "D"}}}, 30, false));

    SenkBaglami s = o.baglam();
    CekmeSonucu sonuc;
    auto r = degisiklikleri_al(s, false, sonuc);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().tur, SenkHataTuru::Red);
    EXPECT_EQ(senk_hata_metni(r.error()), "yazilamadi");

    EXPECT_FALSE(o.vt.gorunum("boats", "b2").has_value());
    EXPECT_TRUE(o.vt.gorunum("members", "u1").has_value());
    EXPECT_EQ(o.ayar_oku("imlec"), "0");
    EXPECT_FALSE(o.ayar_oku("son_eslesme").has_value());
    for (const std::string& id : {duzeltme, silme})
      EXPECT_EQ(o.vt.metin("SELECT durum FROM giden WHERE id = '" + id + "'"), "bekliyor") << id;
    EXPECT_TRUE(o.gunluk().empty());
    EXPECT_TRUE(sonuc.tablolar.empty());
  }
}

TEST_F(CekmeTest, MoreToComeWithACursorThatDoesNotMoveForwardEndsThePull) {
  struct Durum {
    const char* ne;
    std::optional<int64_t> imlec;
  };
  for (const Durum& d : {Durum{"the same cursor", 40}, Durum{"no cursor", std::nullopt}, Durum{"behind", 12}}) {
    o_.ayar("imlec", "40");
    o_.marina->istekleri_temizle();
    o_.marina->yanit_sirala(CEKME_YOLU, sayfa({upsert("members", 1, "u1", {})}, d.imlec, true));
    auto r = cek();
    ASSERT_FALSE(r.has_value()) << d.ne;
    EXPECT_EQ(senk_hata_metni(r.error()), IMLEC_ILERLEMIYOR) << d.ne;
    EXPECT_EQ(o_.marina->istekler().size(), 1u) << d.ne;
    EXPECT_EQ(o_.ayar_oku("imlec"), "40") << d.ne;
    EXPECT_FALSE(o_.vt.gorunum("members", "u1").has_value()) << d.ne;
  }
  // A last page may go back: the server's word stands.
  o_.marina->yanit_sirala(CEKME_YOLU, sayfa(json::array(), 7, false));
  ASSERT_TRUE(cek().has_value());
  EXPECT_EQ(o_.ayar_oku("imlec"), "7");
}

TEST_F(CekmeTest, ADeletionRefusesThePendingEditsAndDropsThePendingDeletion) {
  o_.vt.sunucu_kaydi("members", "u1", 7, R"({"first_name":"Ali"})");
  const std::string e1 = o_.vt.giden("members", "u1", "guncelle", R"({"phone":"1"})");
  const std::string e2 = o_.vt.giden("members", "u1", "guncelle", R"({"phone":"2"})");
  o_.vt.giden("members", "u1", "sil", std::nullopt);
  const std::string gonderilmis = o_.vt.giden("members", "u1", "guncelle", "{}", "gonderildi");
  o_.vt.sunucu_kaydi("members", "u2", 8, "{}");
  o_.vt.sunucu_kaydi("members", "u3", 9, "{}");

  o_.marina->yanit_sirala(
      CEKME_YOLU, sayfa({{{"t", "members"}, {"id", 7}, {"i", "D"}},              // by server id alone
                         {{"t", "boats"}, {"id", 99}, {"i", "D"}, {"k", "mobil"}},  // never had it
                         {{"t", "members"}, {"u", "u2"}, {"i", "u"}},              // any other letter deletes
                         {{"t", "members"}, {"u", "u3"}, {"id", 9}}},              // so does none
                        20, false));
  ASSERT_TRUE(cek().has_value());

  EXPECT_EQ(sayi("SELECT count(*) FROM kayit"), 0);
  for (const std::string& id : {e1, e2}) {
    EXPECT_EQ(o_.vt.metin("SELECT durum || '|' || hata FROM giden WHERE id = '" + id + "'"),
              std::string("reddedildi|") + WEBDE_SILINMIS);
  }
  EXPECT_EQ(sayi("SELECT count(*) FROM giden WHERE tur = 'sil'"), 0);
  EXPECT_EQ(o_.vt.metin("SELECT durum FROM giden WHERE id = '" + gonderilmis + "'"), "gonderildi");
  EXPECT_EQ(o_.gunluk(), (std::vector<std::string>{
                             "Reddedildi|2 bekleyen değişiklik uygulanamadı: kayıt web panelinde silinmiş"}));
  EXPECT_EQ(o_.vt.metin("SELECT group_concat(islem || ' ' || uuid || ' ' || kaynak, ',') FROM akis"),
            "D u1 web,D u2 web,D u3 web");
  EXPECT_EQ(sonuc_.kaynaklar, (std::map<std::string, int64_t>{{"mobil", 1}, {"web", 3}}));
}

TEST_F(CekmeTest, OwnChangesAreAppliedButNeitherFedNorCounted) {
  const int64_t ben = o_.cihaz.id;
  json kendi = upsert("members", 1, "u1", {{"a", 1}}, "masaustu");
  kendi["c"] = ben;
  json baska = upsert("members", 2, "u2", {}, "masaustu");
  baska["c"] = ben + 5;
  json kaynaksiz = upsert("members", 3, "u3", {});
  kaynaksiz.erase("k");
  json uuid_v_icinde = upsert("piers", 4, "p4", {});
  uuid_v_icinde.erase("u");
  json uuidsiz = {{"t", "meters"}, {"id", 5}, {"i", "U"}, {"v", {{"x", 1}}}};
  o_.marina->yanit_sirala(CEKME_YOLU, sayfa({kendi, baska, kaynaksiz, upsert("boats", 6, "b6", {}, "ilk"),
                                             uuid_v_icinde, uuidsiz},
                                            6, false));
  ASSERT_TRUE(cek().has_value());

  EXPECT_EQ((*o_.vt.gorunum("members", "u1"))["a"], 1);
  EXPECT_TRUE(o_.vt.gorunum("piers", "p4").has_value());
  EXPECT_EQ(sayi("SELECT count(*) FROM kayit WHERE tablo = 'meters'"), 0);
  EXPECT_EQ(o_.vt.metin("SELECT group_concat(uuid || ' ' || kaynak, ',') FROM akis"),
            "u2 masaustu,u3 web,p4 web");
  EXPECT_EQ(sonuc_.kaynaklar, (std::map<std::string, int64_t>{{"ilk", 1}, {"masaustu", 1}, {"web", 2}}));
  EXPECT_EQ(sonuc_.tablolar, (std::set<std::string>{"boats", "members", "meters", "piers"}));
  EXPECT_EQ(alindi_metni(sonuc_.kaynaklar), "4 değişiklik alındı (1 · sunucu, 1 · diğer bilgisayar, 2 · web panel)");
}

TEST_F(CekmeTest, PendingEditsStayLaidOverTheNewServerCopy) {
  o_.vt.sunucu_kaydi("members", "u1", 7, R"({"first_name":"Ali","phone":"1"})");
  auto uuid = kayit_islemi_yaz(o_.vt.u, "members", "guncelle", std::string("u1"), {{"phone", "555"}}, "tel");
  ASSERT_TRUE(uuid.has_value()) << uuid.error();

  o_.marina->yanit_sirala(CEKME_YOLU,
                          sayfa({upsert("members", 7, "u1", {{"first_name", "Veli"}, {"phone", "2"}})}, 9, false));
  ASSERT_TRUE(cek().has_value());
  json g = *o_.vt.gorunum("members", "u1");
  EXPECT_EQ(g["first_name"], "Veli");
  EXPECT_EQ(g["phone"], "555");
  EXPECT_EQ(o_.vt.metin("SELECT durum FROM giden WHERE tablo = 'members'"), "bekliyor");
  EXPECT_EQ(json::parse(*o_.vt.metin("SELECT sunucu FROM kayit WHERE uuid = 'u1'"))["phone"], "2");
}

TEST_F(CekmeTest, LocalOnlyRecordsPickUpTheServerIdOfTheRecordTheyReferTo) {
  for (bool ilk_mod : {false, true}) {
    SCOPED_TRACE(ilk_mod ? "first download" : "ordinary pull");
    o_.vt.sql("DELETE FROM kayit; DELETE FROM giden;");
    auto uye = kayit_islemi_yaz(o_.vt.u, "members", "ekle", std::nullopt, {{"first_name", "Ali"}}, "üye");
    auto tekne = kayit_islemi_yaz(o_.vt.u, "boats", "ekle", std::nullopt,
                                  {{"name", "Mavi"}, {"member_id", {{"uuid", *uye}}}}, "tekne");
    auto baska = kayit_islemi_yaz(o_.vt.u, "boats", "ekle", std::nullopt, {{"name", "Beyaz"}}, "tekne");
    ASSERT_TRUE(uye && tekne && baska);
    EXPECT_TRUE((*o_.vt.gorunum("boats", *tekne))["member_id"].is_null());
    const auto baska_onceki = o_.vt.metin("SELECT veri || degisti FROM kayit WHERE uuid = '" + *baska + "'");

    o_.marina->yanit_sirala(CEKME_YOLU, sayfa({upsert("members", 77, *uye, {{"first_name", "Ali"}})}, 3, false));
    ASSERT_TRUE(cek(ilk_mod).has_value());
    json g = *o_.vt.gorunum("boats", *tekne);
    if (ilk_mod)
      EXPECT_TRUE(g["member_id"].is_null());
    else
      EXPECT_EQ(g["member_id"], 77);
    EXPECT_EQ(g["_ref"]["member_id"], *uye);
    EXPECT_EQ(o_.vt.metin("SELECT veri || degisti FROM kayit WHERE uuid = '" + *baska + "'"), baska_onceki);
  }
  // After a re-download the rebuild of every local-only record catches up.
  SenkBaglami s = o_.baglam();
  ASSERT_TRUE(yerel_kayitlari_yenile(s).has_value());
  EXPECT_EQ(o_.vt.metin("SELECT json_extract(veri, '$.member_id') FROM kayit WHERE tablo = 'boats' AND "
                        "json_extract(veri, '$.name') = 'Mavi'"),
            "77");
}

TEST_F(CekmeTest, ALocalOnlyRecordMadeBetweenTwoPagesIsFoundByTheNextPage) {
  auto uye = kayit_islemi_yaz(o_.vt.u, "members", "ekle", std::nullopt, {{"first_name", "Ali"}}, "üye");
  ASSERT_TRUE(uye.has_value());
  o_.marina->yanit_sirala(CEKME_YOLU, sayfa({upsert("piers", 1, "p1", {})}, 1, true));
  o_.marina->yanit_sirala(CEKME_YOLU, sayfa({upsert("members", 77, *uye, {})}, 2, false));
  // While the first page is written, the user saves a boat for the member
  // (the request of the second page waits for that save).
  std::optional<std::string> tekne;
  o_.marina->yanit_kurali_koy([&](const test::GelenIstek& g) -> std::optional<SahteYanit> {
    if (g.sorgu.starts_with("sonra=1&"))
      tekne = *kayit_islemi_yaz(o_.vt.u, "boats", "ekle", std::nullopt,
                                {{"name", "Mavi"}, {"member_id", {{"uuid", *uye}}}}, "tekne");
    return std::nullopt;
  });
  ASSERT_TRUE(cek().has_value());
  ASSERT_TRUE(tekne.has_value());
  EXPECT_EQ((*o_.vt.gorunum("boats", *tekne))["member_id"], 77);
}

TEST_F(CekmeTest, TheFirstDownloadReportsProgressAndWritesNoFeed) {
  o_.ayar("hedef_imlec", "900");
  json kendi = upsert("members", 3, "u3", {}, "masaustu");
  kendi["c"] = o_.cihaz.id;
  o_.marina->yanit_sirala(CEKME_YOLU,
                          sayfa({upsert("members", 1, "u1", {}), upsert("members", 2, "u2", {}), kendi}, 1000, true));
  o_.marina->yanit_sirala(CEKME_YOLU, sayfa({upsert("boats", 4, "b4", {}, "mobil")}, 1500, false));
  ASSERT_TRUE(cek(true).has_value());

  EXPECT_EQ(o_.kabuk.olay_yukleri(olay::ILK_ILERLEME),
            (std::vector<json>{
                {{"imlec", 1000}, {"hedef", 1000}, {"tablolar", {{"members", 3}}}, {"bitti", false}},
                {{"imlec", 1500}, {"hedef", 1500}, {"tablolar", {{"boats", 1}, {"members", 3}}}, {"bitti", true}}}));
  EXPECT_EQ(sayi("SELECT count(*) FROM akis"), 0);
  EXPECT_EQ(sonuc_.kaynaklar, (std::map<std::string, int64_t>{{"mobil", 1}, {"web", 2}}));

  // The ordinary pull sends no progress; an empty last page still completes.
  o_.marina->yanit_sirala(CEKME_YOLU, sayfa(json::array(), 1500, false));
  o_.ayar("son_eslesme", "eski");
  ASSERT_TRUE(cek().has_value());
  EXPECT_EQ(o_.kabuk.olay_yukleri(olay::ILK_ILERLEME).size(), 2u);
  EXPECT_NE(o_.ayar_oku("son_eslesme"), "eski");
}

// In the first download, pages whose replies are in hand as the one before
// is written share its transaction; a page of the group that fails is undone
// alone: the pages before it are committed with their cursor and their
// events, then the pull fails, as if each page had been committed on its own.
TEST_F(CekmeTest, AFailingPageOfAGroupKeepsThePagesBeforeIt) {
  o_.marina->yanit_sirala(CEKME_YOLU, sayfa({upsert("members", 1, "u1", {})}, 1, true));
  o_.marina->yanit_sirala(CEKME_YOLU, sayfa({upsert("boats", 2, "u2", {})}, 2, true));
  o_.marina->yanit_sirala(CEKME_YOLU,
                          sayfa({upsert("boats", 3, "u3", {}), upsert("boats", 4, "bozuk", {})}, 3, true));
  o_.marina->yanit_sirala(CEKME_YOLU, sayfa(json::array(), 4, false));
  // The record of page n is written only once page n + 2 has been asked for:
  // the pages are read ahead one after the other, so page n + 1 is then in
  // hand. The commits are counted.
  struct Bekleme {
    test::SahteMarina* marina;
    int onaylar = 0;
  } bekleme{o_.marina.get()};
  o_.vt.ile([&](vt::Baglanti& b) {
    ASSERT_EQ(sqlite3_create_function_v2(
                  vt::HamErisim::db(b), "istek_bekle", 1, SQLITE_UTF8, &bekleme,
                  [](sqlite3_context* c, int, sqlite3_value** a) {
                    auto* bk = static_cast<Bekleme*>(sqlite3_user_data(c));
                    const auto n = static_cast<std::size_t>(sqlite3_value_int64(a[0]));
                    for (int i = 0; i < 5000 && bk->marina->istekler(CEKME_YOLU).size() < n; ++i)
                      std::this_thread::sleep_for(std::chrono::milliseconds(1));
                  },
                  nullptr, nullptr, nullptr),
              SQLITE_OK);
  });
  o_.vt.sql(
      "CREATE TRIGGER bekle AFTER INSERT ON kayit WHEN NEW.uuid IN ('u1', 'u2') "
      "BEGIN SELECT istek_bekle(CAST(substr(NEW.uuid, 2) AS INTEGER) + 2); END;"
      "CREATE TRIGGER bozuk BEFORE INSERT ON kayit WHEN NEW.uuid = 'bozuk' "
      "BEGIN SELECT RAISE(ABORT, 'bozuk kayit'); END;");
  o_.vt.ile([&](vt::Baglanti& b) {
    sqlite3_commit_hook(
        vt::HamErisim::db(b), [](void* p) { return ++static_cast<Bekleme*>(p)->onaylar, 0; }, &bekleme);
  });

  auto r = cek(true);
  o_.vt.ile([](vt::Baglanti& b) { sqlite3_commit_hook(vt::HamErisim::db(b), nullptr, nullptr); });
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(senk_hata_metni(r.error()), "bozuk kayit");
  // One commit for the two pages: they were one group.
  EXPECT_EQ(bekleme.onaylar, 1);
  EXPECT_EQ(o_.ayar_oku("imlec"), "2");
  EXPECT_TRUE(o_.vt.gorunum("members", "u1").has_value());
  EXPECT_TRUE(o_.vt.gorunum("boats", "u2").has_value());
  EXPECT_FALSE(o_.vt.gorunum("boats", "u3").has_value());  // the failing page is undone whole
  EXPECT_EQ(sayi("SELECT count(*) FROM kayit"), 2);
  EXPECT_EQ(o_.kabuk.olay_yukleri(olay::ILK_ILERLEME),
            (std::vector<json>{
                {{"imlec", 1}, {"hedef", 1}, {"tablolar", {{"members", 1}}}, {"bitti", false}},
                {{"imlec", 2}, {"hedef", 2}, {"tablolar", {{"boats", 1}, {"members", 1}}}, {"bitti", false}}}));
  EXPECT_EQ(sonuc_.tablo_sayilari, (std::map<std::string, int64_t>{{"boats", 1}, {"members", 1}}));
}

// A first download killed half-way (the process gone without a word, as in a
// power cut) leaves committed pages with exactly their cursor; the next run
// resumes from it, sends progress after every page, and ends with every
// record in and the write-ahead log truncated. With slow replies each page
// is its own commit; with quick ones pages share transactions, and a group
// not yet committed leaves nothing.
TEST_F(CekmeTest, AFirstDownloadKilledHalfWayResumesFromItsLastCommittedPage) {
  struct Durum {
    const char* ne;
    int adet;
    std::chrono::milliseconds gecikme;
    std::size_t oldurme_istegi;  // killed once this page is asked for
  };
  for (const Durum& d : {Durum{"slow replies: the third page being written", 6000, std::chrono::milliseconds(40), 4},
                         Durum{"quick replies: the second group being written", 30000, std::chrono::milliseconds(0),
                               14}}) {
    SCOPED_TRACE(d.ne);
    SenkOrtami o;
    o.marina->veri([&](test::MarinaVerisi& v) {
      for (int i = 0; i < d.adet; ++i)
        v.ekle("members", {{"first_name", "Üye " + std::to_string(i)}, {"notes", std::string(200, 'x')}});
    });
    o.marina->yanit_kurali_koy([&](const test::GelenIstek& g) -> std::optional<SahteYanit> {
      if (g.yol != CEKME_YOLU || d.gecikme.count() == 0) return std::nullopt;
      return SahteYanit::yavas(d.gecikme);
    });

    // No connection crosses the fork: the parent closes its own first.
    if (auto t = o.vt.u.vt.al()) (**t).reset();
    const pid_t cocuk = ::fork();
    ASSERT_GE(cocuk, 0);
    if (cocuk == 0) {
      // The child: a connection and an HTTP client of its own (nothing of the
      // parent's is used after fork), then the download until killed.
      Uygulama u;
      u.veri_klasoru = o.vt.klasor;
      u.koruyucu = o.vt.koruyucu;
      HttpAyarlari a = varsayilan_http_ayarlari();
      a.ca_dosyasi = o.marina->ca_dosyasi().string();
      auto istemci = HttpIstemci::olustur(a);
      if (!istemci || !veritabani_ac(u)) ::_exit(2);
      u.istemci = *istemci;
      platform::SahteKabuk kabuk;
      SenkBaglami s{kabuk, u, u.veri_kusagi.load()};
      CekmeSonucu sonuc;
      (void)degisiklikleri_al(s, true, sonuc);
      ::_exit(3);
    }
    for (int i = 0; i < 5000 && o.marina->istekler(CEKME_YOLU).size() < d.oldurme_istegi; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ::kill(cocuk, SIGKILL);
    int durum = 0;
    ASSERT_EQ(::waitpid(cocuk, &durum, 0), cocuk);
    ASSERT_TRUE(WIFSIGNALED(durum)) << "the child ended before it was killed: " << durum;

    // Reopened as the next start would: the rows are exactly those of the
    // cursor (one change per record, positions 1, 2, ...).
    ASSERT_TRUE(veritabani_ac(o.vt.u).has_value());
    const int64_t imlec = std::stoll(o.ayar_oku("imlec").value_or("-1"));
    if (d.gecikme.count() > 0) {
      EXPECT_GT(imlec, 0);
    }
    EXPECT_GE(imlec, 0);
    EXPECT_LT(imlec, d.adet);
    EXPECT_EQ(imlec % SAYFA_BOYU, 0);
    EXPECT_EQ(o.vt.sayi("SELECT count(*) FROM kayit"), imlec);

    o.marina->istekleri_temizle();
    SenkBaglami s = o.baglam();
    CekmeSonucu sonuc;
    ASSERT_TRUE(degisiklikleri_al(s, true, sonuc).has_value());
    EXPECT_EQ(o.vt.sayi("SELECT count(*) FROM kayit"), d.adet);
    EXPECT_EQ(o.ayar_oku("imlec"), std::to_string(d.adet));
    // Each page asked for once, in order, however far the download read ahead.
    std::vector<std::string> yollar;
    for (int64_t i = imlec; i < d.adet; i += SAYFA_BOYU)
      yollar.push_back("degisiklikler?sonra=" + std::to_string(i) + "&limit=1000");
    EXPECT_EQ(o.istek_yollari(), yollar);
    const auto ilerleme = o.kabuk.olay_yukleri(olay::ILK_ILERLEME);
    ASSERT_EQ(ilerleme.size(), static_cast<size_t>((d.adet - imlec + SAYFA_BOYU - 1) / SAYFA_BOYU));
    for (size_t i = 0; i < ilerleme.size(); ++i) {
      EXPECT_EQ(ilerleme[i]["imlec"], imlec + static_cast<int64_t>(i + 1) * SAYFA_BOYU) << i;
      EXPECT_EQ(ilerleme[i]["tablolar"]["members"], static_cast<int64_t>(i + 1) * SAYFA_BOYU) << i;
    }
    EXPECT_EQ(std::filesystem::file_size(o.vt.klasor / (std::string(VERITABANI_DOSYASI) + "-wal")), 0u);
  }
}

TEST_F(CekmeTest, AReplacedServerDataSetDropsOnlyTheServerCopy) {
  o_.vt.sunucu_kaydi("members", "u1", 1, "{}");
  auto yerel = kayit_islemi_yaz(o_.vt.u, "members", "ekle", std::nullopt, {{"first_name", "Yeni"}}, "üye");
  ASSERT_TRUE(yerel.has_value());
  o_.ayar("imlec", "500");
  SenkBaglami s = o_.baglam();
  ASSERT_TRUE(sunucu_sifirlandi(s).has_value());
  EXPECT_FALSE(o_.vt.gorunum("members", "u1").has_value());
  EXPECT_TRUE(o_.vt.gorunum("members", *yerel).has_value());
  EXPECT_EQ(sayi("SELECT count(*) FROM giden"), 1);
  EXPECT_EQ(o_.ayar_oku("imlec"), "0");
  EXPECT_EQ(o_.gunluk(), (std::vector<std::string>{std::string("Alındı|") + SIFIRLANDI_METNI}));
}

TEST(AlindiMetni, CountsBySourceWordInItsOrder) {
  using K = std::map<std::string, int64_t>;
  EXPECT_EQ(alindi_metni(K{{"web", 3}, {"mobil", 2}}), "5 değişiklik alındı (2 · mobil uygulama, 3 · web panel)");
  EXPECT_EQ(alindi_metni(K{{"masaustu", 1}}), "1 değişiklik alındı (1 · diğer bilgisayar)");
  EXPECT_EQ(alindi_metni(K{{"ilk", 1}, {"zz", 2}}), "3 değişiklik alındı (1 · sunucu, 2 · sunucu)");
  EXPECT_EQ(alindi_metni(K{}), std::nullopt);
}

}  // namespace
}  // namespace dokvara::senk
