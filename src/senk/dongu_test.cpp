// The background loop on a fake clock (its waits are recorded, never slept)
// running real cycles against the fake marina, and the command `esitle`
// through the dispatcher.
#include "senk/dongu.h"

#include <filesystem>
#include <atomic>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "lib/dagitici.h"
#include "lib/giden.h"
#include "lib/saat.h"
#include "lib/yedek.h"
#include "senk/esitleme.h"
#include "senk/komutlar.h"
#include "senk/senk_test_ortak.h"

namespace dokvara::senk {
namespace {

using namespace std::chrono_literals;
using deneme::SenkOrtami;
using nlohmann::json;
using test::SahteYanit;
using std::chrono::milliseconds;

// A clock whose waits take no time: each is recorded and moves the clock on.
// A wait asked for with a wake-up pending ends at once. After `sinir` waits it
// asks the loop to stop; `kanca(n)` runs at the start of the n-th timed wait
// (from 1), on the loop's thread.
class SahteSaat final : public DonguSaati {
 public:
  struct Bekleme {
    char tur;  // 'u' plain wait, 'b' wait for a wake-up
    milliseconds sure;
    bool uyandi;
    bool operator==(const Bekleme&) const = default;
  };

  explicit SahteSaat(std::size_t sinir) : sinir_(sinir) {}

  An simdi() override { return simdi_; }
  void uyu(milliseconds sure) override {
    simdi_ += sure;
    kaydet({'u', sure, false});
  }
  bool bekle(Uyandirma& uyandirma, milliseconds sure) override {
    ++bekleme_sayisi_;
    if (kanca) kanca(bekleme_sayisi_);
    const bool uyandi = uyandirma.bekle(0ms);
    if (!uyandi) simdi_ += sure;
    kaydet({'b', sure, uyandi});
    return uyandi;
  }
  void ileri(std::chrono::seconds s) { simdi_ += s; }

  std::stop_token dur() { return dur_.get_token(); }

  std::function<void(int)> kanca;
  std::vector<Bekleme> beklemeler;

 private:
  void kaydet(Bekleme b) {
    beklemeler.push_back(b);
    if (beklemeler.size() >= sinir_) dur_.request_stop();
  }
  An simdi_{std::chrono::hours(1000)};
  std::size_t sinir_;
  int bekleme_sayisi_ = 0;
  std::stop_source dur_;
};

using B = SahteSaat::Bekleme;
constexpr B ILK{'u', 3000ms, false};
constexpr B CEVRIMICI{'b', 30000ms, false};
constexpr B CEVRIMDISI{'b', 15000ms, false};
constexpr B UYANDI{'b', 30000ms, true};
constexpr B EK{'u', 400ms, false};

class DonguTest : public ::testing::Test {
 protected:
  void calistir(SahteSaat& saat) { arka_plan_dongusu(o_.kabuk, o_.vt.u, saat, saat.dur()); }

  std::vector<std::string> gunluk_yedekleri() {
    std::vector<std::string> adlar;
    for (const json& y : yedekleri_listele(o_.vt.klasor))
      if (y["ad"].get<std::string>().ends_with("-gunluk.db")) adlar.push_back(y["ad"]);
    return adlar;
  }
  std::size_t istek_sayisi(const char* yol) { return o_.marina->istekler(yol).size(); }

