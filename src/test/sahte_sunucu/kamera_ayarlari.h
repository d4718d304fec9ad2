// The recorder settings that the fake marina hands out at GET
// /api/sync/kamera, in each form a client meets: a recorder reached by its
// fixed IP (pointing at the simulated recorder library's address and
// credentials), the same without a password, one in the vendor's cloud
// mode, and no recorder at all.
//
// Thread-safety: pure functions.
#pragma once

#include <nlohmann/json.hpp>

namespace dokvara::test {

enum class KameraBicimi { sabit_ip, parolasiz, bulut, tanimsiz };

nlohmann::json kamera_ayari(KameraBicimi bicim);

// The reply of GET /api/sync/kamera for the settings held (an object as it
// is; anything else as "no recorder").
nlohmann::json kamera_cevabi(const nlohmann::json& ayar);

}  // namespace dokvara::test
