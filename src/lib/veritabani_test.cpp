/*
 * Opens encrypted databases in throwaway folders and checks what an opening leaves on disk, which
 * text a failure gives and when a connection is closed. Ortam pairs a folder with a fake key
 * protector and calls veritabani_baglan; the last tests go through veritabani_ac and a Uygulama
 * instead. Helpers can write the key file or the database directly, so a test chooses the key, the
 * old schema or the damage before opening. Blocks close a connection before its files are read,
 * copied or opened again, because the last close merges the write-ahead log into marina.db.
 */
#include "lib/veritabani.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "lib/uygulama.h"
#include "platform/sahte/sahte_koruyucu.h"

namespace dokvara {
namespace {

namespace fs = std::filesystem;
using platform::SahteKoruyucu;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::StartsWith;
using Bayt = std::vector<uint8_t>;

// Owns a new directory under the system's temporary folder and removes it, with its content, at
// the end of its life.
class GeciciKlasor {
 public:
  GeciciKlasor() {
    std::string sablon = (fs::temp_directory_path() / "veritabani_test.XXXXXX").string();
    // mkdtemp replaces the six X characters in place, hence the writable buffer rather than
    // c_str().
    yol_ = ::mkdtemp(sablon.data());
  }
  // remove_all accepts a path that no longer exists, which the failure case that removes the
  // folder itself relies on.
  ~GeciciKlasor() { fs::remove_all(yol_); }
  const fs::path& yol() const { return yol_; }

