// A JSON text written with ASCII characters only: every character beyond
// ASCII (which in a JSON text stands only inside strings) as its \u escape,
// a pair of them beyond U+FFFF. The text means the same JSON value.
//
// The web view keeps a string that holds nothing but ASCII in one byte per
// character and two bytes per character as soon as one character needs
// more; answers of tens of megabytes therefore cross to the page and are
// read there at about half the size and cost when written this way.
//
// Thread-safe: pure functions.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace dokvara {

// Where the first byte of `metin` beyond ASCII stands, or its size when
// there is none.
std::size_t ascii_olmayan_ilk(std::string_view metin);

// Appends `metin`, a JSON text or a piece of one that breaks no character,
// to `cikti` in ASCII as above. A byte that starts no well-formed UTF-8
// character is written as \ufffd, as the JSON writer mends such text.
void json_ascii_ekle(std::string& cikti, std::string_view metin);

}  // namespace dokvara
