// Standard Base64 (RFC 4648, section 4: the alphabet with "+" and "/", "="
// padding) for files that cross the command bridge inside JSON.
//
// The decoder is strict: the length is a multiple of four, padding only at
// the end (at most two "="), no blank, line break or other byte outside the
// alphabet, and the unused low bits of the last symbol are zero, so that each
// byte string has exactly one accepted text.
//
// Thread-safe: pure functions.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dokvara {

// The bytes in standard Base64 with padding.
std::string base64_yaz(std::span<const uint8_t> bayt);

// The bytes of `metin`, or nothing when it is not strict standard Base64.
// The empty text decodes to no bytes.
std::optional<std::vector<uint8_t>> base64_coz(std::string_view metin);

}  // namespace dokvara
