#include "lib/dosya_onbellegi.h"

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "lib/kayit_test_ortak.h"

namespace dokvara {
namespace {

using ::testing::ElementsAre;

std::vector<uint8_t> bayt(std::size_t n, uint8_t d = 7) { return std::vector<uint8_t>(n, d); }

// A cache whose limit is 1,000 bytes, so the trimming is seen with small
// files; entries are given explicit times so that one-second ties never
// decide the order.
class Onbellek : public ::testing::Test {
 protected:
  static constexpr int64_t SINIR = 1000;

  void koy(const std::string& anahtar, std::size_t boyut, const std::string& zaman) {
    o_.ile([&](vt::Baglanti& b) { dosya_onbellege_yaz(b, anahtar, "application/pdf", bayt(boyut), SINIR); });
    zaman_koy(anahtar, zaman);
  }
  void zaman_koy(const std::string& anahtar, const std::string& zaman) {
    o_.sql("UPDATE dosya SET zaman = '" + zaman + "' WHERE anahtar = '" + anahtar + "'");
  }
  // Stored without trimming, as a full cache left by earlier stores.
  void doldur(int adet, std::size_t boyut) {
    for (int i = 0; i < adet; ++i) {
      char z[32];
      std::snprintf(z, sizeof z, "2026-01-01T00:%02d:%02d+03:00", i / 60, i % 60);
      o_.ile([&](vt::Baglanti& b) {
        dosya_onbellege_yaz(b, "e" + std::to_string(i), "", bayt(boyut), INT64_MAX);
      });
      zaman_koy("e" + std::to_string(i), z);
    }
  }
  std::vector<std::string> anahtarlar() {
    return o_.ile([](vt::Baglanti& b) {
      std::vector<std::string> a;
      auto d = b.hazirla("SELECT anahtar FROM dosya ORDER BY anahtar");
      while (d->adim().value_or(false)) a.push_back(d->metin(0).value().value());
      return a;
    });
  }
  int64_t toplam() { return o_.sayi("SELECT coalesce(sum(boyut), 0) FROM dosya"); }

  deneme::VtOrtami o_;
};

TEST_F(Onbellek, SinirdeHicbirSeySilinmezBirBaytFazlasiEnEskileriSiler) {
  koy("a", 400, "2026-01-01T10:00:00+03:00");
  koy("b", 300, "2026-01-01T09:00:00+03:00");
  koy("c", 300, "2026-01-01T11:00:00+03:00");  // exactly 1,000
  EXPECT_THAT(anahtarlar(), ElementsAre("a", "b", "c"));
  koy("c", 301, "2026-01-01T11:00:00+03:00");  // replaced, one byte over
  // One pass deletes every other entry (up to 20), oldest first.
  EXPECT_THAT(anahtarlar(), ElementsAre("c"));
  EXPECT_EQ(o_.sayi("SELECT count(*) FROM dosya WHERE anahtar = 'c'"), 1);
}

TEST_F(Onbellek, KirpmaPartilerHalindeVeEnFazlaYirmiGecisSurer) {
  doldur(30, 40);  // 1,200 bytes in 30 entries
  koy("yeni", 10, "2026-02-01T00:00:00+03:00");
  // The first pass removes the 20 oldest (400 left + 10); the second is not needed.
  EXPECT_EQ(toplam(), 410);
  EXPECT_EQ(o_.sayi("SELECT count(*) FROM dosya WHERE anahtar IN ('e0','e19')"), 0);
  EXPECT_EQ(o_.sayi("SELECT count(*) FROM dosya WHERE anahtar IN ('e20','e29','yeni')"), 3);

  // 500 entries of 10 bytes: at most 20 passes of 20 remove 400 of them.
  o_.sql("DELETE FROM dosya");
  doldur(500, 10);
  koy("yeni", 1, "2026-02-01T00:00:00+03:00");
  EXPECT_EQ(o_.sayi("SELECT count(*) FROM dosya"), 101);
}

TEST_F(Onbellek, SinirdenBuyukTekDosyaKalirVeDigerleriniCikarir) {
  koy("buyuk", 1500, "2026-01-01T10:00:00+03:00");
  EXPECT_THAT(anahtarlar(), ElementsAre("buyuk"));
  koy("a", 10, "2026-01-01T11:00:00+03:00");
  EXPECT_THAT(anahtarlar(), ElementsAre("a"));  // the big one was least recently used
  doldur(5, 10);
  koy("buyuk", 1500, "2026-01-02T00:00:00+03:00");
  EXPECT_THAT(anahtarlar(), ElementsAre("buyuk"));
}

TEST_F(Onbellek, OkumaKaydiTazelerVeEskiOkunmamislardanUzunYasatir) {
  doldur(30, 30);  // e0 is the oldest
  auto okunan = o_.ile([](vt::Baglanti& b) { return dosya_onbellekten_oku(b, "e0"); });
  ASSERT_TRUE(okunan && *okunan);
  EXPECT_EQ((*okunan)->mime, "");
  EXPECT_EQ((*okunan)->veri, bayt(30));
  koy("yeni", 200, "2027-01-01T00:00:00+03:00");
  // The 20 least recently used go: e1 to e20, not the one read just now.
  EXPECT_EQ(o_.sayi("SELECT count(*) FROM dosya WHERE anahtar IN ('e0', 'e21', 'yeni')"), 3);
  EXPECT_EQ(o_.sayi("SELECT count(*) FROM dosya WHERE anahtar IN ('e1', 'e20')"), 0);

  auto yok = o_.ile([](vt::Baglanti& b) { return dosya_onbellekten_oku(b, "yok"); });
  ASSERT_TRUE(yok);
  EXPECT_FALSE(*yok);
}

TEST_F(Onbellek, YazmaHatasiSessizdirVeEskiKaydiBirakir) {
  koy("a", 10, "2026-01-01T08:00:00+03:00");
  o_.sql("CREATE TEMP TRIGGER bozuk BEFORE UPDATE ON dosya BEGIN SELECT RAISE(ABORT, 'test'); END;");
  o_.ile([&](vt::Baglanti& b) { dosya_onbellege_yaz(b, "a", "image/png", bayt(20), SINIR); });
  EXPECT_EQ(o_.sayi("SELECT boyut FROM dosya WHERE anahtar = 'a'"), 10);
}

}  // namespace
}  // namespace dokvara
