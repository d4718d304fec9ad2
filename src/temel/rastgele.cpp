/*
 * Draws bytes from OpenSSL into a caller's buffer. The vector and UUID functions both go through
 * that one filling function, and TRY hands its error on to their callers.
 */
#include "temel/rastgele.h"

#include <array>
#include <climits>

#include <openssl/err.h>
#include <openssl/rand.h>

namespace dokvara {

Sonuc<void> rastgele_doldur(std::span<uint8_t> hedef) {
  // RAND_bytes takes an int length; draw in pieces it can take.
  while (!hedef.empty()) {
    std::size_t parca = hedef.size() < static_cast<std::size_t>(INT_MAX) ? hedef.size() : INT_MAX;
    if (RAND_bytes(hedef.data(), static_cast<int>(parca)) != 1) {
      // Empties this thread's OpenSSL error queue, so that a later OpenSSL call does not find this
      // failure's entries there.
      ERR_clear_error();
      return hata("Rastgele sayı üretilemedi.");
    }
    hedef = hedef.subspan(parca);
  }
  return {};
}

Sonuc<std::vector<uint8_t>> rastgele_bayt(std::size_t adet) {
  std::vector<uint8_t> bayt(adet);
  TRY(rastgele_doldur(bayt));
  return bayt;
}

Sonuc<std::string> uuid_v4() {
  std::array<uint8_t, 16> b{};
  TRY(rastgele_doldur(b));
  b[6] = static_cast<uint8_t>((b[6] & 0x0f) | 0x40);  // version 4
  b[8] = static_cast<uint8_t>((b[8] & 0x3f) | 0x80);  // variant 10xx
  static constexpr char HEX[] = "0123456789abcdef";
  std::string metin;
  metin.reserve(36);
  for (std::size_t i = 0; i < b.size(); ++i) {
    // Hyphens before bytes 4, 6, 8 and 10 give groups of 8, 4, 4, 4 and 12 digits.
    if (i == 4 || i == 6 || i == 8 || i == 10) metin.push_back('-');
    metin.push_back(HEX[b[i] >> 4]);
    metin.push_back(HEX[b[i] & 0x0f]);
  }
  return metin;
}

}  // namespace dokvara
