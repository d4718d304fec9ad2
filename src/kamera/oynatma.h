// Control of the cells' streams (kamera_komut: pause, direction, speed,
// sound, snapshot), the playback position (kamera_kayit_zaman) and the day's
// recordings of one channel (kamera_kayit_ara).
//
// Snapshots go into "Dokvara Kamera" under this user's Pictures folder; each
// file is created here first, exclusively and without following a link, so
// a snapshot never replaces another file (a second one in the same second
// gets " (2)") and the recorder library only writes into a file of ours.
//
// Thread-safety: kamera_komut and kamera_kayit_zaman run on the main thread
// under the camera mutex; kamera_kayit_ara reads the login under it, then
// queries on a worker thread without any lock.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "kamera/durum.h"
#include "lib/komut_tanimi.h"
#include "temel/sonuc.h"

namespace dokvara::kamera {

inline constexpr const char* HUCRE_YOK = "Hücre yok.";
inline constexpr const char* GORUNTU_YOK = "Bu hücrede görüntü yok.";
inline constexpr const char* GECERSIZ_ISLEM = "Geçersiz işlem.";
inline constexpr const char* GORUNTU_ALINAMADI = "Anlık görüntü alınamadı.";
inline constexpr const char* BAGLI_DEGIL = "Kayıt cihazına bağlı değil.";

// The step of "hiz:N": a strict signed 32-bit decimal (optional sign, digits
// only), clamped to -4..4; anything else 0.
int32_t hiz_adimi(std::string_view metin);

// "kanal<N>-<YYYYmmdd-HHMMSS>" of `an` in local time.
std::string goruntu_adi(int32_t kanal, std::time_t an);

// One action on an open cell. Requires: the camera mutex held.
[[nodiscard]] Sonuc<nlohmann::json> kamera_islemi(const KameraKutuphanesi& k, KameraDurumu& d, int64_t id,
                                                  std::string_view islem,
                                                  const Sonuc<std::filesystem::path>& klasor, std::time_t an);
// The positions of the playback cells among `idler`. Requires: as above.
nlohmann::json kayit_zamanlari(const KameraKutuphanesi& k, KameraDurumu& d, const std::vector<int64_t>& idler);
// The recordings of 1-based `kanal` on day `gun`.
[[nodiscard]] Sonuc<nlohmann::json> kayit_araliklarini_bul(int64_t kanal, std::string_view gun);

// The snapshot base folder (Pictures), without "Dokvara Kamera".
[[nodiscard]] Sonuc<std::filesystem::path> goruntu_klasoru();

[[nodiscard]] CagriSonucu kamera_komut_govdesi(KomutOrtami& o);
[[nodiscard]] CagriSonucu kamera_kayit_zaman_govdesi(KomutOrtami& o);
[[nodiscard]] CagriSonucu kamera_kayit_ara_govdesi(KomutOrtami& o);

}  // namespace dokvara::kamera
