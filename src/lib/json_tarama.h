// Checking a stored JSON text without building it into a tree: the record
// views that `tablolar` hands out are spliced as they are stored, with the
// extra keys written after them, so each must first be known to be one
// well-formed JSON object whose top-level keys leave room for those keys.
//
// The check is as strict as the JSON parser of the rest of the program
// (RFC 8259: no trailing commas, no comments, no leading zeros, escapes and
// surrogate pairs checked, well-formed UTF-8 in strings); a text it accepts
// parses there to the same value.
//
// Thread-safe: pure functions.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "temel/json_oku.h"

namespace dokvara {

// Nesting deeper than this is not checked here (the caller takes its slow
// road, the parser, which reads no deeper either).
inline constexpr std::size_t JSON_TARAMA_DERINLIGI = JSON_EN_DERIN;

struct NesneTaramasi {
  // The object has no member ("{}", blanks allowed).
  bool bos = false;
  // A top-level key is one of the watched names, or is written with an
  // escape (so that comparing its bytes would not tell).
  bool izlenen_anahtar = false;
  // Where the object's closing brace stands in the text.
  std::size_t kapanis = 0;
};

// `metin` as one JSON object with blanks around it at most; nothing when it
// is not valid JSON, not an object, or nested deeper than
// JSON_TARAMA_DERINLIGI.
std::optional<NesneTaramasi> json_nesnesi_tara(std::string_view metin, std::span<const std::string_view> izlenen);

// A byte range [bas, son) of a text.
struct MetinAraligi {
  std::size_t bas = 0;
  std::size_t son = 0;
};

// In `metin`, a text the JSON parser has accepted whose value is an object:
// for each element of the array under the top-level key `dizi`, in order,
// where the value of its member `alan` stands (the last such member, as
// the parser keeps the last), or nothing when the element is not an object,
// has no such member, or that value is written with blanks between its
// tokens (it is not in compact form). Nothing at all when there is no such
// array or a key on the way is written with an escape.
std::optional<std::vector<std::optional<MetinAraligi>>> dizi_alan_araliklari(std::string_view metin,
                                                                            std::string_view dizi,
                                                                            std::string_view alan);

}  // namespace dokvara
