// The local login's two building blocks: the password hash kept from the
// enrolment (Argon2id in a PHC string) with its verification at unlock, and
// the Unicode rules applied to the user name (trimming of white space and
// lower case, both independent of the process locale).
//
//   enrolment:  password --sifre_ozeti_olustur--> "$argon2id$v=19$m=19456,t=2,p=1$<salt>$<hash>"
//   unlock:     stored text --sifre_ozeti_coz--> SifreOzeti (or: not a PHC string)
//               SifreOzeti + password --sifre_dogrula--> match / no match
//
// Reading the string and verifying are two steps so that a caller can tell a
// damaged stored hash from a wrong password before it spends a hash on it.
//
// Thread-safety: every function may be called from any thread. The hash and
// the verification each cost what their parameters ask for (19 MiB and two
// passes for the enrolment's): call them off the main thread where possible.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "temel/sonuc.h"

namespace dokvara {

// The parameters of the hash written at enrolment: Argon2id version 19,
// 19,456 KiB of memory, 2 passes, 1 lane, a 16-byte salt, a 32-byte output.
inline constexpr uint32_t ARGON2_SURUM = 0x13;
inline constexpr uint32_t ARGON2_BELLEK_KIB = 19456;
inline constexpr uint32_t ARGON2_GECIS = 2;
inline constexpr uint32_t ARGON2_PARALELLIK = 1;
inline constexpr std::size_t ARGON2_TUZ_BOYU = 16;
inline constexpr std::size_t ARGON2_OZET_BOYU = 32;

// Hashes `sifre` (its bytes exactly as given) with the parameters above and a
// fresh salt from the random source. The error is the library's or the random
// source's own text.
[[nodiscard]] Sonuc<std::string> sifre_ozeti_olustur(std::string_view sifre);

enum class Argon2Turu { d, i, id };

// A PHC string as read: the variant, version, parameters, salt and hash.
struct SifreOzeti {
  Argon2Turu tur = Argon2Turu::id;
  uint32_t surum = ARGON2_SURUM;
  uint32_t bellek_kib = 0;
  uint32_t gecis = 0;
  uint32_t paralellik = 0;
  std::vector<uint8_t> tuz;
  std::vector<uint8_t> ozet;
};

// Reads "$argon2<d|i|id>[$v=<16|19>]$m=<M>,t=<T>,p=<P>$<salt>$<hash>", salt
// and hash in standard Base64 without padding (unused trailing bits zero).
// Numbers are plain decimals without sign or leading zeros, within the
// library's bounds (T >= 1, 1 <= P <= 2^24-1, 8*P <= M, a salt of 8 bytes or
// more, a hash of 4 bytes or more). A missing version reads as 16, as the
// library has it. Nothing when the text is not such a string.
std::optional<SifreOzeti> sifre_ozeti_coz(std::string_view phc);

// Recomputes the hash of `sifre` with the variant, version, parameters and
// salt of `ozet` and compares it in constant time. A computation that fails
// (memory, parameters) is no match.
bool sifre_dogrula(const SifreOzeti& ozet, std::string_view sifre);

// `metin` without the Unicode White_Space code points at both ends (tab to
// carriage return, space, U+0085, no-break space, U+1680, U+2000-200A, line
// and paragraph separators, U+202F, U+205F, U+3000). Bytes that are not valid
// UTF-8 count as text.
std::string unicode_kirp(std::string_view metin);

// `metin` in Unicode lower case by the root locale's rules, whatever the
// process locale (under a Turkish locale "I" still lowers to "i"; "İ" lowers
// to "i" followed by U+0307). Invalid UTF-8 becomes U+FFFD.
std::string unicode_kucuk(std::string_view metin);

}  // namespace dokvara
