// Standard Base64 (RFC 4648, the "+/" alphabet with "=" padding) read
// strictly: files and keys that cross the command bridge or arrive in signed
// texts are decoded here, and a text that is not exactly Base64 is refused
// rather than read leniently.
//
// Thread-safe (no shared state).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dokvara {

// The bytes of `metin`, or nothing when it is not standard Base64 with its
// padding (a wrong length, a foreign character, padding inside, unused
// trailing bits that are not zero, trailing garbage). `bosluk` lists
// characters to skip anywhere (the line breaks of a key file); none by
// default.
std::optional<std::string> base64_coz(std::string_view metin, const char* bosluk = nullptr);

// `bayt` as standard Base64 with padding.
std::string base64_yaz(std::string_view bayt);

}  // namespace dokvara
