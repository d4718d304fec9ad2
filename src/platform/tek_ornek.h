// The single-instance guard: one running program per user session. A second
// start tells the running one to bring its window forward and then ends.
// Linux: flock on a file in $XDG_RUNTIME_DIR plus a Unix socket beside it.
#pragma once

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

}  // namespace dokvara::platform