 private:
  fs::path yol_;
};

// Reads the file byte for byte; one that cannot be opened gives an empty vector.
Bayt dosya_oku(const fs::path& yol) {
  std::ifstream f(yol, std::ios::binary);
  return Bayt(std::istreambuf_iterator<char>(f), {});
}

void dosya_yaz(const fs::path& yol, const Bayt& veri) {
  std::ofstream f(yol, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(veri.data()), static_cast<std::streamsize>(veri.size()));
}

// Gathers the first column of the rows as text, with SQL NULL written as "NULL". A statement that
// cannot be prepared fails the test and gives an empty list.
std::vector<std::string> metinler(vt::Baglanti& b, const std::string& sql) {
  std::vector<std::string> sonuc;
  auto d = b.hazirla(sql);
  EXPECT_TRUE(d.has_value()) << d.error();
  if (!d) return sonuc;
  while (d->adim().value_or(false)) sonuc.push_back(d->metin(0).value().value_or("NULL"));
  return sonuc;
}

std::string tek_metin(vt::Baglanti& b, const std::string& sql) {
  auto v = metinler(b, sql);
  // "<yok>" marks a result without rows, which stays distinct from a row holding NULL.
  return v.empty() ? std::string("<yok>") : v.front();
}

std::vector<std::string> tablolar(vt::Baglanti& b) {
  // Leaves out SQLite's internal tables, such as the sqlite_sequence that AUTOINCREMENT creates.
  return metinler(b, "SELECT name FROM sqlite_master WHERE type = 'table' "
                     "AND name NOT LIKE 'sqlite_%' ORDER BY name");
}

std::vector<std::string> sutunlar(vt::Baglanti& b, const std::string& tablo) {
  // `cid` is the column's position in the table, so back() on the result is the column added last.
  return metinler(b, "SELECT name FROM pragma_table_info('" + tablo + "') ORDER BY cid");
}

// Opens marina.db with a key of the test's choosing, bypassing the key file.
vt::Baglanti anahtarla_ac(const fs::path& yol, const std::array<uint8_t, ANAHTAR_BOYU>& anahtar) {
  auto b = vt::Baglanti::ac(yol);
  EXPECT_TRUE(b.has_value());
  // The key has to be set before anything reads the file, so this is the connection's first
  // statement.
  EXPECT_TRUE(b->toplu(anahtar_deyimi(anahtar)).has_value());
  return std::move(*b);
}

std::array<uint8_t, ANAHTAR_BOYU> rastgele_anahtar() {
  std::array<uint8_t, ANAHTAR_BOYU> a{};
  EXPECT_TRUE(rastgele_doldur(a).has_value());
  return a;
}

// How many descriptors of this process have `yol` open (one per connection).
int acik_tanitici(const fs::path& yol) {
  int n = 0;
  // The links under /proc/self/fd show resolved paths, so `yol` is resolved too before comparing.
  // canonical throws for a missing file; callers make sure that it exists.
  const fs::path hedef = fs::canonical(yol);
  for (const auto& g : fs::directory_iterator("/proc/self/fd")) {
    std::error_code e;
    // The error_code form skips a descriptor that has gone by the time its link is read. The -wal
    // and -shm files have other names and are not counted.
    fs::path p = fs::read_symlink(g.path(), e);
    if (!e && p == hedef) ++n;
  }
  return n;
}

// The tables of a version before 1.0.2: no dosya or yukleme, no giden.sonuc.
constexpr const char* ESKI_SEMA = R"sql(
PRAGMA journal_mode = WAL;
CREATE TABLE ayar (k TEXT PRIMARY KEY, v TEXT);
CREATE TABLE kayit (tablo TEXT NOT NULL, uuid TEXT NOT NULL, sunucu_id INTEGER, sunucu TEXT,
  veri TEXT NOT NULL, degisti TEXT, PRIMARY KEY (tablo, uuid));
CREATE INDEX kayit_sid ON kayit (tablo, sunucu_id);
CREATE TABLE giden (sira INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT UNIQUE NOT NULL,
  tablo TEXT NOT NULL, tur TEXT NOT NULL, uuid TEXT NOT NULL, alanlar TEXT, onceki TEXT,
  zaman TEXT NOT NULL, ozet TEXT, durum TEXT NOT NULL, hata TEXT, gonderim TEXT,
  goruldu INTEGER NOT NULL DEFAULT 0);
CREATE INDEX giden_durum ON giden (durum);
CREATE TABLE gunluk (id INTEGER PRIMARY KEY AUTOINCREMENT, zaman TEXT NOT NULL,
  tur TEXT NOT NULL, metin TEXT NOT NULL);
CREATE TABLE akis (id INTEGER PRIMARY KEY AUTOINCREMENT, zaman TEXT NOT NULL,
  tablo TEXT NOT NULL, uuid TEXT, islem TEXT NOT NULL, kaynak TEXT NOT NULL, ozet TEXT);
CREATE TABLE cakisma (id INTEGER PRIMARY KEY AUTOINCREMENT, zaman TEXT NOT NULL,
  tablo TEXT NOT NULL, uuid TEXT NOT NULL, alan TEXT NOT NULL, cihaz_degeri TEXT,
  sunucu_degeri TEXT, kazanan TEXT NOT NULL, ozet TEXT, cozuldu INTEGER NOT NULL DEFAULT 0);
INSERT INTO ayar VALUES ('anahtar', 'jeton-1'), ('imlec', '42');
INSERT INTO kayit VALUES ('members', 'u-1', 7, '{"ad":"Ayşe"}', '{"ad":"Ayşe"}', '2025-01-02T03:04:05+03:00');
INSERT INTO giden (id, tablo, tur, uuid, alanlar, zaman, durum)
  VALUES ('g-1', 'members', 'guncelle', 'u-1', '{"ad":"Ayşe"}', '2025-01-02T00:04:05.000Z', 'bekliyor');
)sql";

// A data folder with this test's protector (one user on one machine).
struct Ortam {
  fs::path klasor() const { return klasor_.yol(); }
  fs::path anahtar_yolu() const { return klasor() / ANAHTAR_DOSYASI; }
  fs::path vt_yolu() const { return klasor() / VERITABANI_DOSYASI; }

  Sonuc<vt::Baglanti> ac() { return veritabani_baglan(klasor(), koruyucu_); }

  vt::Baglanti acilmali() {
    auto b = ac();
    EXPECT_TRUE(b.has_value()) << b.error();
    return std::move(*b);
  }

  // Writes a key file that this test's protector accepts, holding `acik`.
  void anahtar_dosyasi(const Bayt& acik) { dosya_yaz(anahtar_yolu(), koruyucu_.koru(acik).value()); }

