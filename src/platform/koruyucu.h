// Protection of the database key for the current user: what the key file
// holds is the protected form of the 32 key bytes, and only the same user on
// the same machine can turn it back. On Linux the Secret Service keeps a
// wrapping key (linux/secret_koruyucu.cpp); tests give a fake.
//
// Thread-safety: implementations are safe to call from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace dokvara::platform {

class Koruyucu {
 public:
  virtual ~Koruyucu() = default;
  // The protected bytes, or nothing when protection fails.
  virtual std::optional<std::vector<uint8_t>> koru(const std::vector<uint8_t>& acik) const = 0;
  // The original bytes, or nothing when they cannot be recovered (another
  // user, another machine, a damaged file, no Secret Service).
  virtual std::optional<std::vector<uint8_t>> coz(const std::vector<uint8_t>& korunmus) const = 0;
};

}  // namespace dokvara::platform
