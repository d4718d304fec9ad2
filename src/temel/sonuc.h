// Errors as values: a Sonuc<T> holds the result or the text meant for the
// user. Every function that returns one is [[nodiscard]], and the build turns
// an ignored result into an error (-Werror=unused-result).
#pragma once

#include <expected>
#include <string>
#include <utility>

namespace dokvara {

template <class T>
using Sonuc = std::expected<T, std::string>;

// The failure value: always spelled out, so that a failure path never
// returns `{}` (for a Sonuc<std::vector<...>> that would be an empty success).
inline std::unexpected<std::string> hata(std::string metin) {
  return std::unexpected<std::string>(std::move(metin));
}

}  // namespace dokvara

// TRY(expr): evaluates expr (a Sonuc); on failure returns its error from the
// enclosing function, otherwise yields the value (nothing for Sonuc<void>).
// g++ 12's <expected> has no and_then, so propagation is a statement
// expression; __extension__ keeps -Wpedantic quiet about it.
#define TRY(expr)                                                   \
  __extension__({                                                   \
    auto&& dokvara_try_ = (expr);                                   \
    if (!dokvara_try_.has_value())                                  \
      return std::unexpected<std::string>(std::move(dokvara_try_).error()); \
    std::move(dokvara_try_).value();                                \
  })
