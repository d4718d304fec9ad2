/*
 * Runs dosya_atomik_yaz on real files and checks both its result and what it leaves behind. The
 * fixture gives each test a new folder of its own and removes it afterwards, so a listing of the
 * whole folder can prove that no temporary remains. One test creates and replaces a file; the
 * other provokes two failures.
 */
#include "platform/dosya.h"

#include <stdlib.h>

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test/dosya_surec.h"

namespace dokvara::platform {
namespace {

namespace fs = std::filesystem;
using test::klasordekiler;
using test::oku;

class DosyaAtomikYaz : public ::testing::Test {
 protected:
  void SetUp() override {
    char sablon[] = "/tmp/dokvara-dosya-XXXXXX";
    ASSERT_NE(::mkdtemp(sablon), nullptr);
    k_ = sablon;
  }
  void TearDown() override { fs::remove_all(k_); }
  fs::path k_;
};

TEST_F(DosyaAtomikYaz, ReplacesTheFileWholeWithExactlyTheGivenMode) {
  // The explicit length keeps all five bytes; without it the string would end at the zero byte
  // after "a".
  const std::string ikili("a\0b\xff\n", 5);
  struct Durum {
    const char* ad;
    std::string once;  // empty: no file before
    std::string yeni;
    fs::perms kip;
  } durumlar[] = {
      {"new file, owner only", "", ikili, fs::perms(0600)},
      {"longer file replaced by a shorter one", std::string(100000, 'x'), "kisa", fs::perms(0751)},
      {"empty content", "eski", "", fs::perms(0644)},
  };
  for (const auto& d : durumlar) {
    const fs::path yol = k_ / "hedef";
    // Removes the file of the previous case, so that an empty `once` really starts without a
    // target.
    fs::remove(yol);
    if (!d.once.empty()) std::ofstream(yol, std::ios::binary) << d.once;
    auto s = dosya_atomik_yaz(yol, d.yeni, d.kip);
    ASSERT_TRUE(s) << d.ad << ": " << s.error();
    EXPECT_EQ(oku(yol), d.yeni) << d.ad;
    // The mode is exact, whatever the umask.
    EXPECT_EQ(fs::status(yol).permissions(), d.kip) << d.ad;
    EXPECT_EQ(klasordekiler(k_), std::vector<std::string>{"hedef"}) << d.ad;
  }
}

TEST_F(DosyaAtomikYaz, AFailureLeavesWhatWasThereAndNoTemporary) {
  // Root passes a read-only folder, so the failures are of other kinds: a
  // rename over a non-empty folder, and a folder that does not exist.
  fs::create_directory(k_ / "dolu");
  std::ofstream(k_ / "dolu" / "icindeki") << "kalir";
  // The temporary can be written in full here and only the rename onto the folder fails, so this
  // exercises the late clean-up.
  auto s = dosya_atomik_yaz(k_ / "dolu", "yeni", fs::perms(0600));
  ASSERT_FALSE(s);
  EXPECT_FALSE(s.error().empty());
  EXPECT_EQ(oku(k_ / "dolu" / "icindeki"), "kalir");
  EXPECT_EQ(klasordekiler(k_), std::vector<std::string>{"dolu"});

  // Here the temporary itself cannot be created, so the error is that of the first step.
  auto yok = dosya_atomik_yaz(k_ / "yok" / "hedef", "yeni", fs::perms(0600));
  ASSERT_FALSE(yok);
  EXPECT_EQ(yok.error(), "No such file or directory");
  EXPECT_EQ(klasordekiler(k_), std::vector<std::string>{"dolu"});
}

}  // namespace
}  // namespace dokvara::platform
