/*
 * Checks Base64 coding and UTF-8 cutting with fixed examples. Known pairs and a run of all 256
 * byte values must survive encoding and decoding, text that strays from strict Base64 must be
 * refused, and cuts must keep characters whole.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "temel/base64.h"
#include "temel/utf8.h"

namespace dokvara {
namespace {

std::vector<uint8_t> bayt(std::string_view s) { return {s.begin(), s.end()}; }

TEST(Base64, RFC4648OrnekleriGidipGelir) {
  const std::pair<const char*, const char*> ornekler[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
  for (auto [acik, kodlu] : ornekler) {
    EXPECT_EQ(base64_yaz(bayt(acik)), kodlu);
    auto geri = base64_coz(kodlu);
    ASSERT_TRUE(geri) << kodlu;
    EXPECT_EQ(*geri, bayt(acik));
  }
  std::vector<uint8_t> hepsi;
  for (int i = 0; i < 256; ++i) hepsi.push_back(uint8_t(i));
  EXPECT_EQ(base64_coz(base64_yaz(hepsi)), hepsi);
}

TEST(Base64, KatiOlmayanMetinReddedilir) {
  // Covers wrong padding, white space, the URL alphabet's - and _, and spare bits that are not
  // zero: "Zh==" ends in h, value 33, whose low four bits are 0001, where g, value 32, leaves them
  // zero.
  for (const char* bozuk : {"Zg", "Zg=", "Zm9v ", " Zm9v", "Zm 9v", "Zm9v\n", "Zg===", "=Zg=", "Z=g=",
                            "Zm-v", "Zm_v", "Zh==", "Zm9=", "Zm9vYg=A"})
    EXPECT_FALSE(base64_coz(bozuk)) << '"' << bozuk << '"';
}

TEST(Utf8, KarakterSayisiylaKesmeHarfBolmez) {
  EXPECT_EQ(ilk_karakterler("abc", 5), "abc");
  EXPECT_EQ(ilk_karakterler("ğüşiöç", 3), "ğüş");
  EXPECT_EQ(ilk_karakterler("a€b", 2), "a€");
  EXPECT_EQ(ilk_karakterler("\xff\xfe" "a", 2), "\xff\xfe");
  EXPECT_EQ(ilk_karakterler("ş\xc5", 2), "ş\xc5");  // a cut sequence counts as one
}

TEST(Utf8, BaytSiniriKarakterSinirindaKalir) {
  // A ğ takes two bytes, so a limit of 5 holds two of them and leaves one byte unused.
  EXPECT_EQ(bayt_sinirinda_kes("ğğğ", 5), "ğğ");
  EXPECT_EQ(bayt_sinirinda_kes("ğğğ", 6), "ğğğ");
  EXPECT_EQ(bayt_sinirinda_kes("a€", 3), "a");
  EXPECT_EQ(bayt_sinirinda_kes("abc", 0), "");
}

}  // namespace
}  // namespace dokvara
