// Files written so that a crash or a failure never leaves a torn one: the key
// file and the program file an update replaces both go through here. Linux:
// src/platform/linux/dosya.cpp.
//
// Thread-safety: touches only the named file and a temporary beside it; safe
// from any thread (two writers of the same file: the last rename wins).
#pragma once

#include <filesystem>
#include <string_view>

#include "temel/sonuc.h"

namespace dokvara::platform {

// Replaces `yol` with `bayt`: a temporary file in the same folder, with
// exactly the permissions `kip`, receives the bytes, is synced and renamed
// over `yol`; the folder is then synced so that the rename itself survives a
// crash (a file system that cannot sync a folder is taken as it is).
// On failure before the rename, `yol` is as it was and the temporary file is
// gone. The error is the system's text of the step that failed (callers put
// their own beginning before it).
[[nodiscard]] Sonuc<void> dosya_atomik_yaz(const std::filesystem::path& yol, std::string_view bayt,
                                           std::filesystem::perms kip);

}  // namespace dokvara::platform
