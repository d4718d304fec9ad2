// Start-up: the single-instance guard, the setup hook `kurulum`, the window
// events and the event loop.
#pragma once

#include <optional>

#include "platform/kabuk.h"

namespace dokvara {

// Builds and runs the application; returns the process's exit code.
int calistir(int argc, char** argv);

// The maximise rule: a monitor of `genislik` x `yukseklik` physical pixels at
// `olcek` (raised to 1 when below) maximises the window when its logical
// width is under 1500 or its height under 960.
bool buyut_mu(int genislik, int yukseklik, double olcek);

}  // namespace dokvara
