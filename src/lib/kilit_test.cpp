// The breakable lock's holder check, and the store routines that require
// the database lock: called without it, they stop the program.
#include "lib/kilit.h"

#include <thread>

#include <gtest/gtest.h>

#include "lib/ayar.h"
#include "lib/kayit_test_ortak.h"

namespace dokvara {
namespace {

TEST(KirilabilirKilit, KnowsWhetherThisThreadHoldsIt) {
  KirilabilirKilit<int> kilit;
  EXPECT_FALSE(kilit.bu_is_parcacigi_tutuyor());
  {
    auto tutucu = kilit.al();
    ASSERT_TRUE(tutucu.has_value());
    EXPECT_TRUE(kilit.bu_is_parcacigi_tutuyor());
    bool baskasinda = true;
    std::thread([&] { baskasinda = kilit.bu_is_parcacigi_tutuyor(); }).join();
    EXPECT_FALSE(baskasinda);
  }
  EXPECT_FALSE(kilit.bu_is_parcacigi_tutuyor());
}

TEST(KirilabilirKilitDeathTest, AStoreRoutineWithoutTheDatabaseLockStops) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  deneme::VtOrtami o;
  vt::Baglanti* b = nullptr;
  {
    auto t = o.u.vt.al();
    ASSERT_TRUE(t.has_value());
    b = &***t;
    EXPECT_TRUE(ayar_yaz(*b, "imlec", "5").has_value());
  }
  EXPECT_DEATH((void)ayar_oku(*b, "imlec"), "kilidi_tutuluyor");
}

}  // namespace
}  // namespace dokvara
