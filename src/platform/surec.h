// The process service: replacing this process with a program file, as the
// restart after an update does. Linux: src/platform/linux/surec.cpp.
//
// Thread-safety: surec_yeniden_baslat may be called from any thread; when it
// succeeds, every thread ends with the process image.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "temel/sonuc.h"

namespace dokvara::platform {

// The beginning of the error text of a failed restart.
inline constexpr const char* YENIDEN_BASLATILAMADI = "Program yeniden başlatılamadı: ";

// Replaces the process with `program` run with `argumanlar` (argv[0] first)
// and the same environment. Every descriptor above stderr is closed by the
// exec (the single-instance guard's lock and socket among them), and what
// this process buffered for its streams is written first. Returns only on
// failure, with YENIDEN_BASLATILAMADI and the reason.
[[nodiscard]] Sonuc<void> surec_yeniden_baslat(const std::filesystem::path& program,
                                               const std::vector<std::string>& argumanlar);

}  // namespace dokvara::platform
