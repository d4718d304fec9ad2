// The one fake process clock of the tests: fixed at an instant the test may
// move on. Put in place with SaatDegisimi (lib/saat.h), which the test keeps
// for the clock's lifetime.
#pragma once

#include "lib/saat.h"

namespace dokvara::deneme {

class SabitSaat final : public Saat {
 public:
  explicit SabitSaat(Zaman an) : an(an) {}
  Zaman simdi() const override { return an; }
  Zaman an;
};

}  // namespace dokvara::deneme
