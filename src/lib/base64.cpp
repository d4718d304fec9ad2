#include "lib/base64.h"

#include <sodium.h>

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

std::string base64_yaz(std::string_view bayt) {
  std::string s(sodium_base64_ENCODED_LEN(bayt.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(s.data(), s.size(), reinterpret_cast<const unsigned char*>(bayt.data()), bayt.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  s.pop_back();  // the terminating NUL
  return s;
}

}  // namespace dokvara
