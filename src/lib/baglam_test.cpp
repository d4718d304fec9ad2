/*
 * Compares assets served from a generated table with the files of the test folder, read straight
 * from disk. Small tables built by hand cover the empty and the damaged case. The content type
 * rules are checked on bare paths, without a table.
 */
#include "lib/baglam.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

namespace dokvara {
// Declared outside the unnamed namespace, where it would name a different variable, local to this
// file.
extern const VarlikTablosu TEST_VARLIKLARI;  // built from TEST_SAYFA_KLASORU
namespace {

namespace fs = std::filesystem;

std::string oku(const fs::path& yol) {
  std::ifstream g(yol, std::ios::binary);
  return {std::istreambuf_iterator<char>(g), std::istreambuf_iterator<char>()};
}

// Every file of the folder comes back byte for byte under its own path, the
// binary image among them.
TEST(VarlikTablosu, EveryFileDecompressesToItsBytes) {
  const fs::path klasor = TEST_SAYFA_KLASORU;
  std::size_t dosya = 0;
  for (const auto& g : fs::recursive_directory_iterator(klasor)) {
    if (!g.is_regular_file()) continue;
    ++dosya;
    // Table paths begin with a slash, and generic_string keeps forward slashes on any platform.
    const std::string yol = "/" + fs::relative(g.path(), klasor).generic_string();
    auto v = varlik_bul(TEST_VARLIKLARI, yol);
    ASSERT_TRUE(v) << yol;
    EXPECT_EQ(v->bayt, oku(g.path())) << yol;
    EXPECT_EQ(v->icerik_turu, icerik_turu(yol)) << yol;
  }
  // Each file was found above, so equal counts mean that the table has no extra records. The
  // minimum below keeps an empty folder from passing without a single check.
  EXPECT_EQ(TEST_VARLIKLARI.adet, dosya);
  EXPECT_GE(dosya, 5u);
}

TEST(VarlikTablosu, LookupIsByExactPathOnly) {
  ASSERT_TRUE(varlik_bul(TEST_VARLIKLARI, "/index.html"));
  // These are near misses: a missing or doubled slash, other letter case, a shortened name, an
  // unresolved ".." and bare folders. None may be normalised into a match.
  for (const char* yol : {"index.html", "/index.htm", "/index.html/", "/INDEX.HTML", "//index.html",
                          "/assets/../index.html", "/assets", "/assets/", "/", "", "/yok.js"}) {
    EXPECT_FALSE(varlik_bul(TEST_VARLIKLARI, yol)) << yol;
  }
  const VarlikTablosu bos{nullptr, 0};
  EXPECT_FALSE(varlik_bul(bos, "/index.html"));
}

TEST(VarlikTablosu, DamagedRecordIsNotServed) {
  const char bozuk[] = "\x1b\x03\x00\xf8";  // not a Brotli stream of 4 bytes
  // The path matches, so the refusal must come from the unpacking and not from the search. The 1
  // taken off leaves out the literal's closing zero byte.
  const GomuluVarlik kayit{"/a.js", bozuk, sizeof bozuk - 1, 4};
  EXPECT_FALSE(varlik_bul(VarlikTablosu{&kayit, 1}, "/a.js"));
}

TEST(IcerikTuru, ByExtension) {
  struct Durum {
    const char* yol;
    const char* tur;
  } durumlar[] = {
      {"/index.html", "text/html; charset=utf-8"},
      {"/assets/index-CzGh5H_H.js", "text/javascript; charset=utf-8"},
      {"/assets/index-C1WZLJCR.css", "text/css; charset=utf-8"},
      {"/assets/simge-64-DsBgtgib.png", "image/png"},
      {"/assets/hero-marina-YqT7kr17.jpg", "image/jpeg"},
      {"/assets/manrope-latin-400-normal-abc.woff2", "font/woff2"},
      {"/assets/manrope-latin-400-normal-abc.woff", "font/woff"},
      {"/assets/sprite.svg", "image/svg+xml"},
      {"/assets/BUYUK.PNG", "image/png"},
      {"/assets.d/README", "application/octet-stream"},
      {"/dosya", "application/octet-stream"},
      {"/a.bilinmez", "application/octet-stream"},
  };
  // The left side is a string_view, so this compares the characters and not the pointers.
  for (const auto& d : durumlar) EXPECT_EQ(icerik_turu(d.yol), d.tur) << d.yol;
}

}  // namespace
}  // namespace dokvara
