// Runs against a real Secret Service. scripts/anahtarlikta gives the test a
// private D-Bus session and a throw-away keyring; outside it, the tests that
// need the service skip, so that the user's own keyring is never written.
#include "platform/linux/secret_koruyucu.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "temel/rastgele.h"
#include "lib/veritabani.h"

namespace dokvara::platform {
namespace {

namespace fs = std::filesystem;
using Bayt = std::vector<uint8_t>;

bool gecici_anahtarlik() { return getenv("DOKVARA_GECICI_ANAHTARLIK") != nullptr; }

#define ANAHTARLIK_GEREKIR()                                                  \
  if (!gecici_anahtarlik())                                                   \
  GTEST_SKIP() << "needs the throw-away keyring of scripts/anahtarlikta"

// Each test has a wrapping key of its own, so that none depends on another
// having run before it.
std::string yeni_kimlik() { return "tr.dokvara.masaustu.test." + uuid_v4().value(); }

class GeciciKlasor {
 public:
  GeciciKlasor() {
    std::string sablon = (fs::temp_directory_path() / "secret_koruyucu_test.XXXXXX").string();
    yol_ = ::mkdtemp(sablon.data());
  }
  ~GeciciKlasor() { fs::remove_all(yol_); }
  const fs::path& yol() const { return yol_; }

 private:
  fs::path yol_;
};

TEST(SecretKoruyucu, KoruyupCozerVeAyniAnahtarliktaIkinciOrnekDeCozer) {
  ANAHTARLIK_GEREKIR();
  const std::string kimlik = yeni_kimlik();
  SecretKoruyucu k(kimlik);
  const Bayt acik = rastgele_bayt(32).value();

  // Before the first protection there is no wrapping key, and unprotecting
  // does not make one.
  EXPECT_EQ(k.coz(Bayt(60, 1)), std::nullopt);

  auto korunmus = k.koru(acik);
  ASSERT_TRUE(korunmus.has_value());
  EXPECT_EQ(korunmus->size(), 12u + acik.size() + 16u);  // nonce || ciphertext || tag
  EXPECT_EQ(std::search(korunmus->begin(), korunmus->end(), acik.begin(), acik.end()),
            korunmus->end());
  EXPECT_EQ(k.coz(*korunmus), acik);
  EXPECT_NE(k.koru(acik), korunmus);  // a fresh nonce each time

  SecretKoruyucu ikinci(kimlik);
  EXPECT_EQ(ikinci.coz(*korunmus), acik);

  // Another wrapping key (as for another user) opens nothing.
  EXPECT_EQ(SecretKoruyucu(yeni_kimlik()).coz(*korunmus), std::nullopt);
}

TEST(SecretKoruyucu, BozukVeyaKisaVeriCozulmez) {
  ANAHTARLIK_GEREKIR();
  SecretKoruyucu k(yeni_kimlik());
  const Bayt korunmus = k.koru(Bayt(32, 9)).value();
  for (std::size_t i : {std::size_t{0}, std::size_t{20}, korunmus.size() - 1}) {
    Bayt bozuk = korunmus;
    bozuk[i] ^= 0x01;
    EXPECT_EQ(k.coz(bozuk), std::nullopt) << i;
  }
  EXPECT_EQ(k.coz(Bayt(korunmus.begin(), korunmus.end() - 1)), std::nullopt);
  EXPECT_EQ(k.coz(Bayt(27, 0)), std::nullopt);
  EXPECT_EQ(k.coz(Bayt()), std::nullopt);
}

TEST(SecretKoruyucu, VeritabaniYeniOrnekleYenidenAcilir) {
  ANAHTARLIK_GEREKIR();
  const std::string kimlik = yeni_kimlik();
  GeciciKlasor klasor;
  {
    SecretKoruyucu k(kimlik);
    auto b = veritabani_baglan(klasor.yol(), k);
    ASSERT_TRUE(b.has_value()) << b.error();
    ASSERT_TRUE(b->toplu("INSERT INTO ayar VALUES ('base', 'https://m.example')").has_value());
  }
  SecretKoruyucu k(kimlik);
  auto b = veritabani_baglan(klasor.yol(), k);
  ASSERT_TRUE(b.has_value()) << b.error();
  EXPECT_EQ(b->tek_tamsayi("SELECT count(*) FROM ayar").value(), 1);
}

// In a process of its own: with no session bus to reach, the protector must
// refuse both directions, and the open must fail with the protection text
// and write no key file. Exits 0 when all of that holds. The process ends by
// exit(), past every destructor, so the folder is removed by hand.
[[noreturn]] void servis_olmadan() {
  bool tamam = false;
  {
    GeciciKlasor klasor;
    const fs::path bos_calisma = klasor.yol() / "calisma";
    fs::create_directory(bos_calisma);
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    unsetenv("DISPLAY");  // no X11 autolaunch of a bus either
    setenv("XDG_RUNTIME_DIR", bos_calisma.c_str(), 1);  // and no bus socket there
    SecretKoruyucu k(yeni_kimlik());
    bool koru_yok = !k.koru(Bayt(32, 1)).has_value();
    bool coz_yok = !k.coz(Bayt(60, 1)).has_value();
    auto acilis = veritabani_baglan(klasor.yol(), k);
    bool metin = !acilis && acilis.error() == KORUMA_BASARISIZ;
    bool dosya_yok = !fs::exists(klasor.yol() / ANAHTAR_DOSYASI);
    tamam = koru_yok && coz_yok && metin && dosya_yok;
  }
  std::exit(tamam ? 0 : 1);
}

// A fresh process, because one that has reached a bus keeps its connection.
// A hang would show as the test's time-out.
TEST(SecretKoruyucuDeathTest, ServisYoksaBasarisizOlur) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(servis_olmadan(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace dokvara::platform
