// Cryptographically secure randomness from OpenSSL's generator (seeded by the
// operating system): raw bytes for keys and nonces, and version 4 UUID texts
// for record, operation and device ids.
//
// Thread-safe: OpenSSL's default generator may be called from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "temel/sonuc.h"

namespace dokvara {

// Fills `hedef`; on failure its content is unspecified and must not be used.
[[nodiscard]] Sonuc<void> rastgele_doldur(std::span<uint8_t> hedef);
[[nodiscard]] Sonuc<std::vector<uint8_t>> rastgele_bayt(std::size_t adet);

// A random UUID (version 4, RFC 4122 variant) in lower case with hyphens,
// e.g. "1b4e28ba-2fa1-4d3b-a3f5-ef19b5a7633b".
[[nodiscard]] Sonuc<std::string> uuid_v4();

}  // namespace dokvara
