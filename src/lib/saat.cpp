/*
 * Turns time points into fixed-form texts and Unix seconds, and supplies the current time from a
 * replaceable clock. Each conversion first floors to whole seconds; the text forms then break the
 * time down as local time or UTC and append its fields through sayi_ekle. The functions without
 * arguments at the end read simdi() once, so all fields of a text belong to one instant. The only
 * state that changes is the pointer etkin_saat, which SaatDegisimi swaps and puts back.
 */
#include "lib/saat.h"

#include <atomic>
#include <charconv>
#include <ctime>

#include "lib/ayar.h"

namespace dokvara {

namespace {

class SistemSaati final : public Saat {
 public:
  Zaman simdi() const override { return std::chrono::system_clock::now(); }
};

const SistemSaati SISTEM_SAATI;
std::atomic<const Saat*> etkin_saat{&SISTEM_SAATI};

// Appends `deger` with at least `basamak` digits (zero-padded), locale-free.
void sayi_ekle(std::string& s, long long deger, int basamak) {
  if (deger < 0) {
    s.push_back('-');
    deger = -deger;
  }
  char tampon[24];
  auto [son, hata_kodu] = std::to_chars(tampon, tampon + sizeof tampon, deger);
  (void)hata_kodu;
  // The sign is already written and does not count: 7 with two digits becomes "07", and -7 becomes
  // "-07". Longer numbers are kept whole.
  for (int eksik = basamak - static_cast<int>(son - tampon); eksik > 0; --eksik) s.push_back('0');
  s.append(tampon, son);
}

std::chrono::sys_seconds saniyesi(Zaman z) {
  return std::chrono::floor<std::chrono::seconds>(z);
}

// The broken-down local time; `ofset` receives the UTC offset in seconds.
// Falls back to UTC should the C library refuse the time.
std::tm yerel_tm(Zaman z, long& ofset) {
  std::time_t t = static_cast<std::time_t>(saniyesi(z).time_since_epoch().count());
  std::tm tm{};
  if (localtime_r(&t, &tm) != nullptr) {
    ofset = tm.tm_gmtoff;
    return tm;
  }
  gmtime_r(&t, &tm);
  ofset = 0;
  return tm;
}

void tarih_ekle(std::string& s, const std::tm& tm, const char* ayirici) {
  sayi_ekle(s, tm.tm_year + 1900LL, 4);
  s += ayirici;
  sayi_ekle(s, tm.tm_mon + 1, 2);
  s += ayirici;
  sayi_ekle(s, tm.tm_mday, 2);
}

void saat_ekle(std::string& s, const std::tm& tm, const char* ayirici) {
  sayi_ekle(s, tm.tm_hour, 2);
  s += ayirici;
  sayi_ekle(s, tm.tm_min, 2);
  s += ayirici;
  sayi_ekle(s, tm.tm_sec, 2);
}

}  // namespace

Zaman simdi() { return etkin_saat.load()->simdi(); }

// The exchange installs the new clock and fetches the old one in a single step. Nested guards must
// end in reverse order, or an earlier clock is put back too late.
SaatDegisimi::SaatDegisimi(const Saat& saat) : onceki_(etkin_saat.exchange(&saat)) {}
SaatDegisimi::~SaatDegisimi() { etkin_saat.store(onceki_); }

std::string yerel_metin(Zaman z) {
  long ofset = 0;
  std::tm tm = yerel_tm(z, ofset);
  std::string s;
  s.reserve(25);
  tarih_ekle(s, tm, "-");
  s.push_back('T');
  saat_ekle(s, tm, ":");
  s.push_back(ofset < 0 ? '-' : '+');
  // Working on the magnitude keeps the sign out of both fields: -12600 seconds gives 210 minutes,
  // written "-03:30".
  long dakika = (ofset < 0 ? -ofset : ofset) / 60;
  sayi_ekle(s, dakika / 60, 2);
  s.push_back(':');
  sayi_ekle(s, dakika % 60, 2);
  return s;
}

std::string utc_metin(Zaman z) {
  auto saniye = saniyesi(z);
  // Because saniye is floored, this stays within 0 to 999 before 1970 too: 250 ms before the epoch
  // is second -1 plus 750 ms.
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(z - saniye).count();
  std::time_t t = static_cast<std::time_t>(saniye.time_since_epoch().count());
  std::tm tm{};
  gmtime_r(&t, &tm);
  std::string s;
  s.reserve(24);
  tarih_ekle(s, tm, "-");
  s.push_back('T');
  saat_ekle(s, tm, ":");
  s.push_back('.');
  sayi_ekle(s, ms, 3);
  s.push_back('Z');
  return s;
}

std::string damga_metni(Zaman z) {
  long ofset = 0;
  std::tm tm = yerel_tm(z, ofset);
  std::string s;
  tarih_ekle(s, tm, "");
  s.push_back('-');
  saat_ekle(s, tm, "");
  return s;
}

std::string gun_metni(Zaman z) {
  long ofset = 0;
  std::tm tm = yerel_tm(z, ofset);
  std::string s;
  tarih_ekle(s, tm, "-");
  return s;
}

int64_t unix_saniye(Zaman z) { return saniyesi(z).time_since_epoch().count(); }

std::string yerel_simdi() { return yerel_metin(simdi()); }
std::string utc_simdi() { return utc_metin(simdi()); }
std::string yerel_damga() { return damga_metni(simdi()); }
std::string yerel_bugun() { return gun_metni(simdi()); }
int64_t unix_simdi() { return unix_saniye(simdi()); }

}  // namespace dokvara