  SenkOrtami o_;
};

TEST_F(DonguTest, BacksUpOnceADayBeforeTheFirstCycleThenCyclesEveryThirtySecondsOnline) {
  SahteSaat saat(8);
  std::size_t nabiz_yedekte = 99;
  saat.kanca = [&](int n) {
    // A new day, but the last check was only 30 s ago: nothing yet.
    if (n == 2) o_.ayar("son_yedek_gun", "2000-01-01");
    if (n == 4) saat.ileri(1801s);
  };
  o_.marina->yanit_kurali_koy([&](const test::GelenIstek& g) -> std::optional<SahteYanit> {
    if (g.yol == "/api/sync/nabiz" && nabiz_yedekte == 99) nabiz_yedekte = gunluk_yedekleri().size();
    return std::nullopt;
  });
  calistir(saat);

  EXPECT_EQ(nabiz_yedekte, 1u);  // the backup came before the first request
  EXPECT_EQ(saat.beklemeler, (std::vector<B>{ILK, CEVRIMICI, CEVRIMICI, CEVRIMICI, CEVRIMICI, CEVRIMICI,
                                             CEVRIMICI, CEVRIMICI}));
  // One at the start, one on the first check more than 30 minutes later
  // (both may have the same file name within one second).
  auto satirlar = o_.gunluk();
  EXPECT_EQ(std::count_if(satirlar.begin(), satirlar.end(),
                          [](const std::string& s) { return s.starts_with("Yedek|Günlük yerel yedek alındı"); }),
            2);
  EXPECT_EQ(o_.ayar_oku("son_yedek_gun"), yerel_bugun());
  EXPECT_EQ(istek_sayisi("/api/sync/nabiz"), 7u);
}

TEST_F(DonguTest, ABackupTakenEarlierTodayMeansNoAutomaticOne) {
  o_.ayar("son_yedek_gun", yerel_bugun());
  SahteSaat saat(3);
  calistir(saat);
  EXPECT_TRUE(gunluk_yedekleri().empty());
  EXPECT_EQ(istek_sayisi("/api/sync/nabiz"), 2u);
}

TEST_F(DonguTest, NotEnrolledOrLockedItKeepsWaitingAndChecksTheBackupOnEveryPass) {
  o_.vt.sql("DELETE FROM ayar WHERE k = 'anahtar'");
  SahteSaat saat(6);
  saat.kanca = [&](int n) {
    if (n == 2) {
      o_.ayar("anahtar", o_.cihaz.anahtar);
      o_.vt.u.acik.store(false);
    }
    if (n == 4) o_.vt.u.acik.store(true);
  };
  calistir(saat);
  // Not enrolled: passes 1 and 2 ask nothing and back nothing up. Enrolled
  // but locked: pass 3 backs up (the check was never made) but does not sync.
  // Unlocked: pass 4 syncs.
  EXPECT_EQ(saat.beklemeler, (std::vector<B>{ILK, CEVRIMDISI, CEVRIMDISI, CEVRIMDISI, CEVRIMDISI, CEVRIMICI}));
  EXPECT_EQ(gunluk_yedekleri().size(), 1u);
  EXPECT_EQ(istek_sayisi("/api/sync/nabiz"), 1u);
}

TEST_F(DonguTest, OfflineItWaitsFifteenSeconds) {
  SahteSaat saat(5);
  std::atomic<bool> kapali{false};
  saat.kanca = [&](int n) {
    if (n == 2) kapali.store(true);
  };
  // The server goes away: every connection closes without an answer.
  o_.marina->yanit_kurali_koy([&](const test::GelenIstek&) -> std::optional<SahteYanit> {
    if (kapali.load()) return SahteYanit::bos_kapat();
    return std::nullopt;
  });
  calistir(saat);
  EXPECT_EQ(saat.beklemeler, (std::vector<B>{ILK, CEVRIMICI, CEVRIMICI, CEVRIMDISI, CEVRIMDISI}));
  EXPECT_FALSE(o_.vt.u.cevrimici.load());
}

TEST_F(DonguTest, AWakeUpDuringACycleEndsTheNextWaitAtOnceAndSeveralCountAsOne) {
  bool ilk = true;
  o_.marina->yanit_kurali_koy([&](const test::GelenIstek& g) -> std::optional<SahteYanit> {
    if (g.yol == "/api/sync/nabiz" && std::exchange(ilk, false))
      for (int i = 0; i < 3; ++i) o_.vt.u.uyandirma.uyandir();
    return std::nullopt;
  });
  SahteSaat saat(5);
  calistir(saat);
  EXPECT_EQ(saat.beklemeler, (std::vector<B>{ILK, UYANDI, EK, CEVRIMICI, CEVRIMICI}));
}

TEST_F(DonguTest, EditsMadeWhileItWaitsArePushedTogetherAfterTheExtraPause) {
  SahteSaat saat(5);
  saat.kanca = [&](int n) {
    if (n != 1) return;
    for (int i = 0; i < 5; ++i) {
      auto r = kayit_islemi_yaz(o_.vt.u, "members", "ekle", std::nullopt, {{"first_name", std::to_string(i)}}, "üye");
      ASSERT_TRUE(r.has_value());
      o_.vt.u.uyandirma.uyandir();
    }
  };
  calistir(saat);
  EXPECT_EQ(saat.beklemeler, (std::vector<B>{ILK, UYANDI, EK, CEVRIMICI, CEVRIMICI}));
  auto gonder = o_.marina->istekler("/api/sync/gonder");
  ASSERT_EQ(gonder.size(), 1u);
  EXPECT_EQ(gonder[0].json_govde()["islemler"].size(), 5u);
}

// Record edits and commands interleaved give batches of one row, ten per
// cycle: while a cycle gets through and rows still wait, the next one starts
// at once instead of after the loop's wait.
TEST_F(DonguTest, ACycleThatLeavesRowsWaitingAtItsLimitIsFollowedAtOnce) {
  for (int i = 0; i < 15; ++i) {
    o_.vt.giden("members", "u" + std::to_string(i), "ekle", "{}");
    o_.vt.giden("tahsilat", "k" + std::to_string(i), "komut", "{}");
  }
  o_.marina->islem_karari_koy([](std::string_view, const json&) { return json{{"durum", "uygulandi"}}; });
  int64_t ilk_beklemede = -1;
  SahteSaat saat(2);
  saat.kanca = [&](int n) {
    if (n == 1) ilk_beklemede = o_.vt.sayi("SELECT count(*) FROM giden WHERE durum = 'bekliyor'");
  };
  calistir(saat);
  EXPECT_EQ(saat.beklemeler, (std::vector<B>{ILK, CEVRIMICI}));
  EXPECT_EQ(ilk_beklemede, 0);
  EXPECT_EQ(istek_sayisi("/api/sync/gonder") + istek_sayisi("/api/sync/komut"), 30u);
  EXPECT_EQ(istek_sayisi("/api/sync/nabiz"), 3u);
}

class EsitleTest : public DonguTest {
 protected:
  json esitle() {
    auto c = platform::sahte_cagri("esitle");
    EXPECT_TRUE(komut_dagitici(tablo_, o_.kabuk, o_.vt.u, c.cagri));
    EXPECT_TRUE(c.kanal->bekle(10s));
    return c.kanal->deger_json();
  }

