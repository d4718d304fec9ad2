#include "lib/vt.h"

#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace dokvara::vt {
namespace {

using ::testing::HasSubstr;

class GeciciKlasor {
 public:
  GeciciKlasor() {
    std::string sablon = (std::filesystem::temp_directory_path() / "vt_test.XXXXXX").string();
    yol_ = ::mkdtemp(sablon.data());
  }
  ~GeciciKlasor() { std::filesystem::remove_all(yol_); }
  const std::filesystem::path& yol() const { return yol_; }

 private:
  std::filesystem::path yol_;
};

// A plain (unkeyed) database file: this layer does not care about the key.
class VtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto b = Baglanti::ac(klasor_.yol() / "deneme.db");
    ASSERT_TRUE(b.has_value()) << b.error();
    b_.emplace(std::move(*b));
    ASSERT_TRUE(b_->toplu("CREATE TABLE t (k TEXT PRIMARY KEY, v);").has_value());
  }

  Baglanti& b() { return *b_; }

  int hazir_deyim_sayisi() {
    int n = 0;
    for (sqlite3_stmt* s = sqlite3_next_stmt(vt::HamErisim::db(b()), nullptr); s != nullptr;
         s = sqlite3_next_stmt(vt::HamErisim::db(b()), s))
      ++n;
    return n;
  }

  void ekle(const std::string& k, int64_t v) {
    auto d = b().hazirla("INSERT INTO t (k, v) VALUES (?1, ?2)");
    ASSERT_TRUE(d.has_value()) << d.error();
    ASSERT_TRUE(d->bagla(1, k).has_value());
    ASSERT_TRUE(d->bagla(2, v).has_value());
    auto r = d->calistir();
    ASSERT_TRUE(r.has_value()) << r.error();
  }

  int64_t satir_sayisi() {
    auto n = b().tek_tamsayi("SELECT count(*) FROM t");
    EXPECT_TRUE(n.has_value());
    return n.value_or(-1);
  }

  GeciciKlasor klasor_;
  std::optional<Baglanti> b_;
};

TEST_F(VtTest, BaglantiAyarlari) {
  EXPECT_EQ(b().tek_tamsayi("PRAGMA busy_timeout").value_or(-1), 5000);
  // NOMUTEX: SQLite's own locking is off, the application mutex serialises.
  EXPECT_EQ(sqlite3_db_mutex(vt::HamErisim::db(b())), nullptr);
  // EXRESCODE: failures carry the extended code.
  ekle("a", 1);
  auto d = b().hazirla("INSERT INTO t (k, v) VALUES ('a', 2)");
  ASSERT_TRUE(d.has_value());
  auto r = d->calistir();
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error(), "UNIQUE constraint failed: t.k");
  EXPECT_EQ(sqlite3_errcode(vt::HamErisim::db(b())), SQLITE_CONSTRAINT_PRIMARYKEY);
}

TEST_F(VtTest, AcilamayanDosyaHataVerirVeAcikBirSeyBirakmaz) {
  auto b = Baglanti::ac(klasor_.yol() / "yok" / "deneme.db");
  ASSERT_FALSE(b.has_value());
  EXPECT_EQ(b.error(), "unable to open database file");
}

TEST_F(VtTest, IcIceAyniSqlTazeDeyimAlir) {
  ekle("a", 1);
  ekle("b", 2);
  const std::string sql = "SELECT v FROM t WHERE k = ?1";
  ASSERT_TRUE(b().hazirla(sql).has_value());  // now waiting in the cache
  auto dis = b().hazirla(sql);
  ASSERT_TRUE(dis.has_value());
  ASSERT_TRUE(dis->bagla(1, "a").has_value());
  ASSERT_TRUE(dis->adim().value_or(false));
  {
    // While `dis` is checked out, the same text must not give it again.
    auto ic = b().hazirla(sql);
    ASSERT_TRUE(ic.has_value());
    EXPECT_NE(vt::HamErisim::deyim(*ic), vt::HamErisim::deyim(*dis));
    ASSERT_TRUE(ic->bagla(1, "b").has_value());
    ASSERT_TRUE(ic->adim().value_or(false));
    EXPECT_EQ(ic->tamsayi(0).value(), 2);
  }
  // The outer statement's row is untouched by the inner one.
  EXPECT_EQ(dis->tamsayi(0).value(), 1);
}

TEST_F(VtTest, GeriVerilenDeyimSifirlanirVeBaglamalariTemizlenir) {
  sqlite3_stmt* ilk = nullptr;
  {
    auto d = b().hazirla("SELECT ?1 UNION ALL SELECT 'ikinci'");
    ASSERT_TRUE(d.has_value());
    ASSERT_TRUE(d->bagla(1, int64_t{5}).has_value());
    ASSERT_TRUE(d->adim().value_or(false));  // left in the middle of its rows
    ilk = vt::HamErisim::deyim(*d);
  }
  auto d = b().hazirla("SELECT ?1 UNION ALL SELECT 'ikinci'");
  ASSERT_TRUE(d.has_value());
  EXPECT_EQ(vt::HamErisim::deyim(*d), ilk);  // served from the cache
  ASSERT_TRUE(d->adim().value_or(false));
  // Starts again from the first row, with ?1 unbound.
  EXPECT_EQ(d->tamsayi(0).value(), std::nullopt);
}

