// This user's Pictures folder. Linux: the XDG user folder for pictures, else
// $HOME/Pictures, else $XDG_RUNTIME_DIR (private to this user); never a
// shared temporary folder. Thread-safe.
#pragma once

#include <filesystem>

#include "temel/sonuc.h"

namespace dokvara::platform {

[[nodiscard]] Sonuc<std::filesystem::path> resimler_klasoru();

}  // namespace dokvara::platform
