/*
 * Checks that cutting by characters and by bytes keeps characters whole, with two- and three-byte
 * ones, stray bytes and a limit of zero.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "temel/utf8.h"

namespace dokvara {
namespace {

TEST(Utf8, KarakterSayisiylaKesmeHarfBolmez) {
  EXPECT_EQ(ilk_karakterler("abc", 5), "abc");
  EXPECT_EQ(ilk_karakterler("ğüşiöç", 3), "ğüş");
  EXPECT_EQ(ilk_karakterler("a€b", 2), "a€");
  // Neither FF nor FE can start a sequence, so each counts as one and the "a" is left out.
  EXPECT_EQ(ilk_karakterler("\xff\xfe" "a", 2), "\xff\xfe");
  EXPECT_EQ(ilk_karakterler("ş\xc5", 2), "ş\xc5");  // a cut sequence counts as one
}

TEST(Utf8, BaytSiniriKarakterSinirindaKalir) {
  EXPECT_EQ(bayt_sinirinda_kes("ğğğ", 5), "ğğ");
  EXPECT_EQ(bayt_sinirinda_kes("ğğğ", 6), "ğğğ");
  EXPECT_EQ(bayt_sinirinda_kes("a€", 3), "a");
  EXPECT_EQ(bayt_sinirinda_kes("abc", 0), "");
}

}  // namespace
}  // namespace dokvara
