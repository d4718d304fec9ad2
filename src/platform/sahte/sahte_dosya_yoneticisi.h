// A test-only file manager seam: the Downloads folder is a folder the test
// chooses (or none), and every file shown is recorded instead of opening a
// window. Never linked into the program.
//
// Thread-safety: safe from any thread.
#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/dosya_yoneticisi.h"

namespace dokvara::platform {

class SahteDosyaYoneticisi final : public DosyaYoneticisi {
 public:
  explicit SahteDosyaYoneticisi(std::optional<std::filesystem::path> klasor) : klasor_(std::move(klasor)) {}

  std::optional<std::filesystem::path> indirilenler() const override { return klasor_; }
  void goster(const std::filesystem::path& dosya) const override {
    std::lock_guard<std::mutex> k(m_);
    gosterilen_.push_back(dosya);
  }
  std::vector<std::filesystem::path> gosterilenler() const {
    std::lock_guard<std::mutex> k(m_);
    return gosterilen_;
  }

 private:
  std::optional<std::filesystem::path> klasor_;
  mutable std::mutex m_;
  mutable std::vector<std::filesystem::path> gosterilen_;
};

}  // namespace dokvara::platform