  // Outlives the connections that tests hold as locals, so these are closed before the folder is
  // removed.
  GeciciKlasor klasor_;
  // What one instance seals another cannot unseal; the case of another user's key file depends on
  // this.
  SahteKoruyucu koruyucu_;
};

// GoogleTest builds a new fixture for each test, so no folder, key or call count carries over from
// one to the next.
class VeritabaniTest : public ::testing::Test, protected Ortam {};

// Starts from an empty folder, so one call has to make the key, write its file, create the tables
// and run the migration. The checks then go from the files on disk to the schema, the query plans
// and the connection's settings.
TEST_F(VeritabaniTest, IlkAcilisAnahtarYazarVeTumSemayiKurar) {
  vt::Baglanti b = acilmali();

  struct stat bilgi {};
  ASSERT_EQ(::stat(anahtar_yolu().c_str(), &bilgi), 0);
  EXPECT_EQ(bilgi.st_mode & 0777, 0600u);
  EXPECT_EQ(koruyucu_.coz(dosya_oku(anahtar_yolu())).value().size(), ANAHTAR_BOYU);
  ASSERT_TRUE(b.toplu("INSERT INTO ayar VALUES ('k', 'v')").has_value());  // the log exists now
  for (const auto& g : fs::directory_iterator(klasor())) {  // no temporary file left over
    std::string ad = g.path().filename();
    EXPECT_TRUE(ad == ANAHTAR_DOSYASI || ad.starts_with(VERITABANI_DOSYASI)) << ad;
    // Every file of the store is this user's alone, whatever the umask.
    EXPECT_EQ(fs::status(g.path()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write) << ad;
  }

  EXPECT_THAT(tablolar(b), ElementsAre("akis", "ayar", "cakisma", "dosya", "giden", "gunluk",
                                       "kayit", "yukleme"));
  // The excluded sqlite_autoindex entries are those SQLite makes itself for PRIMARY KEY and UNIQUE
  // constraints.
  EXPECT_THAT(metinler(b, "SELECT name || ' ' || tbl_name FROM sqlite_master WHERE type = 'index' "
                          "AND name NOT LIKE 'sqlite_autoindex%' ORDER BY name"),
              ElementsAre("dosya_zaman dosya", "giden_durum giden", "giden_kayit giden", "kayit_sid kayit",
                          "kayit_yerel kayit"));
  // The records that exist only here, and a record's waiting operations, are
  // found through their indexes, not by reading every row (a sync cycle looks
  // for them under the lock; every save and every pulled record asks for the
  // waiting operations of one record).
  const std::pair<const char*, const char*> planlar[] = {
      {"SELECT tablo, uuid, veri FROM kayit WHERE sunucu IS NULL", "kayit_yerel"},
      {"SELECT tur, alanlar FROM giden WHERE tablo = 'a' AND uuid = 'b' AND durum = 'bekliyor' ORDER BY sira",
       "giden_kayit"},
      {"SELECT count(*) FROM giden WHERE tablo = 'a' AND uuid = 'b' AND durum = 'bekliyor'", "giden_kayit"},
  };
  for (const auto& [sorgu, dizin] : planlar) {
    auto plan = b.hazirla(std::string("EXPLAIN QUERY PLAN ") + sorgu);
    ASSERT_TRUE(plan.has_value());
    // Column 3 of EXPLAIN QUERY PLAN holds the readable detail. The steps are joined because a
    // plan may have several rows and the index may be named in any of them.
    std::string ayrinti;
    while (plan->adim().value_or(false)) ayrinti += plan->metin(3).value().value_or("") + ";";
    EXPECT_THAT(ayrinti, testing::HasSubstr(dizin)) << sorgu;
  }

  // Order counts as well as names: a new database and a migrated one must both end with `sonuc`
  // and `denendi`.
  const std::vector<std::pair<std::string, std::vector<std::string>>> beklenen = {
      {"ayar", {"k", "v"}},
      {"kayit", {"tablo", "uuid", "sunucu_id", "sunucu", "veri", "degisti"}},
      {"giden", {"sira", "id", "tablo", "tur", "uuid", "alanlar", "onceki", "zaman", "ozet",
                 "durum", "hata", "gonderim", "goruldu", "sonuc", "denendi"}},
      {"gunluk", {"id", "zaman", "tur", "metin"}},
      {"akis", {"id", "zaman", "tablo", "uuid", "islem", "kaynak", "ozet"}},
      {"cakisma", {"id", "zaman", "tablo", "uuid", "alan", "cihaz_degeri", "sunucu_degeri",
                   "kazanan", "ozet", "cozuldu"}},
      {"dosya", {"anahtar", "mime", "veri", "boyut", "zaman"}},
      {"yukleme", {"sira", "id", "tur", "hedef", "alanlar", "ad", "mime", "veri", "boyut", "zaman",
                   "ozet", "durum", "hata"}},
  };
  for (const auto& [tablo, adlar] : beklenen) EXPECT_THAT(sutunlar(b, tablo), ElementsAreArray(adlar)) << tablo;
  // `sonuc` and `denendi` came through the ALTER, not the CREATE.
  EXPECT_THAT(tek_metin(b, "SELECT sql FROM sqlite_master WHERE name = 'giden'"),
              ::testing::EndsWith("goruldu INTEGER NOT NULL DEFAULT 0\n, sonuc TEXT, denendi INTEGER NOT NULL DEFAULT 0)"));
  EXPECT_EQ(VT_SEMASI.find("sonuc"), std::string_view::npos);
  EXPECT_EQ(VT_SEMASI.find("denendi"), std::string_view::npos);

  EXPECT_EQ(tek_metin(b, "PRAGMA cipher_provider"), "openssl");
  EXPECT_EQ(tek_metin(b, "PRAGMA journal_mode"), "wal");
  // Unlike the journal mode, which WAL stores in the file, `synchronous` and `foreign_keys` belong
  // to the connection, so the schema batch has to set them on every open.
  EXPECT_EQ(tek_metin(b, "PRAGMA synchronous"), "1");  // NORMAL
  EXPECT_EQ(tek_metin(b, "PRAGMA foreign_keys"), "0");
  // A new database is far below the 128 MiB floor, so the floor applies: 134217728 / 1024 = 131072
  // KiB, negative because the unit is KiB. The memory cap is never below the floor either, so the
  // value is the same on a small machine.
  EXPECT_EQ(tek_metin(b, "PRAGMA cache_size"), "-131072");
  EXPECT_EQ(tek_metin(b, "PRAGMA cipher_page_size"), "4096");
}

TEST_F(VeritabaniTest, IkinciAcilisSatirlariKorurVeSemayaDokunmaz) {
  // The lambda returns the key file's bytes and closes the first connection, so the next opening
  // starts from files at rest.
  const Bayt anahtar_dosyasi_ilk = [&] {
    vt::Baglanti b = acilmali();
    EXPECT_TRUE(b.toplu("INSERT INTO ayar VALUES ('base', 'https://m.example')").has_value());
    return dosya_oku(anahtar_yolu());
  }();
  // SQLite raises schema_version with every schema change. The value seen on the second opening is
  // compared with that of the third.
  int64_t surum = [&] {
    vt::Baglanti b = acilmali();
    return b.tek_tamsayi("PRAGMA schema_version").value();
  }();

  vt::Baglanti b = acilmali();
  EXPECT_EQ(tek_metin(b, "SELECT v FROM ayar WHERE k = 'base'"), "https://m.example");
  // Neither a re-created table nor a second ALTER: the schema did not change.
  EXPECT_EQ(b.tek_tamsayi("PRAGMA schema_version").value(), surum);
  EXPECT_EQ(sutunlar(b, "giden").back(), "denendi");
  EXPECT_EQ(dosya_oku(anahtar_yolu()), anahtar_dosyasi_ilk);
  // Three openings but one sealing: the later two unsealed the existing key file.
  EXPECT_EQ(koruyucu_.koru_sayisi.load(), 1);
}

TEST_F(VeritabaniTest, DiskteHicbirSeyAcikMetinDegil) {
  {
    vt::Baglanti b = acilmali();
    ASSERT_TRUE(b.toplu("INSERT INTO ayar VALUES ('sifre_ozeti', 'GIZLI-ISARET-4711')").has_value());
  }  // the last close checkpoints the log into marina.db
  Bayt vt = dosya_oku(vt_yolu());
  // At least one whole page must be there, or the two checks below could pass on a file without
  // content.
  ASSERT_GE(vt.size(), 4096u);
  const std::string baslik = "SQLite format 3";
  // A plain SQLite file begins with this text; under SQLCipher the random salt stands there.
  EXPECT_FALSE(std::equal(baslik.begin(), baslik.end(), vt.begin()));
  const std::string isaret = "GIZLI-ISARET-4711";
  EXPECT_EQ(std::search(vt.begin(), vt.end(), isaret.begin(), isaret.end()), vt.end());
}

TEST_F(VeritabaniTest, AnahtarDeyimiHamAnahtarBicimindedir) {
  std::array<uint8_t, ANAHTAR_BOYU> a{};
  // Bytes 0, 8, 16 up to 31 * 8 = 248, which still fits in a byte. The first two become "00" and
  // "08", showing that leading zeros are kept, and the last becomes "f8".
  for (std::size_t i = 0; i < a.size(); ++i) a[i] = static_cast<uint8_t>(i * 8);
  EXPECT_EQ(anahtar_deyimi(a),
            "PRAGMA key = \"x'00081018202830384048505860687078"
            "80889098a0a8b0b8c0c8d0d8e0e8f0f8'\";");
}

TEST_F(VeritabaniTest, EskiSurumVeritabaniSatirlariylaGuncellenir) {
  const auto anahtar = rastgele_anahtar();
  // Written before the database exists, so the later opening unseals this key instead of making
  // one that would not fit.
  anahtar_dosyasi(Bayt(anahtar.begin(), anahtar.end()));
  {
    vt::Baglanti eski = anahtarla_ac(vt_yolu(), anahtar);
    ASSERT_TRUE(eski.toplu(ESKI_SEMA).has_value());
  }

  vt::Baglanti b = acilmali();
  EXPECT_THAT(tablolar(b), ElementsAre("akis", "ayar", "cakisma", "dosya", "giden", "gunluk",
                                       "kayit", "yukleme"));
  // The old table lacks both columns, so `sonuc` and then `denendi` are added on this opening.
  EXPECT_EQ(sutunlar(b, "giden").back(), "denendi");
  // A row queued by the older version counts as never put on the wire.
  EXPECT_EQ(metinler(b, "SELECT DISTINCT denendi FROM giden"), std::vector<std::string>({"0"}));
  EXPECT_THAT(metinler(b, "SELECT k || '=' || v FROM ayar ORDER BY k"),
              ElementsAre("anahtar=jeton-1", "imlec=42"));
  EXPECT_EQ(tek_metin(b, "SELECT veri FROM kayit WHERE uuid = 'u-1'"), "{\"ad\":\"Ayşe\"}");
  // `sonuc` is added without a default, so the old row reads NULL there.
  EXPECT_EQ(tek_metin(b, "SELECT id || ' ' || durum || ' ' || ifnull(sonuc, 'NULL') FROM giden"),
            "g-1 bekliyor NULL");
}

TEST_F(VeritabaniTest, SilinmisVerininYerineAyniAnahtarlaBosVeritabani) {
  {
    vt::Baglanti b = acilmali();
    ASSERT_TRUE(b.toplu("INSERT INTO ayar VALUES ('anahtar', 'jeton')").has_value());
  }
  const Bayt anahtar_dosyasi_once = dosya_oku(anahtar_yolu());
  // fs::remove only returns false for a missing file, so log files already removed by the clean
  // close do no harm here. An old log must not stay beside a new database.
  for (const char* ek : {"", "-wal", "-shm"}) fs::remove(klasor() / (std::string(VERITABANI_DOSYASI) + ek));

  vt::Baglanti b = acilmali();
  EXPECT_EQ(tablolar(b).size(), 8u);
  EXPECT_EQ(b.tek_tamsayi("SELECT count(*) FROM ayar").value(), 0);
  EXPECT_EQ(dosya_oku(anahtar_yolu()), anahtar_dosyasi_once);
}

// The key file is handled before the database is opened. With the file gone, a new key is made and
// written, and only then does the probe find that it does not fit.
TEST_F(VeritabaniTest, AnahtarDosyasiSilinirseYeniAnahtarYazilirVeHerAcilisReddedilir) {
  { vt::Baglanti b = acilmali(); }
  const Bayt vt_once = dosya_oku(vt_yolu());
  fs::remove(anahtar_yolu());

  auto ikinci = ac();
  ASSERT_FALSE(ikinci.has_value());
  EXPECT_EQ(ikinci.error(), ANAHTAR_UYUSMUYOR);
  ASSERT_TRUE(fs::exists(anahtar_yolu()));  // the new key file stays
  const Bayt yeni_anahtar = dosya_oku(anahtar_yolu());

  // The third opening finds the key file that the second one wrote and uses it; no further key is
  // made.
  auto ucuncu = ac();
  ASSERT_FALSE(ucuncu.has_value());
  EXPECT_EQ(ucuncu.error(), ANAHTAR_UYUSMUYOR);
  EXPECT_EQ(dosya_oku(anahtar_yolu()), yeni_anahtar);
  EXPECT_EQ(dosya_oku(vt_yolu()), vt_once);  // nothing repaired, nothing lost
}

// Every way the open can fail, with the text the user sees. `hazirla` sets
// the data folder up; `sonra` checks what must still hold afterwards.
struct Basarisizlik {
  const char* ad;
  std::function<void(Ortam&)> hazirla;
  std::string beklenen;
  bool onek = false;  // `beklenen` is followed by the system's own message
  // Left empty by cases with nothing more to check; the loop then skips it.
  std::function<void(Ortam&)> sonra = nullptr;
};

// Runs every case in its own Ortam rather than in the fixture's folder, so the damage done for one
// cannot affect the next.
TEST_F(VeritabaniTest, AcilisHatalari) {
  // Writes a matching key file and database, so that key and probe succeed and the failure comes
  // from the schema or the migration. An ASSERT here leaves only the lambda, not the test.
  auto anahtarli_eski_vt = [](Ortam& t, const char* sema) {
    const auto anahtar = rastgele_anahtar();
    t.anahtar_dosyasi(Bayt(anahtar.begin(), anahtar.end()));
    vt::Baglanti eski = anahtarla_ac(t.vt_yolu(), anahtar);
    ASSERT_TRUE(eski.toplu(sema).has_value());
  };
  // Sealing comes before the key file is written and before the database is opened, so a failure
  // there leaves neither file.
  auto anahtar_dosyasi_yok = [](Ortam& t) {
    EXPECT_FALSE(fs::exists(t.anahtar_yolu()));
    EXPECT_FALSE(fs::exists(t.vt_yolu()));
  };
  auto eski_anahtar_yerinde = [](Ortam& t) {
    // The unreadable key file was neither replaced nor joined by a new key.
    EXPECT_EQ(t.koruyucu_.koru_sayisi.load(), 0);
    EXPECT_FALSE(fs::exists(t.vt_yolu()));
  };

  // Keys of 31, 33 and 0 bytes unseal without error and are refused for their length alone, with
  // the same text as a failed unsealing.
  const std::vector<Basarisizlik> durumlar = {
      {"baska kurulumun veritabani",
       [](Ortam& t) {
         GeciciKlasor baska;
         SahteKoruyucu baska_koruyucu;
         { auto b = veritabani_baglan(baska.yol(), baska_koruyucu); ASSERT_TRUE(b.has_value()); }
         fs::copy_file(baska.yol() / VERITABANI_DOSYASI, t.vt_yolu());
         // Replaces the other installation's key with a well-formed one of the right length, so
         // only the probe can notice the mismatch.
         auto anahtar = rastgele_anahtar();
         t.anahtar_dosyasi(Bayt(anahtar.begin(), anahtar.end()));
       },
       ANAHTAR_UYUSMUYOR},
      {"sifresiz sqlite dosyasi",
       [](Ortam& t) {
         sqlite3* db = nullptr;
         ASSERT_EQ(sqlite3_open(t.vt_yolu().c_str(), &db), SQLITE_OK);
         // Creating a table forces the first page to be written. A file left empty would be
         // accepted as a new database under any key.
         ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE x (y)", nullptr, nullptr, nullptr), SQLITE_OK);
         sqlite3_close(db);
       },
       ANAHTAR_UYUSMUYOR},
      {"veritabani olmayan dosya",
       [](Ortam& t) { dosya_yaz(t.vt_yolu(), Bayt(8192, 0x5a)); }, ANAHTAR_UYUSMUYOR},
      {"koruma basarisiz",
       [](Ortam& t) { t.koruyucu_.koru_basarisiz = true; }, KORUMA_BASARISIZ, false,
       anahtar_dosyasi_yok},
      {"cozme basarisiz",
       [](Ortam& t) {
         // The content is a valid 32-byte key, so the forced unsealing failure is the only
         // possible cause.
         t.anahtar_dosyasi(Bayt(ANAHTAR_BOYU, 1));
         t.koruyucu_.coz_basarisiz = true;
       },
       ANAHTAR_COZULEMEDI},
      {"baska kullanicinin anahtar dosyasi",
       [](Ortam& t) {
         SahteKoruyucu baska_kullanici;
         dosya_yaz(t.anahtar_yolu(), baska_kullanici.koru(Bayt(ANAHTAR_BOYU, 1)).value());
       },
       ANAHTAR_COZULEMEDI},
      {"31 baytlik anahtar", [](Ortam& t) { t.anahtar_dosyasi(Bayt(31, 7)); },
       ANAHTAR_COZULEMEDI},
      {"33 baytlik anahtar", [](Ortam& t) { t.anahtar_dosyasi(Bayt(33, 7)); },
       ANAHTAR_COZULEMEDI},
      {"bos anahtar", [](Ortam& t) { t.anahtar_dosyasi(Bayt()); }, ANAHTAR_COZULEMEDI},
      {"anahtar dosyasi okunamiyor (klasor)",
       [](Ortam& t) { fs::create_directory(t.anahtar_yolu()); },
       std::string(ANAHTAR_OKUNAMADI) + "Is a directory", false,
       [=](Ortam& t) {
         // A directory passes stat and a read-only open, and only read() fails, so this case
         // reaches the error path inside the read loop.
         eski_anahtar_yerinde(t);
         EXPECT_TRUE(fs::is_directory(t.anahtar_yolu()));
       }},
      {"anahtar dosyasinin bilgisi okunamiyor (bag dongusu)",
       [](Ortam& t) { fs::create_symlink(t.anahtar_yolu(), t.anahtar_yolu()); },
       std::string(ANAHTAR_OKUNAMADI) + "Too many levels of symbolic links", false,
       [=](Ortam& t) {
         // stat follows the link and fails with ELOOP, not ENOENT, so the file does not count as
         // absent and no new key is made.
         eski_anahtar_yerinde(t);
         // is_symlink looks at the link itself, so the loop does not trouble it.
         EXPECT_TRUE(fs::is_symlink(t.anahtar_yolu()));
       }},
      {"anahtar yazilamiyor",
       [](Ortam& t) { fs::remove(t.klasor_.yol()); },
       std::string(ANAHTAR_YAZILAMADI) + "No such file or directory"},
      {"veritabani acilamiyor",
       [](Ortam& t) { fs::create_directory(t.vt_yolu()); }, VT_ACILAMADI, true},
      {"sema kurulamiyor",
       [=](Ortam& t) { anahtarli_eski_vt(t, "CREATE TABLE kayit_sid (x);"); },
       std::string(VT_HAZIRLANAMADI) + "there is already a table named kayit_sid"},
      {"sutun eklenemiyor",
       [=](Ortam& t) {
         // The look-up compares names with case and misses "SONUC", while ALTER TABLE ignores case
         // and reports a duplicate. The other columns are there because the schema's indexes on
         // `giden` need them; without them the batch would fail before the migration.
         anahtarli_eski_vt(t, "CREATE TABLE giden (sira INTEGER PRIMARY KEY, tablo TEXT, uuid TEXT, durum TEXT, "
                              "SONUC TEXT);");
       },
       std::string(VT_GUNCELLENEMEDI) + "duplicate column name: sonuc"},
  };

  for (const auto& d : durumlar) {
    SCOPED_TRACE(d.ad);
    Ortam t;
    d.hazirla(t);
    auto b = t.ac();
    // Ends the whole test, leaving the remaining cases unrun, since there is no error text to
    // compare.
    ASSERT_FALSE(b.has_value());
    // Where the message after the prefix comes from the database library, only our own part is
    // compared.
    if (d.onek)
      EXPECT_THAT(b.error(), StartsWith(d.beklenen));
    else
      EXPECT_EQ(b.error(), d.beklenen);
    if (d.sonra) d.sonra(t);
    // From the open on, a failure leaves no connection behind.
    if (fs::exists(t.vt_yolu())) {
      // The test for existence comes first because acik_tanitici needs a path it can resolve.
      EXPECT_EQ(acik_tanitici(t.vt_yolu()), 0);
    }
  }
}

// ---- veritabani_ac on the application state ------------------------------

class VeritabaniAcTest : public VeritabaniTest {
 protected:
  void SetUp() override {
    u_.veri_klasoru = klasor();
    // `u_` uses this protector, not the `koruyucu_` inherited from Ortam, so a key file written
    // through ac() would not unseal here.
    u_.koruyucu = koruyucu_ptr_;
  }

  // Kept under its concrete type so that a test can switch failures on after the state shares it.
  std::shared_ptr<SahteKoruyucu> koruyucu_ptr_ = std::make_shared<SahteKoruyucu>();
  // Destroyed before the inherited folder, so a connection still held in it closes before the
  // files are removed.
  Uygulama u_;
};

TEST_F(VeritabaniAcTest, BaglantiyiUygulamayaKoyarVeEskisiniKapatir) {
  ASSERT_TRUE(veritabani_ac(u_).has_value());
  bool ilk_kapandi = false;
  {
    // Held only within this block, because the next veritabani_ac takes the same lock to store its
    // connection.
    auto t = vt_al(u_);
    ASSERT_TRUE(t.has_value());
    ASSERT_TRUE((**t)->toplu("INSERT INTO ayar VALUES ('a', '1')").has_value());
    // SQLite calls the callback when this connection closes and passes the flag's address as its
    // context. The second connection has no trace, so the flag can only come from the first.
    sqlite3_trace_v2(
        vt::HamErisim::db(***t), SQLITE_TRACE_CLOSE,
        [](unsigned, void* bayrak, void*, void*) {
          *static_cast<bool*>(bayrak) = true;
          return 0;
        },
        &ilk_kapandi);
  }
  ASSERT_TRUE(veritabani_ac(u_).has_value());
  EXPECT_TRUE(ilk_kapandi);
  auto t = vt_al(u_);
  ASSERT_TRUE(t.has_value());
  // The new connection finds the row written through the old one: same file, same key.
  EXPECT_EQ((**t)->tek_tamsayi("SELECT count(*) FROM ayar").value(), 1);
}

// The key is unsealed before the lock is taken or the held connection reset, so a failure at that
// step leaves the old connection usable.
TEST_F(VeritabaniAcTest, BasarisizAcilisOncekiBaglantiyiBirakir) {
  ASSERT_TRUE(veritabani_ac(u_).has_value());
  koruyucu_ptr_->coz_basarisiz = true;
  auto r = veritabani_ac(u_);
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error(), ANAHTAR_COZULEMEDI);
  auto t = vt_al(u_);
  ASSERT_TRUE(t.has_value());
  EXPECT_TRUE((**t)->tek_tamsayi("SELECT count(*) FROM ayar").has_value());
}

TEST_F(VeritabaniAcTest, KirikKilitKilitDerVeYeniBaglantiyiKapatir) {
  u_.vt.test_icin_kir();
  auto r = veritabani_ac(u_);
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error(), VT_KILIT);
  // The lock is asked for only after a complete opening, so the key file is already written. The
  // connection that could not be stored is closed as the function returns, hence no descriptor is
  // left.
  EXPECT_TRUE(fs::exists(anahtar_yolu()));
  EXPECT_EQ(acik_tanitici(vt_yolu()), 0);
}

}  // namespace
}  // namespace dokvara
