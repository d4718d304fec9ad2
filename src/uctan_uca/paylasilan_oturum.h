// The GoogleTest base of an end-to-end test program whose tests share one
// run: one world (UctanUcaOrtami) and one enrolment for the whole suite, the
// tests running in the order written. After each test the marina is made
// reachable again (and the program told), and a failed test leaves a
// screenshot when DOKVARA_EKRAN_KLASORU is set.
//
// Thread-safety: the test thread only.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "uctan_uca/ortam.h"

namespace dokvara::uctan_uca {

class PaylasilanOturum : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ortam_ = UctanUcaOrtami::baslat();
    ortam_->etkinlestir();
  }
  static void TearDownTestSuite() { ortam_.reset(); }

  void TearDown() override {
    if (HasFailure()) o().ekran(std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-hata");
    if (o().marina_erisilebilir()) return;
    o().marina_erisilebilir(true);
    o().esitle();
  }

  static UctanUcaOrtami& o() { return *ortam_; }
  static Surucu& s() { return ortam_->s(); }

 private:
  static inline std::unique_ptr<UctanUcaOrtami> ortam_;
};

}  // namespace dokvara::uctan_uca