  KomutTablosu tablo_ = KomutTablosu::olustur({esitleme_komutlari()}).value();
};

TEST_F(EsitleTest, WhileLockedItAnswersTheStatusWithoutACycle) {
  o_.vt.u.acik.store(false);
  json durum = esitle();
  EXPECT_EQ(durum["acik"], false);
  EXPECT_EQ(durum["etkin"], true);
  EXPECT_TRUE(o_.marina->istekler().empty());
}

TEST_F(EsitleTest, DuringACycleItWaitsThenRunsItsOwnWithTheSettingsRefresh) {
  o_.marina->yanit_sirala("/api/sync/nabiz", SahteYanit::yavas(300ms));
  std::thread dongu([&] { esitleme_turu(o_.kabuk, o_.vt.u, false); });
  while (o_.marina->istekler("/api/sync/nabiz").empty()) std::this_thread::sleep_for(1ms);
  json durum = esitle();
  dongu.join();

  EXPECT_EQ(o_.istek_yollari(),
            (std::vector<std::string>{"nabiz", "degisiklikler?sonra=0&limit=1000", "nabiz",
                                      "degisiklikler?sonra=0&limit=1000", "ayarlar"}));
  EXPECT_EQ(durum["esitleniyor"], false);
  EXPECT_EQ(durum["cevrimici"], true);
  EXPECT_TRUE(durum["son_hata"].is_null());
  EXPECT_EQ(durum["silebilir"], true);
}

}  // namespace
}  // namespace dokvara::senk
