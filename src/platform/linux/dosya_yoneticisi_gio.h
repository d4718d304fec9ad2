// The Linux file manager seam: the XDG Downloads folder through GLib, and
// showing a file over D-Bus (org.freedesktop.FileManager1.ShowItems). No
// shell and no program of our choosing is ever started: when no file manager
// answers on the bus, the desktop's default handler for folders is asked to
// open the folder instead.
//
// Thread-safety: both members may be called from any thread; `goster` does
// its work on a thread of its own.
#pragma once

#include "platform/dosya_yoneticisi.h"

namespace dokvara::platform {

class GioDosyaYoneticisi final : public DosyaYoneticisi {
 public:
  // g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD) when it names a folder,
  // else ~/Downloads when that is a folder.
  std::optional<std::filesystem::path> indirilenler() const override;
  void goster(const std::filesystem::path& dosya) const override;
};

}  // namespace dokvara::platform
