/*
 * Reads dates and date-times by fixed position and writes them back as text. Both parsers start
 * from one date reader, which yields midnight of a real calendar day, then check the exact length
 * of the text and, for a date-time, fill in the clock fields. A failed check gives TARIH_OKUNAMADI
 * and no partial record.
 */
#include "kamera/zaman.h"

#include <cstdio>

namespace dokvara::kamera {

namespace {

// `n` digits at `i`.
std::optional<uint32_t> rakamlar(std::string_view m, size_t i, size_t n) {
  // Callers may ask for digits past the end of a short text: they get nothing, not an invalid
  // read.
  if (i + n > m.size()) return std::nullopt;
  uint32_t v = 0;
  for (size_t k = i; k < i + n; ++k) {
    if (m[k] < '0' || m[k] > '9') return std::nullopt;
    v = v * 10 + static_cast<uint32_t>(m[k] - '0');
  }
  return v;
}

uint32_t ayin_gunleri(uint32_t yil, uint32_t ay) {
  static constexpr uint32_t GUNLER[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool artik = (yil % 4 == 0 && yil % 100 != 0) || yil % 400 == 0;
  return ay == 2 && artik ? 29 : GUNLER[ay - 1];
}

// "YYYY-MM-DD" at the start of `m`.
std::optional<KameraZamani> tarih(std::string_view m) {
  auto y = rakamlar(m, 0, 4), a = rakamlar(m, 5, 2), g = rakamlar(m, 8, 2);
  if (!y || !a || !g || m.size() < 10 || m[4] != '-' || m[7] != '-') return std::nullopt;
  // The month range must be tested before ayin_gunleri, which indexes its table with ay - 1.
  if (*y < 1 || *a < 1 || *a > 12 || *g < 1 || *g > ayin_gunleri(*y, *a)) return std::nullopt;
  return KameraZamani{*y, *a, *g, 0, 0, 0};
}

}  // namespace

Sonuc<KameraZamani> gun_coz(std::string_view m) {
  auto z = tarih(m);
  if (!z || m.size() != 10) return hata(TARIH_OKUNAMADI);
  return *z;
}

Sonuc<KameraZamani> kamera_zamani_coz(std::string_view m) {
  auto z = tarih(m);
  // Length comes before the character tests, as a 10-character date has no index 10.
  if (!z || (m.size() != 16 && m.size() != 19) || m[10] != 'T' || m[13] != ':') return hata(TARIH_OKUNAMADI);
  auto s = rakamlar(m, 11, 2), d = rakamlar(m, 14, 2);
  // The 16-character form keeps this 0, so T08:30 reads as 08:30:00.
  std::optional<uint32_t> sn = 0;
  if (m.size() == 19) sn = m[16] == ':' ? rakamlar(m, 17, 2) : std::nullopt;
  if (!s || !d || !sn || *s > 23 || *d > 59 || *sn > 59) return hata(TARIH_OKUNAMADI);
  z->saat = *s;
  z->dakika = *d;
  z->saniye = *sn;
  return *z;
}

std::string zaman_metni(const KameraZamani& z) {
  char m[48];
  std::snprintf(m, sizeof m, "%04u-%02u-%02uT%02u:%02u:%02u", z.yil, z.ay, z.gun, z.saat, z.dakika, z.saniye);
  return m;
}

}  // namespace dokvara::kamera
