/*
 * Picks the pictures folder from GLib's setting, then HOME, then the runtime folder. The first
 * absolute path wins, and none is checked for existence.
 */
#include "platform/resimler.h"

#include <glib.h>

#include <cstdlib>
#include <optional>

namespace dokvara::platform {

namespace fs = std::filesystem;

namespace {

// An absolute folder from the environment variable, or nothing.
std::optional<fs::path> ortamdan(const char* ad) {
  const char* d = std::getenv(ad);
  // An empty value fails here too, since its first character is the terminator.
  if (d == nullptr || d[0] != '/') return std::nullopt;
  return fs::path(d);
}

}  // namespace

Sonuc<fs::path> resimler_klasoru() {
  if (const char* d = g_get_user_special_dir(G_USER_DIRECTORY_PICTURES); d != nullptr && d[0] == '/')
    return fs::path(d);
  if (auto ev = ortamdan("HOME")) return *ev / "Pictures";
  if (auto calisma = ortamdan("XDG_RUNTIME_DIR")) return *calisma;
  return hata("Resimler klasörü bulunamadı.");
}

}  // namespace dokvara::platform
