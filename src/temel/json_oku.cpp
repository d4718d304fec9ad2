/*
 * Parses a text only after its size and nesting depth have passed, so the parser never meets one
 * beyond these limits. The depth is counted in one pass without recursion, and strings are skipped
 * because brackets inside them nest nothing.
 */
#include "temel/json_oku.h"

namespace dokvara {

bool json_cok_derin(std::string_view metin, std::size_t en_derin) {
  std::size_t derinlik = 0;
  bool metin_icinde = false;
  for (std::size_t i = 0; i < metin.size(); ++i) {
    const char c = metin[i];
    if (metin_icinde) {
      if (c == '\\') {
        ++i;  // the escaped character never ends the string
      } else if (c == '"') {
        metin_icinde = false;
      }
      continue;
    }
    switch (c) {
      case '"':
        metin_icinde = true;
        break;
      case '[':
      case '{':
        // With `en_derin` 2, "[[" passes and a third opener is too deep.
        if (++derinlik > en_derin) return true;
        break;
      case ']':
      case '}':
        // An unbalanced closer is left to the parser, which refuses it.
        if (derinlik > 0) --derinlik;
        break;
      default:
        break;
    }
  }
  return false;
}

std::optional<nlohmann::json> json_oku(std::string_view metin, std::size_t en_derin) {
  if (metin.size() > JSON_EN_BUYUK || json_cok_derin(metin, en_derin)) return std::nullopt;
  // The last argument turns exceptions off; a syntax error yields a discarded value instead.
  auto deger = nlohmann::json::parse(metin.begin(), metin.end(), nullptr, false);
  if (deger.is_discarded()) return std::nullopt;
  return deger;
}

}  // namespace dokvara
