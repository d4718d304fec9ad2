// Native child windows laid over the main window, for pictures that another
// library paints (the camera cells): create one hidden, place it, show or
// hide it, destroy it, and hand its native window id over. Coordinates are
// physical pixels relative to the main window's client area.
//
// src/platform/gtk implements it on GTK (native child windows over the web
// view); src/platform/sahte has the fake that the camera tests use.
//
// Thread-safety: main thread only, every member.
#pragma once

#include <cstdint>
#include <functional>

#include "temel/sonuc.h"

namespace dokvara::platform {

struct Dikdortgen {
  int32_t x = 0;
  int32_t y = 0;
  int32_t w = 1;  // at least 1
  int32_t h = 1;  // at least 1
  bool operator==(const Dikdortgen&) const = default;
};

enum class Tiklama { Tek, Cift };

// A window of this interface; 0 is none.
using CocukPencere = uint64_t;

class PencereSistemi {
 public:
  virtual ~PencereSistemi() = default;

  // A new hidden child window at `alan`. `tiklandi` is called on the main
  // thread for every left click in it: Tek on each press, then Cift for the
  // second press of a double click. Fails with the user's text when no
  // window can be made (no main window).
  [[nodiscard]] virtual Sonuc<CocukPencere> olustur(const Dikdortgen& alan,
                                                    std::function<void(Tiklama)> tiklandi) = 0;
  // Moves and resizes.
  virtual void yerlestir(CocukPencere p, const Dikdortgen& alan) = 0;
  virtual void goster(CocukPencere p, bool gorunur) = 0;
  virtual void yok_et(CocukPencere p) = 0;
  // The native window id (an X11 XID), valid from creation on and flushed to
  // the display server, so another connection can draw into it at once.
  virtual uintptr_t yerel_kimlik(CocukPencere p) = 0;
};

}  // namespace dokvara::platform
