/*
 * Checks the form of 500 generated UUIDs and that none repeats, then the length and difference of
 * two random byte strings.
 */
#include "temel/rastgele.h"

#include <set>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace dokvara {
namespace {

TEST(Rastgele, UuidSurum4KucukHarfTireli) {
  std::set<std::string> gorulen;
  for (int i = 0; i < 500; ++i) {
    auto u = uuid_v4();
    ASSERT_TRUE(u.has_value());
    // Version nibble 4, variant bits 10, lower-case hex in 8-4-4-4-12.
    EXPECT_THAT(*u, ::testing::MatchesRegex(
                        "[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"));
    gorulen.insert(*u);
  }
  EXPECT_EQ(gorulen.size(), 500u);
}

TEST(Rastgele, BaytlarIstenenBoydaVeHerSeferindeFarkli) {
  auto a = rastgele_bayt(32);
  auto b = rastgele_bayt(32);
  ASSERT_TRUE(a.has_value() && b.has_value());
  EXPECT_EQ(a->size(), 32u);
  EXPECT_NE(*a, *b);
  // Asking for zero bytes succeeds with an empty vector; value() would throw if the result held an
  // error.
  EXPECT_TRUE(rastgele_bayt(0).value().empty());
}

}  // namespace
}  // namespace dokvara
