/*
 * Checks how a fixed instant is turned into local, stamp, day, UTC and Unix-second values, and
 * that the functions for the present time read a replaceable clock. Local results follow the
 * process-wide TZ, so a scoped guard sets it before any formatting and puts it back afterwards.
 * Expected offsets and dates therefore do not depend on the machine's own zone.
 */
#include "lib/saat.h"

#include <stdlib.h>
#include <time.h>

#include <optional>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "lib/ayar.h"
#include "lib/saat_test_ortak.h"

namespace dokvara {
namespace {

using deneme::SabitSaat;

using namespace std::chrono;
using namespace std::chrono_literals;
using ::testing::MatchesRegex;

// Sets TZ for the test's lifetime and restores it after.
class BolgeDegisimi {
 public:
  explicit BolgeDegisimi(const char* tz) {
    // Copied before setenv, which may invalidate the pointer getenv returned.
    if (const char* eski = getenv("TZ")) eski_ = eski;
    setenv("TZ", tz, 1);
    // Makes the C library read TZ again; localtime_r need not do so itself.
    tzset();
  }
  ~BolgeDegisimi() {
    if (eski_)
      setenv("TZ", eski_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  // Stays empty when TZ was not set, so the destructor removes the variable instead of leaving it
  // as an empty string.
  std::optional<std::string> eski_;
};

Zaman utc(year_month_day gun, milliseconds gun_ici) { return sys_days(gun) + gun_ici; }

TEST(Saat, YerelBicimlerBolgeninOfsetiniTasir) {
  struct Durum {
    const char* tz;
    Zaman an;
    const char* yerel;
    const char* damga;
    const char* gun;
  };
  // The two Berlin rows lie on either side of the change at 01:00 UTC: 00:30 UTC is 01:30 at
  // +01:00, 01:30 UTC is 03:30 at +02:00.
  const Durum durumlar[] = {
      {"Europe/Istanbul", utc(2026y / 5 / 4, 6h + 15min + 30s + 123ms), "2026-05-04T09:15:30+03:00",
       "20260504-091530", "2026-05-04"},
      {"UTC", utc(2026y / 5 / 4, 6h + 15min + 30s + 999ms), "2026-05-04T06:15:30+00:00",
       "20260504-061530", "2026-05-04"},
      // The local date moves on before the UTC one.
      {"Europe/Istanbul", utc(2026y / 12 / 31, 22h + 30min), "2027-01-01T01:30:00+03:00",
       "20270101-013000", "2027-01-01"},
      {"America/St_Johns", utc(2026y / 1 / 15, 12h), "2026-01-15T08:30:00-03:30",
       "20260115-083000", "2026-01-15"},
      {"Asia/Kolkata", utc(2026y / 1 / 15, 0h), "2026-01-15T05:30:00+05:30", "20260115-053000",
       "2026-01-15"},
      // The offset is that of the instant, not of today.
      {"Europe/Berlin", utc(2026y / 3 / 29, 1h + 30min), "2026-03-29T03:30:00+02:00",
       "20260329-033000", "2026-03-29"},
      {"Europe/Berlin", utc(2026y / 3 / 29, 0h + 30min), "2026-03-29T01:30:00+01:00",
       "20260329-013000", "2026-03-29"},
  };
  for (const auto& d : durumlar) {
    SCOPED_TRACE(std::string(d.tz) + " " + d.yerel);
    BolgeDegisimi bolge(d.tz);
    EXPECT_EQ(yerel_metin(d.an), d.yerel);
    EXPECT_EQ(damga_metni(d.an), d.damga);
    EXPECT_EQ(gun_metni(d.an), d.gun);
  }
}

TEST(Saat, UtcMilisaniyeVeZ) {
  BolgeDegisimi bolge("Europe/Istanbul");  // UTC texts ignore the zone
  EXPECT_EQ(utc_metin(utc(2026y / 5 / 4, 6h + 15min + 30s + 7ms)), "2026-05-04T06:15:30.007Z");
  EXPECT_EQ(utc_metin(utc(2026y / 5 / 4, 0ms)), "2026-05-04T00:00:00.000Z");
  // Sub-millisecond parts are cut, not rounded up into the next second.
  EXPECT_EQ(utc_metin(utc(2026y / 5 / 4, 0ms) + 999999us), "2026-05-04T00:00:00.999Z");
  EXPECT_EQ(utc_metin(Zaman(-1ms)), "1969-12-31T23:59:59.999Z");
  EXPECT_EQ(unix_saniye(utc(2026y / 5 / 4, 6h + 15min + 30s + 123ms)), 1777875330);
  // Seconds are rounded down, not towards zero, which would give 0 here.
  EXPECT_EQ(unix_saniye(Zaman(-1ms)), -1);
}

TEST(Saat, SimdiDegistirilebilirSaattenGelir) {
  BolgeDegisimi bolge("Europe/Istanbul");
  SabitSaat sabit(utc(2026y / 5 / 4, 6h + 15min + 30s + 123ms));
  {
    // Declared after `sabit` and in a block of its own, so the clock is swapped back before the
    // fake one is destroyed.
    SaatDegisimi degisim(sabit);
    EXPECT_EQ(yerel_simdi(), "2026-05-04T09:15:30+03:00");
    EXPECT_EQ(utc_simdi(), "2026-05-04T06:15:30.123Z");
    EXPECT_EQ(yerel_damga(), "20260504-091530");
    EXPECT_EQ(yerel_bugun(), "2026-05-04");
    EXPECT_EQ(unix_simdi(), 1777875330);
  }
  EXPECT_NE(utc_simdi(), "2026-05-04T06:15:30.123Z");  // the system clock is back
}

TEST(Saat, YerelSimdiHepSayisalOfsetVerir) {
  {
    BolgeDegisimi bolge("Europe/Istanbul");
    // The system clock runs here, so only the shape and the offset can be fixed.
    EXPECT_THAT(yerel_simdi(), MatchesRegex(R"([0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\+03:00)"));
  }
  {
    BolgeDegisimi bolge("UTC");
    EXPECT_THAT(yerel_simdi(), MatchesRegex(R"([0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\+00:00)"));
  }
}

}  // namespace
}  // namespace dokvara
