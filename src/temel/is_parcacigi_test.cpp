/*
 * Runs real threads and checks that what their work throws arrives as a text at the reporter or
 * the waiter. For the detached threads a promise set by the reporter tells the test when to look,
 * and the limit on the wait turns a report that never comes into a failure. The joined thread
 * needs no promise, since the join orders its write before the read.
 */
#include "temel/is_parcacigi.h"

#include <chrono>
#include <future>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

namespace dokvara {
namespace {

using namespace std::chrono_literals;

TEST(IsParcacigi, AnExceptionBecomesTheReportersTextAndTheProcessGoesOn) {
  std::promise<std::string> bildirilen;
  auto gelen = bildirilen.get_future();
  ASSERT_TRUE(is_parcacigi_baslat([] { throw std::runtime_error("disk dolu"); },
                                  [&](const std::string& m) { bildirilen.set_value(m); }));
  ASSERT_EQ(gelen.wait_for(10s), std::future_status::ready);
  EXPECT_EQ(gelen.get(), "disk dolu");
}

// An int is no std::exception and brings no text, so the general one is expected.
TEST(IsParcacigi, ThrowsOfEveryKindAreCaught) {
  std::promise<std::string> bildirilen;
  auto gelen = bildirilen.get_future();
  ASSERT_TRUE(is_parcacigi_baslat([] { throw 42; }, [&](const std::string& m) { bildirilen.set_value(m); }));
  ASSERT_EQ(gelen.wait_for(10s), std::future_status::ready);
  EXPECT_EQ(gelen.get(), "Beklenmeyen bir hata oluştu.");
}

TEST(IsParcacigi, AThrowingReporterDoesNotEndTheProcess) {
  std::promise<void> bitti;
  auto gelen = bitti.get_future();
  ASSERT_TRUE(is_parcacigi_baslat([] { throw std::runtime_error("x"); },
                                  [&](const std::string&) {
                                    // Set before the throw, as nothing after it would run and the
                                    // wait would time out.
                                    bitti.set_value();
                                    throw std::runtime_error("y");
                                  }));
  ASSERT_EQ(gelen.wait_for(10s), std::future_status::ready);
  std::this_thread::sleep_for(50ms);  // the reporter's own throw is swallowed
}

TEST(IsParcacigi, AJoinedThreadReportsItsExceptionBeforeItIsJoined) {
  std::string bildirilen;  // written by the thread, read after the join
  auto is = beklenen_is_parcacigi_baslat([] { throw std::runtime_error("soket kapandı"); },
                                         [&](const std::string& m) { bildirilen = m; });
  ASSERT_TRUE(is) << is.error();
  ASSERT_TRUE(is->joinable());
  is->join();
  EXPECT_EQ(bildirilen, "soket kapandı");
}

// Two results are nested: the outer one says whether the thread was made, the one out of the
// future whether its work gave a value or threw.
TEST(IsParcacigi, AResultOrTheEscapedExceptionReachesTheWaiter) {
  auto iyi = sonuclu_is_baslat([] { return 7; });
  ASSERT_TRUE(iyi);
  auto deger = iyi->get();
  ASSERT_TRUE(deger);
  EXPECT_EQ(*deger, 7);

  auto kotu = sonuclu_is_baslat([]() -> int { throw std::runtime_error("bağlantı koptu"); });
  ASSERT_TRUE(kotu);
  auto sonuc = kotu->get();
  ASSERT_FALSE(sonuc);
  EXPECT_EQ(sonuc.error(), "bağlantı koptu");
}

}  // namespace
}  // namespace dokvara
