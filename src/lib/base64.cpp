#include "lib/base64.h"

#include <sodium.h>

#include <cstdint>

namespace dokvara {

std::optional<std::string> base64_coz(std::string_view metin, const char* bosluk) {
  // The decoder needs no initialisation of the library; it keeps no state.
  std::string cikti(metin.size() / 4 * 3 + 3, '\0');
  std::size_t uzunluk = 0;
  const char* son = nullptr;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(cikti.data()), cikti.size(), metin.data(),
                        metin.size(), bosluk, &uzunluk, &son, sodium_base64_VARIANT_ORIGINAL) != 0)
    return std::nullopt;
  if (son != metin.data() + metin.size()) return std::nullopt;  // trailing garbage
  cikti.resize(uzunluk);
  return cikti;
}

// A plain table encoder: it runs over whole files on their way to the page
// (megabytes per call), several times faster than the library's
// constant-time one, and nothing secret is encoded here.
std::string base64_yaz(std::string_view bayt) {
  static constexpr char ABECE[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  const auto* p = reinterpret_cast<const unsigned char*>(bayt.data());
  const std::size_t n = bayt.size();
  std::string s((n + 2) / 3 * 4, '=');
  char* o = s.data();
  std::size_t i = 0;
  for (; i + 3 <= n; i += 3, o += 4) {
    const uint32_t v = uint32_t{p[i]} << 16 | uint32_t{p[i + 1]} << 8 | p[i + 2];
    o[0] = ABECE[v >> 18];
    o[1] = ABECE[(v >> 12) & 63];
    o[2] = ABECE[(v >> 6) & 63];
    o[3] = ABECE[v & 63];
  }
  if (i < n) {  // one or two bytes left; the padding is already in place
    const uint32_t v = uint32_t{p[i]} << 16 | (i + 1 < n ? uint32_t{p[i + 1]} << 8 : 0);
    o[0] = ABECE[v >> 18];
    o[1] = ABECE[(v >> 12) & 63];
    if (i + 1 < n) o[2] = ABECE[(v >> 6) & 63];
  }
  return s;
}

}  // namespace dokvara
