/*
 * Tests the macro in whichever of its two forms the build has chosen; the other group is not
 * compiled, so proving both forms takes two builds.
 */
#include "temel/denetim.h"

#include <gtest/gtest.h>

namespace {

#ifndef DOKVARA_DENETIM_KAPALI

TEST(Denetim, AHoldingConditionLetsTheProgramGoOn) {
  int degerlendirme = 0;
  DOKVARA_DENETLE(++degerlendirme == 1);
  EXPECT_EQ(degerlendirme, 1);  // evaluated exactly once
}

TEST(DenetimDeathTest, AFailingConditionNamesItselfAndAborts) {
  const int sayi = 3;
  EXPECT_DEATH(DOKVARA_DENETLE(sayi == 4), "denetim_test\\.cpp:[0-9]+: .*sayi == 4");
}

#else

TEST(Denetim, TurnedOffTheConditionIsNotEvenEvaluated) {
  int degerlendirme = 0;
  DOKVARA_DENETLE(++degerlendirme == 5);
  EXPECT_EQ(degerlendirme, 0);
}

#endif

}  // namespace
