// The one line a benchmark prints per figure: its name, the figure, the
// baseline it is compared with (a floor measured in the same run, or a goal;
// the note in parentheses says which) and the ratio figure / baseline.
// Benchmarks only; thread-safe as printf is.
#pragma once

#include <cstdio>

namespace dokvara {

inline void olcum_satiri(const char* ad, double deger, const char* birim, double taban, const char* taban_notu) {
  std::printf("%-26s %12.3f %-9s baseline %12.3f %-9s ratio %6.2fx  (%s)\n", ad, deger, birim, taban, birim,
              taban > 0 ? deger / taban : 0.0, taban_notu);
  std::fflush(stdout);
}

}  // namespace dokvara
