// The user's folders that the program uses. Linux: the XDG base directories.
// Thread-safe (reads the environment only).
#pragma once

#include <filesystem>

#include "temel/sonuc.h"

namespace dokvara::platform {

// $XDG_DATA_HOME/<kimlik>, or ~/.local/share/<kimlik> when the variable is not
// set (an empty or relative value is ignored, as the XDG rules say). An error
// when neither that nor HOME gives an absolute folder.
[[nodiscard]] Sonuc<std::filesystem::path> veri_klasoru_bul(const char* kimlik);

}  // namespace dokvara::platform
