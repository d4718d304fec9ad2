// The key protector of the Linux build. A 32-byte wrapping key lives in the
// user's Secret Service (through libsecret), under attributes naming the
// application id; it is made on the first protection. What the key file holds
// is nonce (12 bytes) || AES-256-GCM ciphertext || tag (16 bytes) of the
// protected bytes under that wrapping key. Without a reachable Secret Service
// both directions fail: there is no clear-text fallback and no built-in key.
//
// Thread-safety: safe from any thread; calls on one instance are serialised,
// so that two first protections cannot make two wrapping keys.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/koruyucu.h"

namespace dokvara::platform {

class SecretKoruyucu final : public Koruyucu {
 public:
  // `kimlik` is the value of the item's application attribute; the program
  // uses its application id (tests give ids of their own).
  explicit SecretKoruyucu(std::string kimlik);
  SecretKoruyucu();

  std::optional<std::vector<uint8_t>> koru(const std::vector<uint8_t>& acik) const override;
  std::optional<std::vector<uint8_t>> coz(const std::vector<uint8_t>& korunmus) const override;

 private:
  std::string kimlik_;
  mutable std::mutex m_;
};

}  // namespace dokvara::platform
