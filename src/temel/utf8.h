// Cutting UTF-8 text without splitting a character: by a count of code
// points (names, titles and notes cut to their first N characters) or by a
// number of bytes (a file name that must fit the file system's limit).
//
// A byte that does not start a well-formed UTF-8 sequence counts as one
// character of its own, so text that is not valid UTF-8 is cut too, never
// read past its end.
//
// Thread-safe: pure functions.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace dokvara {

// The first `adet` code points of `metin` (all of it when it has fewer).
std::string ilk_karakterler(std::string_view metin, std::size_t adet);

// The longest start of `metin` of at most `bayt` bytes that ends at a
// character boundary.
std::string bayt_sinirinda_kes(std::string_view metin, std::size_t bayt);

// The length (1 to 4) of the well-formed UTF-8 character at the start of
// `s`: no stray continuation byte, no over-long form, no surrogate, nothing
// above U+10FFFF. 0 when none starts there (or `s` is empty).
std::size_t utf8_karakter(std::string_view s);

// Whether `s` is well-formed UTF-8 throughout.
bool gecerli_utf8(std::string_view s);

}  // namespace dokvara
