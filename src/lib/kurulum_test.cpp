/*
 * Runs kurulum against a fake shell and a fake protector but with real files in a folder under the
 * temporary directory. The fixture clears that folder before and after each test, and girdi()
 * places the data folder three levels below it, so the parents are missing unless a test makes
 * them. The outcome is then read from the returned state (son_hata_oku, vt_al, durum_bilgisi),
 * from the disk and from the fake shell's count of maximise calls. Failures of the key or the
 * folder are still expected to return a state, with the reason as its last error.
 */
#include "lib/kurulum.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <functional>

#include <gtest/gtest.h>

#include "lib/durum.h"
#include "lib/veritabani.h"
#include "platform/sahte/sahte_kabuk.h"
#include "platform/sahte/sahte_koruyucu.h"

namespace dokvara {
namespace {

namespace fs = std::filesystem;

TEST(BuyutMu, FollowsTheLogicalSizeOfTheMonitor) {
  struct Durum {
    int genislik, yukseklik;
    double olcek;
    bool buyut;
  };
  // Only the last row proves the floor on the scale: 1200 x 800 divided by 0.5 would be 2400 x
  // 1600 and give false, while a scale counted as 1 leaves it under both limits.
  const Durum durumlar[] = {
      {1920, 1080, 1.25, true},   // 1536 x 864: 864 is under 960
      {1920, 1080, 1.0, false},
      {1600, 900, 1.0, true},     // 900 is under 960
      {2560, 1440, 1.5, false},   // about 1706.7 x 960: 960 is not under 960
      {1400, 1050, 1.0, true},    // 1400 is under 1500
      {1500, 960, 1.0, false},
      {1920, 1080, 0.75, false},  // a scale below 1 counts as 1
      {1200, 800, 0.5, true},
  };
  for (const auto& d : durumlar)
    EXPECT_EQ(buyut_mu(d.genislik, d.yukseklik, d.olcek), d.buyut)
        << d.genislik << "x" << d.yukseklik << "@" << d.olcek;
}

class KurulumTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs that run at the same time out of each other's folders.
    klasor_ = fs::temp_directory_path() / ("dokvara-kurulum-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(klasor_);
  }
  void TearDown() override { fs::remove_all(klasor_); }

  KurulumGirdisi girdi() {
    return {.veri_klasoru = klasor_ / "a" / "b" / "tr.dokvara.masaustu",
            .koruyucu = koruyucu_,
            .http = varsayilan_http_ayarlari()};
  }

