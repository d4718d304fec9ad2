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

std::string ilk_karakterler(std::string_view metin, std::size_t adet) {
  std::size_t i = 0;
  for (std::size_t sayi = 0; i < metin.size() && sayi < adet; ++sayi) i += karakter_boyu(metin, i);
  return std::string(metin.substr(0, i));
}

std::string bayt_sinirinda_kes(std::string_view metin, std::size_t bayt) {
  std::size_t i = 0;
  while (i < metin.size()) {
    const std::size_t n = karakter_boyu(metin, i);
    if (i + n > bayt) break;
    i += n;
  }
  return std::string(metin.substr(0, i));
}

}  // namespace dokvara
