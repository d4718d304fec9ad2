/*
 * Builds the path from the environment alone and neither creates the folder nor checks that it
 * exists. An empty variable is not absolute, so it falls through like an unset one.
 */
#include "platform/klasorler.h"

#include <cstdlib>

namespace dokvara::platform {

namespace fs = std::filesystem;

Sonuc<fs::path> veri_klasoru_bul(const char* kimlik) {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg != nullptr && fs::path(xdg).is_absolute()) return fs::path(xdg) / kimlik;
  const char* ev = std::getenv("HOME");
  if (ev != nullptr && fs::path(ev).is_absolute()) return fs::path(ev) / ".local" / "share" / kimlik;
  return hata("veri klasörü belirlenemedi: HOME ve XDG_DATA_HOME tanımlı değil");
}

}  // namespace dokvara::platform