TEST_F(VtTest, OnbellekEnFazla16BostaDeyimTutar) {
  auto sql = [](int i) { return "SELECT " + std::to_string(i); };
  for (int i = 0; i < 40; ++i) ASSERT_EQ(b().tek_tamsayi(sql(i)).value_or(-1), i);
  EXPECT_LE(hazir_deyim_sayisi(), static_cast<int>(DEYIM_ONBELLEGI));

  // More statements than the cache holds may be out at once; none of them is
  // finalised under its user.
  std::vector<Deyim> disarida;
  for (int i = 100; i < 120; ++i) disarida.push_back(std::move(b().hazirla(sql(i)).value()));
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(disarida[i].adim().value_or(false));
    EXPECT_EQ(disarida[i].tamsayi(0).value(), 100 + i);
  }
  disarida.clear();
  EXPECT_LE(hazir_deyim_sayisi(), static_cast<int>(DEYIM_ONBELLEGI));
}

TEST_F(VtTest, DegerlerAyniTurVeIcerikleGeriGelir) {
  ASSERT_TRUE(b().toplu("CREATE TABLE d (x)").has_value());
  const std::string nul_icinde("a\0b", 3);
  const std::vector<uint8_t> bayt = {0, 1, 0xff};
  auto d = b().hazirla("INSERT INTO d VALUES (?1)");
  ASSERT_TRUE(d.has_value());
  auto ekle = [&](auto&& bagla) {
    ASSERT_TRUE(bagla(*d).has_value());
    ASSERT_TRUE(d->calistir().has_value());
    ASSERT_EQ(sqlite3_reset(vt::HamErisim::deyim(*d)), SQLITE_OK);
  };
  ekle([](Deyim& x) { return x.bagla(1, nullptr); });
  ekle([](Deyim& x) { return x.bagla(1, std::numeric_limits<int64_t>::min()); });
  ekle([](Deyim& x) { return x.bagla(1, 2.5); });
  ekle([](Deyim& x) { return x.bagla(1, std::string_view()); });  // "" is not NULL
  ekle([&](Deyim& x) { return x.bagla(1, nul_icinde); });
  ekle([](Deyim& x) { return x.bagla(1, "İşçi ğüö"); });
  ekle([](Deyim& x) { return x.bagla_blob(1, std::span<const uint8_t>()); });  // nor is an empty blob
  ekle([&](Deyim& x) { return x.bagla_blob(1, bayt); });
  ekle([](Deyim& x) { return x.bagla(1, std::optional<std::string>()); });

  auto s = b().hazirla("SELECT x FROM d ORDER BY rowid");
  ASSERT_TRUE(s.has_value());
  auto sonraki = [&]() { EXPECT_TRUE(s->adim().value_or(false)); };
  sonraki();
  EXPECT_EQ(s->sutun_turu(0).value(), SQLITE_NULL);
  EXPECT_EQ(s->metin(0).value(), std::nullopt);
  sonraki();
  EXPECT_EQ(s->tamsayi(0).value(), std::numeric_limits<int64_t>::min());
  sonraki();
  EXPECT_EQ(s->ondalik(0).value(), 2.5);
  sonraki();
  EXPECT_EQ(s->sutun_turu(0).value(), SQLITE_TEXT);
  EXPECT_EQ(s->metin(0).value(), std::optional<std::string>(""));
  sonraki();
  EXPECT_EQ(s->metin(0).value(), std::optional<std::string>(nul_icinde));
  sonraki();
  EXPECT_EQ(s->metin(0).value(), std::optional<std::string>("İşçi ğüö"));
  sonraki();
  EXPECT_EQ(s->sutun_turu(0).value(), SQLITE_BLOB);
  EXPECT_EQ(s->blob(0).value(), std::optional<std::vector<uint8_t>>(std::vector<uint8_t>()));
  sonraki();
  EXPECT_EQ(s->blob(0).value(), std::optional<std::vector<uint8_t>>(bayt));
  sonraki();
  EXPECT_EQ(s->sutun_turu(0).value(), SQLITE_NULL);
  EXPECT_FALSE(s->adim().value_or(true));
}

