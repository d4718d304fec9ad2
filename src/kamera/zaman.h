// The recorder's date-time record from and to text. The texts are read
// whole and strictly: a fixed-width form with nothing before or after, and
// every field in its range (month days included), so a text is never half
// read. No time-zone conversion: the recorder works in its own local time.
//
// Thread-safety: pure functions.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "kamera/kamera_abi.h"
#include "temel/sonuc.h"

namespace dokvara::kamera {

inline constexpr const char* TARIH_OKUNAMADI = "Tarih okunamadı.";

// "YYYY-MM-DDTHH:MM" or "YYYY-MM-DDTHH:MM:SS"; otherwise TARIH_OKUNAMADI.
[[nodiscard]] Sonuc<KameraZamani> kamera_zamani_coz(std::string_view metin);
// "YYYY-MM-DD" as that day's 00:00:00; otherwise TARIH_OKUNAMADI.
[[nodiscard]] Sonuc<KameraZamani> gun_coz(std::string_view metin);
// "YYYY-MM-DDTHH:MM:SS", zero-padded.
std::string zaman_metni(const KameraZamani& z);

}  // namespace dokvara::kamera
