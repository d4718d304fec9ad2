/*
 * Copies each run of ASCII in one piece and escapes what stands between the runs.
 * `json_ascii_ekle` alternates between two measurements: `ascii_olmayan_ilk` gives the length of
 * the plain run, `utf8_karakter` that of the character after it, with 0 for malformed bytes.
 */
#include "temel/json_ascii.h"

#include <cstdint>
#include <cstring>

#include "temel/utf8.h"

namespace dokvara {

std::size_t ascii_olmayan_ilk(std::string_view metin) {
  constexpr uint64_t USTLER = 0x8080808080808080ULL;
  const char* p = metin.data();
  const char* const son = p + metin.size();
  // Eight bytes at a time while none has its high bit set.
  while (son - p >= 8) {
    uint64_t w;
    // Copied because `p` need not be aligned for a 64-bit read.
    std::memcpy(&w, p, 8);
    // The byte loop below finds the exact place, so the machine's byte order does not matter.
    if ((w & USTLER) != 0) break;
    p += 8;
  }
  while (p < son && static_cast<unsigned char>(*p) < 0x80) ++p;
  return static_cast<std::size_t>(p - metin.data());
}

namespace {

void kacis_yaz(std::string& cikti, uint32_t birim) {
  static constexpr char HEX[] = "0123456789abcdef";
  const char k[6] = {'\\', 'u', HEX[(birim >> 12) & 15], HEX[(birim >> 8) & 15], HEX[(birim >> 4) & 15],
                     HEX[birim & 15]};
  cikti.append(k, 6);
}

}  // namespace

void json_ascii_ekle(std::string& cikti, std::string_view metin) {
  while (!metin.empty()) {
    const std::size_t duz = ascii_olmayan_ilk(metin);
    cikti.append(metin.data(), duz);
    metin.remove_prefix(duz);
    if (metin.empty()) return;
    const std::size_t n = utf8_karakter(metin);
    if (n == 0) {
      kacis_yaz(cikti, 0xFFFD);
      // Skips a single byte, so three malformed bytes in a row give three escapes.
      metin.remove_prefix(1);
      continue;
    }
    const auto b = [&](std::size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(metin[i])); };
    uint32_t kod = n == 2   ? ((b(0) & 0x1F) << 6) | (b(1) & 0x3F)
                   : n == 3 ? ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F)
                            : ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
    if (kod >= 0x10000) {
      // For U+1F600 this leaves 0xF600: the upper ten bits give d83d, the lower ten de00.
      kod -= 0x10000;
      kacis_yaz(cikti, 0xD800 + (kod >> 10));
      kacis_yaz(cikti, 0xDC00 + (kod & 0x3FF));
    } else {
      kacis_yaz(cikti, kod);
    }
    metin.remove_prefix(n);
  }
}

}  // namespace dokvara
