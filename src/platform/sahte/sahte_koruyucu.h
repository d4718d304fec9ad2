// A test-only key protector: each instance stands for one user on one
// machine, with a random secret of its own, so that bytes protected by one
// instance do not come back through another. Switches make protection or
// unprotection fail, and counters tell which was asked. Never linked into the
// program.
//
// Thread-safety: safe from any thread (the switches and counters are atomic).
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

#include "temel/rastgele.h"
#include "platform/koruyucu.h"

namespace dokvara::platform {

class SahteKoruyucu final : public Koruyucu {
 public:
  SahteKoruyucu() {
    if (!rastgele_doldur(etiket_) || !rastgele_doldur(ortu_))
      throw std::runtime_error("SahteKoruyucu: no random bytes");
  }

  // The protected form: the instance's 16-byte tag, then the bytes masked
  // with the instance's pad (so that the clear key is not in the file).
  std::optional<std::vector<uint8_t>> koru(const std::vector<uint8_t>& acik) const override {
    koru_sayisi.fetch_add(1);
    if (koru_basarisiz.load()) return std::nullopt;
    std::vector<uint8_t> sonuc(etiket_.begin(), etiket_.end());
    for (std::size_t i = 0; i < acik.size(); ++i) sonuc.push_back(acik[i] ^ ortu_[i % ortu_.size()]);
    return sonuc;
  }

  std::optional<std::vector<uint8_t>> coz(const std::vector<uint8_t>& korunmus) const override {
    coz_sayisi.fetch_add(1);
    if (coz_basarisiz.load()) return std::nullopt;
    if (korunmus.size() < etiket_.size() ||
        !std::equal(etiket_.begin(), etiket_.end(), korunmus.begin()))
      return std::nullopt;
    std::vector<uint8_t> acik;
    for (std::size_t i = etiket_.size(); i < korunmus.size(); ++i)
      acik.push_back(korunmus[i] ^ ortu_[(i - etiket_.size()) % ortu_.size()]);
    return acik;
  }

  mutable std::atomic<bool> koru_basarisiz{false};
  mutable std::atomic<bool> coz_basarisiz{false};
  mutable std::atomic<int> koru_sayisi{0};
  mutable std::atomic<int> coz_sayisi{0};

 private:
  std::array<uint8_t, 16> etiket_{};
  std::array<uint8_t, 32> ortu_{};
};

}  // namespace dokvara::platform
