/*
 * Finds the download folder and shows a file in the desktop's file manager. Showing is best
 * effort: a worker thread first makes a blocking D-Bus call and, if that fails, has the parent
 * folder opened by its default handler. The caller is not told which way was taken or whether
 * either worked.
 */
#include "platform/linux/dosya_yoneticisi_gio.h"

#include <cstdlib>
#include <memory>
#include <string>

#include <gio/gio.h>

#include "temel/is_parcacigi.h"

namespace dokvara::platform {

namespace fs = std::filesystem;

namespace {

// How long the file manager may take to take the call before the folder is
// opened the other way.
constexpr int GOSTERME_SURESI_MS = 5000;

// The error_code overload keeps a missing or unreadable path from throwing; it simply counts as no
// folder.
bool klasor_mu(const fs::path& yol) {
  std::error_code e;
  return fs::is_directory(yol, e);
}

struct GFree {
  void operator()(gchar* p) const { g_free(p); }
};
struct GUnref {
  void operator()(gpointer p) const { g_object_unref(p); }
};

// Blocks for up to GOSTERME_SURESI_MS on the call itself, so it belongs on the worker thread. True
// means that the service replied without an error; the reply's content is not looked at.
bool dbus_ile_goster(const std::string& uri) {
  GError* hata = nullptr;
  std::unique_ptr<GDBusConnection, GUnref> baglanti(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &hata));
  if (!baglanti) {
    g_clear_error(&hata);
    return false;
  }
  GVariantBuilder ogeler;
  g_variant_builder_init(&ogeler, G_VARIANT_TYPE("as"));
  g_variant_builder_add(&ogeler, "s", uri.c_str());
  // "(ass)" is an array of strings, here the one URI, followed by a single string, the startup id,
  // left empty. g_variant_new takes over the builder's contents, so the builder needs no clearing.
  GVariant* cevap = g_dbus_connection_call_sync(
      baglanti.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
      "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(ass)", &ogeler, ""), nullptr,
      G_DBUS_CALL_FLAGS_NONE, GOSTERME_SURESI_MS, nullptr, &hata);
  if (cevap == nullptr) {
    g_clear_error(&hata);
    return false;
  }
  g_variant_unref(cevap);
  return true;
}

void klasoru_ac(const fs::path& klasor) {
  std::unique_ptr<gchar, GFree> uri(g_filename_to_uri(klasor.c_str(), nullptr, nullptr));
  if (uri) (void)g_app_info_launch_default_for_uri(uri.get(), nullptr, nullptr);
}

}  // namespace

std::optional<fs::path> GioDosyaYoneticisi::indirilenler() const {
  if (const gchar* xdg = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD); xdg != nullptr && klasor_mu(xdg))
    return fs::path(xdg);
  const char* ev = std::getenv("HOME");
  if (ev != nullptr && fs::path(ev).is_absolute() && klasor_mu(fs::path(ev) / "Downloads"))
    return fs::path(ev) / "Downloads";
  return std::nullopt;
}

void GioDosyaYoneticisi::goster(const fs::path& dosya) const {
  std::unique_ptr<gchar, GFree> uri(g_filename_to_uri(dosya.c_str(), nullptr, nullptr));
  // The conversion yields null for a path that is not absolute; nothing is shown then.
  if (!uri) return;
  // The thread may outlive this call, so it captures its own copies of the URI and the folder.
  std::string u(uri.get());
  (void)is_parcacigi_baslat(
      [u, klasor = dosya.parent_path()] {
        if (!dbus_ile_goster(u)) klasoru_ac(klasor);
      },
      [](const std::string&) {});
}

}  // namespace dokvara::platform
