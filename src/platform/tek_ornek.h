// The single-instance guard: one running program per user session. A second
// start tells the running one to bring its window forward and then ends.
// Linux: flock on a file in $XDG_RUNTIME_DIR plus a Unix socket beside it,
// and flock on a file in the data folder.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

#include "temel/sonuc.h"

namespace dokvara::platform {

class TekOrnek {
 public:
  virtual ~TekOrnek() = default;
};

struct TekOrnekSonucu {
  // Set when this process is the first instance; keep it for the process's
  // life. Empty when another instance runs and has been asked to come forward.
  std::unique_ptr<TekOrnek> koruma;
};

// `etkinlestir` runs (on a thread of the guard's own) whenever a later start
// asks this instance to come forward.
[[nodiscard]] Sonuc<TekOrnekSonucu> tek_ornek_al(std::string_view kimlik,
                                                 std::function<void()> etkinlestir);

// The answer of veri_kilidi_al when another program holds the data folder.
inline constexpr const char* VERI_KLASORU_KULLANIMDA =
    "Bu veri klasörü başka bir Dokvara tarafından kullanılıyor; aynı veriler iki programla açılamaz.";

// The second guard, on the data itself: an exclusive lock on a file in the
// data folder (made when missing), held for the process's life by the
// returned object. A guard in
// the session's runtime folder alone lets two programs with different
// runtime folders open one database. VERI_KLASORU_KULLANIMDA while another
// process holds it. A folder that is missing or cannot be written gives an
// empty guard (nothing can be written there by anyone, and the start-up
// then says why in the window).
[[nodiscard]] Sonuc<std::unique_ptr<TekOrnek>> veri_kilidi_al(const std::filesystem::path& veri_klasoru);

}  // namespace dokvara::platform
