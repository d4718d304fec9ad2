// The one reading of JSON that comes from outside the program: server
// replies, the command bridge's messages, the update manifest, and the
// program's own stored copies of them.
//
// The JSON library parses without recursion, but copying, comparing and
// writing a value recurse once per level of nesting, so a document nested a
// hundred thousand deep would exhaust the stack of whichever thread touched
// it next. Every shape the program reads is a handful of levels deep; a
// document nested deeper than JSON_EN_DERIN, or longer than JSON_EN_BUYUK
// bytes, is read as no JSON at all.
//
// Thread-safe: pure functions.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace dokvara {

// The deepest nesting of arrays and objects read.
inline constexpr std::size_t JSON_EN_DERIN = 256;
// The longest document read: room for the largest page of records a server
// reply may carry.
inline constexpr std::size_t JSON_EN_BUYUK = 64u * 1024 * 1024;

// Parses without exceptions; nothing when the text is not JSON, is nested
// deeper than `en_derin` levels or is longer than JSON_EN_BUYUK bytes.
std::optional<nlohmann::json> json_oku(std::string_view metin, std::size_t en_derin = JSON_EN_DERIN);

// True when the arrays and objects of `metin` nest deeper than `en_derin`
// (brackets inside strings do not count). Reads the text once, keeping no
// stack of its own.
bool json_cok_derin(std::string_view metin, std::size_t en_derin);

}  // namespace dokvara