  fs::path klasor_;
  std::shared_ptr<platform::SahteKoruyucu> koruyucu_ = std::make_shared<platform::SahteKoruyucu>();
  platform::SahteKabuk kabuk_;
};

TEST_F(KurulumTest, MakesTheDataFolderOpensTheDatabaseAndStartsLocked) {
  kabuk_.monitor_ayarla(platform::Monitor{1920, 1080, 1.0});
  auto u = kurulum(kabuk_, girdi());
  ASSERT_TRUE(u.has_value()) << u.error();
  fs::path veri = klasor_ / "a" / "b" / "tr.dokvara.masaustu";
  EXPECT_TRUE(fs::is_directory(veri));
  // The mask drops the set-user-id, set-group-id and sticky bits, so a bit inherited from the
  // parent folder does not fail the comparison with 0700.
  EXPECT_EQ(fs::status(veri).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_TRUE(fs::exists(veri / "marina.db"));
  EXPECT_TRUE(fs::exists(veri / "anahtar.bin"));
  EXPECT_NE((*u)->istemci, nullptr);
  EXPECT_FALSE((*u)->acik.load());
  EXPECT_FALSE((*u)->cevrimici.load());
  EXPECT_FALSE((*u)->esitleniyor.load());
  EXPECT_EQ(son_hata_oku(**u), std::nullopt);
  EXPECT_EQ(kabuk_.buyutme_sayisi(), 0);

  // Not enrolled yet: the seven keys, `etkin` false.
  auto d = durum_bilgisi(**u);
  EXPECT_EQ(d.size(), 7u);
  EXPECT_EQ(d["etkin"], false);
}

TEST_F(KurulumTest, ADatabaseThatDoesNotOpenLeavesTheProgramRunningWithItsText) {
  // A key file that this user cannot unprotect.
  fs::path veri = klasor_ / "a" / "b" / "tr.dokvara.masaustu";
  fs::create_directories(veri);
  // The unnamed stream is closed at the end of this statement, so the bytes are in the file before
  // kurulum reads it.
  std::ofstream(veri / "anahtar.bin") << "başka bir kullanıcının anahtarı";

  auto u = kurulum(kabuk_, girdi());
  ASSERT_TRUE(u.has_value()) << u.error();
  EXPECT_EQ(son_hata_oku(**u), ANAHTAR_COZULEMEDI);
  // The two texts differ: the state keeps the precise cause, while a request for the database gets
  // the general "not activated" answer.
  auto vt = vt_al(**u);
  ASSERT_FALSE(vt.has_value());
  EXPECT_EQ(vt.error(), "Program henüz etkinleştirilmedi.");
  auto d = durum_bilgisi(**u);
  EXPECT_EQ(d.size(), 7u);
  EXPECT_EQ(d["etkin"], false);
  EXPECT_EQ(d["son_hata"], ANAHTAR_COZULEMEDI);
}

TEST_F(KurulumTest, MaximisesOnASmallMonitorOnly) {
  kabuk_.monitor_ayarla(platform::Monitor{1600, 900, 1.0});
  ASSERT_TRUE(kurulum(kabuk_, girdi()).has_value());
  EXPECT_EQ(kabuk_.buyutme_sayisi(), 1);

  platform::SahteKabuk monitorsuz;
  monitorsuz.monitor_ayarla(std::nullopt);
  ASSERT_TRUE(kurulum(monitorsuz, girdi()).has_value());
  EXPECT_EQ(monitorsuz.buyutme_sayisi(), 0);
}

// A data folder that cannot be made or written must not end the start with
// a line on stderr only: the state is built, and `son_hata` (which the
// activation screen shows) says why, in Turkish.
TEST_F(KurulumTest, ADataFolderThatCannotBeWrittenIsToldInTheWindow) {
  struct Durum {
    const char* ne;
    std::function<void(const fs::path&)> hazirla;
  };
  const Durum durumlar[] = {
      {"a file where a folder should be",
       [](const fs::path& kok) {
         // Only the root is made; "a" then exists as a regular file, so "a/b" cannot be created
         // below it.
         fs::create_directories(kok);
         std::ofstream(kok / "a") << "bir dosya, klasör değil";
       }},
      {"a folder without write rights",
       [](const fs::path& kok) {
         fs::create_directories(kok / "a" / "b" / "tr.dokvara.masaustu");
         // Read and execute let the folder be entered and listed, but no file can be created in
         // it.
         fs::permissions(kok / "a" / "b" / "tr.dokvara.masaustu", fs::perms::owner_read | fs::perms::owner_exec);
       }},
  };
  for (const Durum& d : durumlar) {
    SCOPED_TRACE(d.ne);
    // Rights do not stop the superuser.
    if (::geteuid() == 0 && &d != &durumlar[0]) continue;
    // SetUp cleared the folder only once; the file "a" left by the first case would make the
    // second case's create_directories throw.
    fs::remove_all(klasor_);
    d.hazirla(klasor_);
    auto u = kurulum(kabuk_, girdi());
    ASSERT_TRUE(u.has_value()) << u.error();
    auto metin = son_hata_oku(**u);
    ASSERT_TRUE(metin.has_value());
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // and further detail may follow.
    EXPECT_EQ(metin->rfind(VERI_KLASORU_YAZILAMIYOR, 0), 0u) << *metin;
    EXPECT_FALSE(etkin_mi(**u));
    // In the first case the path runs through a file and the call fails; the error code keeps that
    // from throwing.
    std::error_code e;
    fs::permissions(klasor_ / "a" / "b" / "tr.dokvara.masaustu", fs::perms::owner_all, e);
  }
}

}  // namespace
}  // namespace dokvara
