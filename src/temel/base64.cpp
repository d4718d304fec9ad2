/*
 * Turns groups of three bytes into four symbols of six bits, and back. Both directions rest on one
 * alphabet string: the writer indexes it, and the reader looks symbols up in a reverse table built
 * from it at compile time, so the two cannot drift apart. The reader stops at the first broken
 * rule and hands out no partial result.
 */
#include "temel/base64.h"

#include <array>

namespace dokvara {

namespace {

constexpr char ALFABE[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Symbol value of each byte; 64 marks a byte outside the alphabet.
constexpr std::array<uint8_t, 256> degerler() {
  std::array<uint8_t, 256> d{};
  for (auto& v : d) v = 64;
  for (uint8_t i = 0; i < 64; ++i) d[static_cast<uint8_t>(ALFABE[i])] = i;
  return d;
}
constexpr std::array<uint8_t, 256> DEGER = degerler();

}  // namespace

std::string base64_yaz(std::span<const uint8_t> bayt) {
  std::string s;
  // Rounds up to whole groups: 4 bytes make (4 + 2) / 3 = 2 groups, so 8 characters.
  s.reserve((bayt.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bayt.size(); i += 3) {
    const uint32_t n = (uint32_t(bayt[i]) << 16) | (uint32_t(bayt[i + 1]) << 8) | bayt[i + 2];
    s += ALFABE[n >> 18];
    s += ALFABE[(n >> 12) & 63];
    s += ALFABE[(n >> 6) & 63];
    s += ALFABE[n & 63];
  }
  const std::size_t kalan = bayt.size() - i;
  if (kalan > 0) {
    // One left-over byte gives two symbols and "==", two give three symbols and one "=".
    uint32_t n = uint32_t(bayt[i]) << 16;
    if (kalan == 2) n |= uint32_t(bayt[i + 1]) << 8;
    s += ALFABE[n >> 18];
    s += ALFABE[(n >> 12) & 63];
    s += kalan == 2 ? ALFABE[(n >> 6) & 63] : '=';
    s += '=';
  }
  return s;
}

std::optional<std::vector<uint8_t>> base64_coz(std::string_view metin) {
  if (metin.size() % 4 != 0) return std::nullopt;
  std::size_t dolgu = 0;
  if (!metin.empty() && metin.back() == '=') dolgu = metin.size() >= 2 && metin[metin.size() - 2] == '=' ? 2 : 1;
  std::vector<uint8_t> bayt;
  bayt.reserve(metin.size() / 4 * 3);
  const std::size_t sembol = metin.size() - dolgu;
  uint32_t birikim = 0;
  int bit = 0;
  for (std::size_t i = 0; i < sembol; ++i) {
    const uint8_t d = DEGER[static_cast<uint8_t>(metin[i])];
    if (d == 64) return std::nullopt;  // "=" inside the text lands here too
    birikim = (birikim << 6) | d;
    bit += 6;
    if (bit >= 8) {
      bit -= 8;
      bayt.push_back(static_cast<uint8_t>(birikim >> bit));
      // Keeps only the bits not yet handed out. "QQ==" gives 0x41 and leaves four zero bits;
      // "QR==" gives the same byte but leaves 1 and is refused below.
      birikim &= (1u << bit) - 1;
    }
  }
  // Left-over bits must be zero (a second spelling of the same bytes is not
  // accepted).
  if (birikim != 0) return std::nullopt;
  return bayt;
}

}  // namespace dokvara
