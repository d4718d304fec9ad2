// Shared by the crash test and the child program it kills: a key protector
// whose secret is handed from one process to the next (the test's fake
// protector draws a new one per instance), and the state of a program
// started on a data folder.
//
// Thread-safety: SabitKoruyucu is stateless after construction.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "lib/http_istemci.h"
#include "lib/uygulama.h"
#include "lib/veritabani.h"
#include "platform/koruyucu.h"

namespace dokvara::senk::deneme {

// Masks the key with a 32-byte pad given as 64 hex digits. Never linked into
// the program.
class SabitKoruyucu final : public platform::Koruyucu {
 public:
  explicit SabitKoruyucu(const std::string& hex) {
    if (hex.size() != 2 * ortu_.size()) throw std::runtime_error("SabitKoruyucu: 64 hex digits");
    for (std::size_t i = 0; i < ortu_.size(); ++i) ortu_[i] = static_cast<uint8_t>(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
  }
  std::optional<std::vector<uint8_t>> koru(const std::vector<uint8_t>& acik) const override { return maskele(acik); }
  std::optional<std::vector<uint8_t>> coz(const std::vector<uint8_t>& korunmus) const override {
    return maskele(korunmus);
  }

 private:
  std::vector<uint8_t> maskele(const std::vector<uint8_t>& v) const {
    std::vector<uint8_t> s(v);
    for (std::size_t i = 0; i < s.size(); ++i) s[i] ^= ortu_[i % ortu_.size()];
    return s;
  }
  std::array<uint8_t, 32> ortu_{};
};

// The state of a program on `klasor`, its database open and unlocked, its
// client trusting the CA file `ca` (none: no client).
inline std::unique_ptr<Uygulama> uygulama_kur(const std::string& klasor, const std::string& sir,
                                              const std::string& ca = {}) {
  auto u = std::make_unique<Uygulama>();
  u->veri_klasoru = klasor;
  u->koruyucu = std::make_shared<SabitKoruyucu>(sir);
  if (!ca.empty()) {
    HttpAyarlari a = varsayilan_http_ayarlari();
    a.ca_dosyasi = ca;
    a.toplam_sure = std::chrono::milliseconds(5000);
    auto istemci = HttpIstemci::olustur(a);
    if (!istemci) throw std::runtime_error(istemci.error());
    u->istemci = *istemci;
  }
  if (auto r = veritabani_ac(*u); !r) throw std::runtime_error(r.error());
  u->acik.store(true);
  return u;
}

}  // namespace dokvara::senk::deneme
