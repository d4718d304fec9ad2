// The updater as the window shell sees it: what the page's update banner
// calls (check for a newer release, install it with progress). The core's
// Guncelleyici (src/lib/guncelleme.h) implements it; the shell knows only
// this interface, and its tests give it fakes.
//
// Thread-safety: both members may be called from any thread and block on the
// network; the shell calls them on threads of their own, never on the GTK
// main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "temel/sonuc.h"

namespace dokvara::platform {

// A release on offer, as the page shows it.
struct SunulanSurum {
  std::string surum;
  std::optional<std::string> notlar;
  std::optional<std::string> tarih;  // the release date as published
};

// A download's progress, in order: basladi once (with the announced length,
// if any), ilerleme per piece, bitti when the last byte has arrived.
struct IndirmeOlayi {
  enum class Tur { basladi, ilerleme, bitti };
  Tur tur = Tur::basladi;
  std::optional<std::uint64_t> uzunluk;  // basladi
  std::uint64_t parca = 0;               // ilerleme
};

class GuncellemeHizmeti {
 public:
  virtual ~GuncellemeHizmeti() = default;

  // The release on offer, or nothing when there is none newer.
  [[nodiscard]] virtual Sonuc<std::optional<SunulanSurum>> surum_denetle() = 0;

  // Downloads, verifies and installs the release `surum` that the last check
  // offered; `olay` hears its progress on the calling thread. On failure the
  // installed program is unchanged.
  [[nodiscard]] virtual Sonuc<void> surum_kur(std::string_view surum,
                                              const std::function<void(const IndirmeOlayi&)>& olay) = 0;
};

}  // namespace dokvara::platform
