/*
 * Measures UTF-8 characters and cuts text at their edges. The cutting functions step with a
 * measure that yields at least 1, so their loops move forward on broken bytes; validation steps
 * with one whose 0 means refusal.
 */
#include "temel/utf8.h"

namespace dokvara {

namespace {

// The length in bytes of the character that starts at `i`: that of a
// well-formed sequence, else 1.
std::size_t karakter_boyu(std::string_view s, std::size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  std::size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
  if (n == 1 || i + n > s.size()) return 1;
  for (std::size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
  return n;
}

}  // namespace

std::size_t utf8_karakter(std::string_view s) {
  if (s.empty()) return 0;
  const auto c = static_cast<unsigned char>(s[0]);
  if (c < 0x80) return 1;
  std::size_t uzunluk;
  unsigned char alt = 0x80, ust = 0xBF;  // bounds of the second byte
  // C0 and C1 could only start over-long forms of ASCII, so two-byte leads begin at C2.
  if (c >= 0xC2 && c <= 0xDF) {
    uzunluk = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    uzunluk = 3;
    // The lead byte narrows the second: after E0 it starts at A0, which excludes over-long forms,
    // and after ED it ends at 9F, which excludes surrogates.
    if (c == 0xE0) alt = 0xA0;
    if (c == 0xED) ust = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    uzunluk = 4;
    if (c == 0xF0) alt = 0x90;
    if (c == 0xF4) ust = 0x8F;
  } else {
    return 0;
  }
  if (s.size() < uzunluk) return 0;
  const auto ikinci = static_cast<unsigned char>(s[1]);
  if (ikinci < alt || ikinci > ust) return 0;
  for (std::size_t k = 2; k < uzunluk; ++k)
    if ((static_cast<unsigned char>(s[k]) & 0xC0) != 0x80) return 0;
  return uzunluk;
}

bool gecerli_utf8(std::string_view s) {
  while (!s.empty()) {
    const std::size_t n = utf8_karakter(s);
    if (n == 0) return false;
    s.remove_prefix(n);
  }
  return true;
}

std::string ilk_karakterler(std::string_view metin, std::size_t adet) {
  std::size_t i = 0;
  for (std::size_t sayi = 0; i < metin.size() && sayi < adet; ++sayi) i += karakter_boyu(metin, i);
  return std::string(metin.substr(0, i));
}

std::string bayt_sinirinda_kes(std::string_view metin, std::size_t bayt) {
  std::size_t i = 0;
  while (i < metin.size()) {
    const std::size_t n = karakter_boyu(metin, i);
    // Stops before a character that would cross the limit: "a€" is 1 + 3 bytes, so a limit of 3
    // keeps "a".
    if (i + n > bayt) break;
    i += n;
  }
  return std::string(metin.substr(0, i));
}

}  // namespace dokvara