TEST_F(VtTest, SinirDisiParametreVeSutunHatadir) {
  auto d = b().hazirla("SELECT ?1, ?2");
  ASSERT_TRUE(d.has_value());
  for (int no : {0, -1, 3}) {
    SCOPED_TRACE(no);
    EXPECT_FALSE(d->bagla(no, nullptr).has_value());
    EXPECT_FALSE(d->bagla(no, int64_t{1}).has_value());
    EXPECT_FALSE(d->bagla(no, "x").has_value());
    EXPECT_FALSE(d->bagla_blob(no, std::span<const uint8_t>()).has_value());
  }
  auto r = d->bagla(3, "x");
  EXPECT_EQ(r.error(), "SQL parametresi ?3 yok (deyimde 2 parametre var).");

  // No row yet: no column can be read.
  EXPECT_FALSE(d->metin(0).has_value());
  ASSERT_TRUE(d->adim().value_or(false));
  EXPECT_TRUE(d->metin(1).has_value());
  for (int i : {-1, 2}) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(d->tamsayi(i).has_value());
    EXPECT_FALSE(d->metin(i).has_value());
    EXPECT_FALSE(d->blob(i).has_value());
  }
  // After the last row, neither.
  ASSERT_FALSE(d->adim().value_or(true));
  EXPECT_FALSE(d->tamsayi(0).has_value());
}

// A full disk and a database that cannot be written: the library's English
// words ("database or disk is full", "attempt to write a readonly database")
// never reach the user; both faults have Turkish texts of their own. The
// page limit and `query_only` make the library itself fail with those codes.
TEST_F(VtTest, DiskDoluVeSaltOkunurTurkceMetinVerir) {
  ASSERT_TRUE(b().toplu("CREATE TABLE buyuk (v);").has_value());
  const int64_t sayfa = b().tek_tamsayi("PRAGMA page_count").value();
  ASSERT_TRUE(b().toplu("PRAGMA max_page_count = " + std::to_string(sayfa) + ";").has_value());
  auto dolu = yurut(b(), "INSERT INTO buyuk (v) VALUES (randomblob(100000))");
  ASSERT_FALSE(dolu.has_value());
  EXPECT_EQ(dolu.error(), VT_DISK_DOLU);

  ASSERT_TRUE(b().toplu("PRAGMA query_only = 1;").has_value());
  auto salt = yurut(b(), "INSERT INTO t (k, v) VALUES ('a', 1)");
  ASSERT_FALSE(salt.has_value());
  EXPECT_EQ(salt.error(), VT_SALT_OKUNUR);
  EXPECT_EQ(b().toplu("DELETE FROM t;").error(), VT_SALT_OKUNUR);
}

TEST_F(VtTest, HazirlamaHatalariVeritabanininMetniniVerir) {
  auto d = b().hazirla("SELEC 1");
  ASSERT_FALSE(d.has_value());
  EXPECT_THAT(d.error(), HasSubstr("syntax error"));
  EXPECT_EQ(vt_hata_metni(b()), d.error());

  EXPECT_EQ(b().hazirla("SELECT * FROM yok").error(), "no such table: yok");
  // One statement only: a second one would silently never run.
  EXPECT_FALSE(b().hazirla("SELECT 1; DELETE FROM t").has_value());
  EXPECT_TRUE(b().hazirla("SELECT 1; \n").has_value());
  EXPECT_FALSE(b().hazirla("").has_value());
  EXPECT_FALSE(b().tek_tamsayi("SELECT 1 WHERE 0").has_value());
  EXPECT_EQ(b().toplu("CREATE TABLE t (x)").error(), "table t already exists");
}

TEST_F(VtTest, IslemOnaylanmadikcaGeriAlinir) {
  {
    auto islem = Islem::baslat(b());
    ASSERT_TRUE(islem.has_value());
    ekle("a", 1);
  }
  EXPECT_EQ(satir_sayisi(), 0);

  {
    auto islem = Islem::baslat(b());
    ASSERT_TRUE(islem.has_value());
    ekle("a", 1);
    // A transaction inside a transaction is refused, the outer one goes on.
    EXPECT_FALSE(Islem::baslat(b()).has_value());
    ASSERT_TRUE(islem->onayla().has_value());
  }
  EXPECT_EQ(satir_sayisi(), 1);

  // The usual shape: the second write fails and the early return takes the
  // first one back with it.
  ASSERT_TRUE(b().toplu("CREATE TEMP TRIGGER dur BEFORE INSERT ON t WHEN NEW.k = 'c' "
                        "BEGIN SELECT RAISE(ABORT, 'deneme'); END;")
                  .has_value());
  auto iki_yazma = [&]() -> Sonuc<void> {
    Islem islem = TRY(Islem::baslat(b()));
    TRY(b().toplu("INSERT INTO t VALUES ('b', 2)"));
    TRY(b().toplu("INSERT INTO t VALUES ('c', 3)"));
    return islem.onayla();
  };
  auto r = iki_yazma();
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error(), "deneme");
  EXPECT_EQ(satir_sayisi(), 1);
  EXPECT_NE(sqlite3_get_autocommit(vt::HamErisim::db(b())), 0);
}

}  // namespace
}  // namespace dokvara::vt
