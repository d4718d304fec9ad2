// The local wipe on a real encrypted database: what goes, what stays, and a
// database file that cannot be deleted.
#include "senk/yerel_silme.h"

#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "lib/durum.h"
#include "lib/kayit_test_ortak.h"
#include "lib/veritabani.h"
#include "lib/yedek.h"

namespace dokvara::senk {
namespace {

namespace fs = std::filesystem;

// Reads the file byte for byte; binary mode keeps line ends unchanged on Windows. A file that
// cannot be opened gives an empty string.
std::string dosya_oku(const fs::path& yol) {
  std::ifstream f(yol, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

class YerelSilmeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // These tables get rows first, so a count of 0 after the wipe means that rows went, not that
    // the table had been empty all along.
    o_.sql(
        "INSERT INTO ayar (k, v) VALUES ('anahtar', 't'), ('base', 'https://m'), ('imlec', '9');"
        "INSERT INTO gunluk (zaman, tur, metin) VALUES ('z', 'Gönderildi', 'Tahsilat · Ali');"
        "INSERT INTO cakisma (zaman, tablo, uuid, alan, kazanan) VALUES ('z', 'members', 'u1', 'a', 'cihaz');");
    o_.sunucu_kaydi("members", "u1", 1, "{}");
    o_.giden("members", "u1", "guncelle", "{}");
    fs::create_directories(o_.klasor / YEDEK_KLASORU);
    for (int i = 0; i < 10; ++i)
      std::ofstream(o_.klasor / YEDEK_KLASORU / ("yedek-20260504-09150" + std::to_string(i) + "-elle.db")) << "x";
    // Set to true first, so that the false expected later must come from the wipe.
    o_.u.acik.store(true);
    anahtar_ = dosya_oku(o_.klasor / ANAHTAR_DOSYASI);
  }

  deneme::VtOrtami o_;
  std::string anahtar_;
};

TEST_F(YerelSilmeTest, LeavesAnEmptyLockedDatabaseUnderTheSameKey) {
  const uint64_t kusak = o_.u.veri_kusagi.load();
  std::vector<std::string> arada;
  yerel_verileri_sil(o_.u, [&](const fs::path& yol) {
    // Commands that run meanwhile find no database.
    auto t = vt_al(o_.u);
    // Runs before each removal and records the file name with what vt_al answered. The connection
    // is closed before the first call, so even marina.db is listed with the error text.
    arada.push_back(yol.filename().string() + ":" + (t ? std::string("açık") : t.error()));
    std::error_code e;
    fs::remove_all(yol, e);
  });

  const std::string yok = std::string(":") + ETKIN_DEGIL;
  EXPECT_EQ(arada, (std::vector<std::string>{"marina.db" + yok, "marina.db-wal" + yok, "marina.db-shm" + yok,
                                             "yedek" + yok}));
  EXPECT_FALSE(o_.u.acik.load());
  EXPECT_FALSE(etkin_mi(o_.u));
  EXPECT_EQ(o_.u.veri_kusagi.load(), kusak + 1);
  EXPECT_FALSE(fs::exists(o_.klasor / YEDEK_KLASORU));
  EXPECT_EQ(dosya_oku(o_.klasor / ANAHTAR_DOSYASI), anahtar_);
  for (const char* tablo : {"ayar", "kayit", "giden", "gunluk", "akis", "cakisma", "dosya", "yukleme"})
    EXPECT_EQ(o_.sayi(std::string("SELECT count(*) FROM ") + tablo), 0) << tablo;
  // Looks for a named column, so the reopened file is known to carry its table layout and not just
  // to exist.
  EXPECT_EQ(o_.sayi("SELECT count(*) FROM pragma_table_info('giden') WHERE name = 'sonuc'"), 1);
}

TEST_F(YerelSilmeTest, ADatabaseFileThatCannotBeDeletedIsOpenedAgain) {
  yerel_verileri_sil(o_.u, [](const fs::path& yol) {
    if (yol.filename() == VERITABANI_DOSYASI) return;  // refused
    std::error_code e;
    fs::remove_all(yol, e);
  });
  EXPECT_FALSE(o_.u.acik.load());
  // The settings rows survived with marina.db, so the program still counts as enrolled, yet `acik`
  // is false: the wipe locks it even when the data could not be deleted.
  EXPECT_TRUE(etkin_mi(o_.u));
  EXPECT_EQ(o_.sayi("SELECT count(*) FROM kayit"), 1);
  EXPECT_FALSE(fs::exists(o_.klasor / YEDEK_KLASORU));
}

}  // namespace
}  // namespace dokvara::senk
