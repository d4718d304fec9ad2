// The GoogleTest base of an end-to-end test program whose tests share one
// run: one world (UctanUcaOrtami) and one enrolment for the whole suite, the
// tests running in the order written. After each test the marina is made
// reachable again (and the program told); a failed test leaves a
// screenshot when DOKVARA_EKRAN_KLASORU is set, and its open dialogs are
// closed.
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
    if (HasFailure()) {
      o().ekran(std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-hata");
      // A dialog the failed test left open would stand in the next one's way.
      for (int i = 0; i < 2; ++i) s().tus("\xEE\x80\x8C");  // U+E00C, Escape
    }
    if (o().marina_erisilebilir()) return;
    o().marina_erisilebilir(true);
    o().esitle();
  }

  static UctanUcaOrtami& o() { return *ortam_; }
  static Surucu& s() { return ortam_->s(); }

  // The server's record of `tablo` with that uuid, or null.
  static nlohmann::json sunucuda(const std::string& tablo, const std::string& uuid) {
    return o().marina().veri([&](test::MarinaVerisi& v) {
      const nlohmann::json* r = v.bul(tablo, uuid);
      return r ? *r : nlohmann::json();
    });
  }
  // The server's first record of `tablo` for which `kosul(veri, kayit)`
  // holds, or null.
  template <class F>
  static nlohmann::json sunucuda_bul(const std::string& tablo, F kosul) {
    return o().marina().veri([&](test::MarinaVerisi& v) {
      for (const nlohmann::json& r : v.kayitlar(tablo))
        if (kosul(v, r)) return r;
      return nlohmann::json();
    });
  }

 private:
  static inline std::unique_ptr<UctanUcaOrtami> ortam_;
};

}  // namespace dokvara::uctan_uca
