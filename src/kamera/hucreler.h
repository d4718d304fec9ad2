// The camera cells: one native child window per cell that the page lays out,
// placed exactly over the cell, with the live or playback stream that the
// recorder library paints into it. The page sends its whole list each time;
// the open cells then equal that list. Clicks in a cell reach the page as
// kamera-sec and kamera-cift with the cell id.
//
// A cell's stream is started when the recorder is logged in, the program is
// unlocked and the cell has a mode; a cell that is logged in but has no
// stream is tried again on every list, and a running stream is never
// restarted by a mere move or resize.
//
// Thread-safety: the window and stream work runs on the main thread under the
// camera mutex (kamera/durum.h); the commands hand it there.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "kamera/durum.h"
#include "lib/komut_tanimi.h"
#include "platform/pencere_sistemi.h"
#include "temel/sonuc.h"

namespace dokvara::kamera {

inline constexpr const char* ANA_PENCERE_YOK = "Ana pencere yok.";

// One cell of the page's list, converted.
struct KameraHucresi {
  int32_t id = 0;
  platform::Dikdortgen alan;
  bool dar = false;  // w under 2: the window stays hidden
  int32_t kanal = 0;
  int32_t alt = 1;
  HucreModu mod = HucreModu::Yok;
  std::string bas, bit;
};

// A number of the page's rectangle: truncated toward zero and clamped to the
// 32-bit range; NaN, a missing key and any other type give 0.
int32_t koordinat(const nlohmann::json& deger);
// Each key on its own with its default: `id` a whole 32-bit number (else 0,
// in every step alike), `kanal` (0), `alt` (1); sizes under 2 become 1.
KameraHucresi hucre_oku(const nlohmann::json& nesne);

struct HucreHatasi {
  int32_t id;
  std::string hata;
};

// The placement. `akis_acilabilir` is false while the program is locked:
// the windows are placed but no stream starts. Requires: main thread, the
// camera mutex held (through `d`).
std::vector<HucreHatasi> kamera_hucrelerini_yerlestir(KameraDurumu& d, platform::PencereSistemi& ps,
                                                      const KameraKutuphanesi& k,
                                                      const std::vector<KameraHucresi>& liste,
                                                      bool akis_acilabilir);
// Shows or hides every cell. Requires: as above.
void kamera_gorunurluk(KameraDurumu& d, platform::PencereSistemi* ps, bool gizli);
// Closes every cell with its stream; with `oturumu_kapat` also logs out.
// Without the library's table (`k` nullptr) only the windows close; without a
// window system only the streams stop. Requires: as above.
void kamera_pencerelerini_kapat(KameraDurumu& d, platform::PencereSistemi* ps, const KameraKutuphanesi* k,
                                bool oturumu_kapat);

// The handle of Uygulama::ust.kamera_kapatici: closes the cells on the main
// thread (waiting for it); lock and exit ignore its outcome.
[[nodiscard]] Sonuc<void> kameralari_kapat(platform::Kabuk& kabuk, bool oturumu_kapat);

// Command bodies.
[[nodiscard]] CagriSonucu kamera_hucreler_govdesi(KomutOrtami& o);
[[nodiscard]] CagriSonucu kamera_gizle_govdesi(KomutOrtami& o);
[[nodiscard]] CagriSonucu kamera_kapat_govdesi(KomutOrtami& o);

}  // namespace dokvara::kamera
