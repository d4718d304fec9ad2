// For the child-window test and benchmark: a login to the simulated recorder
// library opened by the caller, with the simulation's own credentials.
#pragma once

#include <dlfcn.h>

#include <cstdint>
#include <cstring>

#include "kamera/kamera_abi.h"

namespace dokvara::platform {

// The library's InitEx, then a login; 0 when either fails.
inline int64_t sim_oturumu_ac(void* sim, const char* parola) {
  auto init = reinterpret_cast<KameraInitEx>(dlsym(sim, "CLIENT_InitEx"));
  auto giris = reinterpret_cast<KameraLogin>(dlsym(sim, "CLIENT_LoginWithHighLevelSecurity"));
  if (init == nullptr || giris == nullptr || !init(nullptr, 0, nullptr)) return 0;
  uint8_t gk[KAMERA_GIRIS_BOYU] = {}, ck[KAMERA_CIKIS_BOYU] = {};
  uint32_t boy = KAMERA_GIRIS_BOYU, cboy = KAMERA_CIKIS_BOYU;
  int32_t port = 37777;
  std::memcpy(gk, &boy, 4);
  std::memcpy(ck, &cboy, 4);
  std::memcpy(gk + KAMERA_GIRIS_ADRES, "127.0.0.1", 9);
  std::memcpy(gk + KAMERA_GIRIS_PORT, &port, 4);
  std::memcpy(gk + KAMERA_GIRIS_KULLANICI, "admin", 5);
  std::memcpy(gk + KAMERA_GIRIS_PAROLA, parola, std::strlen(parola) < 63 ? std::strlen(parola) : 63);
  return giris(gk, ck);
}

}  // namespace dokvara::platform
