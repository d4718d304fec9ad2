/*
 * Drives yeni_dosya_yaz against a real temporary folder, made afresh for each test and removed
 * after it. Two layers of the result are checked apart: an error carries the system's text, while
 * a value of false means the name was already taken.
 */
#include <stdlib.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dosya_yoneticisi.h"

namespace dokvara::platform {
namespace {

namespace fs = std::filesystem;

class YeniDosya : public ::testing::Test {
 protected:
  YeniDosya() {
    std::string sablon = (fs::temp_directory_path() / "dokvara-yeni-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's, so it needs the string's own mutable buffer.
    if (::mkdtemp(sablon.data()) == nullptr) throw std::runtime_error("mkdtemp");
    klasor_ = sablon;
  }
  ~YeniDosya() override { fs::remove_all(klasor_); }
  std::string oku(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
  }
  fs::path klasor_;
  const std::vector<uint8_t> veri_{'%', 'P', 'D', 'F'};
};

TEST_F(YeniDosya, YeniAdaYazarVarOlanaHicDokunmaz) {
  auto y = yeni_dosya_yaz(klasor_ / "a.pdf", veri_);
  ASSERT_TRUE(y);
  EXPECT_TRUE(*y);
  EXPECT_EQ(oku(klasor_ / "a.pdf"), "%PDF");

  // An existing file, a folder, a link to a file elsewhere and a dangling
  // link all count as taken; none is written through or replaced.
  std::ofstream(klasor_ / "dis.txt") << "dokunma";
  fs::create_directory(klasor_ / "klasor");
  fs::create_symlink(klasor_ / "dis.txt", klasor_ / "bag");
  // The target's folder is missing too: an open that followed this link would give ENOENT, an
  // error instead of false.
  fs::create_symlink(klasor_ / "yok" / "hedef.pdf", klasor_ / "sarkan");
  for (const char* ad : {"a.pdf", "klasor", "bag", "sarkan"}) {
    auto r = yeni_dosya_yaz(klasor_ / ad, veri_);
    ASSERT_TRUE(r) << ad << ": " << r.error();
    EXPECT_FALSE(*r) << ad;
  }
  EXPECT_EQ(oku(klasor_ / "dis.txt"), "dokunma");
  EXPECT_FALSE(fs::exists(klasor_ / "yok"));
}

TEST_F(YeniDosya, YazilamayanKlasorIsletimSistemininMetniniVerir) {
  auto r = yeni_dosya_yaz(klasor_ / "yok" / "a.pdf", veri_);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "No such file or directory");
}

TEST_F(YeniDosya, YarimKalanDosyaSilinir) {
  // A file size limit of 2 bytes makes the write fail after the file was made.
  struct rlimit eski {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &eski), 0);
  struct rlimit yeni = eski;
  // Only the soft limit drops; the hard one stays, so the old value can be restored without
  // privileges. Of the 4 bytes, the first write stores 2 and the next fails with EFBIG, since
  // SIGXFSZ, which would end the process, is ignored.
  yeni.rlim_cur = 2;
  ::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &yeni), 0);
  auto r = yeni_dosya_yaz(klasor_ / "b.pdf", veri_);
  ::setrlimit(RLIMIT_FSIZE, &eski);
  // Asserted only after the limit is back, because a failed ASSERT returns at once.
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "File too large");
  EXPECT_FALSE(fs::exists(klasor_ / "b.pdf"));
}

}  // namespace
}  // namespace dokvara::platform
