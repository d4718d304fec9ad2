// Where the files saved for the user go and how the user is shown one: the
// desktop's Downloads folder and the file manager. Linux: the XDG user
// folder of downloads and the file manager's D-Bus interface
// (org.freedesktop.FileManager1); tests use a fake.
//
// Also the exclusive creation of a new file, which the saving needs so that
// nothing already in that folder (a file, a folder, a link) is ever written
// through or replaced.
//
// Thread-safety: every member may be called from any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

#include "temel/sonuc.h"

namespace dokvara::platform {

class DosyaYoneticisi {
 public:
  virtual ~DosyaYoneticisi() = default;
  // The user's Downloads folder, or nothing when there is none.
  virtual std::optional<std::filesystem::path> indirilenler() const = 0;
  // Shows `dosya` selected in the file manager. Returns at once, never waits
  // for the file manager, and a failure is not reported.
  virtual void goster(const std::filesystem::path& dosya) const = 0;
};

// Creates `yol` as a new file (mode 0644 before the umask) and writes `veri`
// into it. The name is never followed when it is a link, and nothing that
// exists under it is touched: then the answer is false. A failure after the
// file was made removes it again and gives the operating system's text.
[[nodiscard]] Sonuc<bool> yeni_dosya_yaz(const std::filesystem::path& yol, std::span<const uint8_t> veri);

}  // namespace dokvara::platform
