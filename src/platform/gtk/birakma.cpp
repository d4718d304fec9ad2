/*
 * Takes file URIs out of GTK's drag data when a drop arrives and later turns them into one JSON
 * text with each file's name, type and content. The signal handler fills the caller's list on the
 * main thread. The reader works on a vector handed over by value, so a later drop cannot change a
 * read in progress.
 */
#include "platform/gtk/birakma.h"

#include <cstring>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/gtk/ana_kuyruk.h"
#include "platform/gtk/kopru.h"
#include "temel/denetim.h"
#include "temel/is_parcacigi.h"

namespace dokvara::platform {

namespace dis_birakma {

namespace {

void veri_cb(GtkWidget*, GdkDragContext*, gint, gint, GtkSelectionData* veri, guint, guint, gpointer p) {
  gchar** uriler = gtk_selection_data_get_uris(veri);
  // Drag data that is no URI list, such as plain text, keeps the previous list. A list holding
  // only http: URIs passes this test and so empties it.
  if (uriler == nullptr) return;
  auto& liste = *static_cast<std::vector<std::string>*>(p);
  liste.clear();
  for (gchar** u = uriler; *u != nullptr; ++u)
    if (g_str_has_prefix(*u, "file:")) liste.emplace_back(*u);
  g_strfreev(uriler);
}

}  // namespace

void uriler_tut(WebKitWebView* gorunum, std::vector<std::string>* liste) {
  DOKVARA_DENETLE(ana_is_parcacigindayiz());
  g_signal_connect(gorunum, "drag-data-received", G_CALLBACK(veri_cb), liste);
}

}  // namespace dis_birakma

std::string birakilanlari_oku(const std::vector<std::string>& uriler) {
  nlohmann::json liste = nlohmann::json::array();
  for (const std::string& uri : uriler) {
    gchar* yol = g_filename_from_uri(uri.c_str(), nullptr, nullptr);
    if (yol == nullptr) continue;
    gchar* icerik = nullptr;
    gsize boyut = 0;
    // The test comes before the read so that a FIFO or device, whose read might not end, is not
    // opened.
    if (g_file_test(yol, G_FILE_TEST_IS_REGULAR) &&
        g_file_get_contents(yol, &icerik, &boyut, nullptr)) {
      gchar* ad = g_path_get_basename(yol);
      // JSON text must be UTF-8, while a file name may hold other bytes; the display name is
      // converted to valid UTF-8.
      gchar* ad_utf8 = g_filename_display_name(ad);
      gboolean belirsiz = FALSE;
      gchar* tur = g_content_type_guess(ad, reinterpret_cast<const guchar*>(icerik), boyut, &belirsiz);
      gchar* mime = tur ? g_content_type_get_mime_type(tur) : nullptr;
      gchar* veri = g_base64_encode(reinterpret_cast<const guchar*>(icerik), boyut);
      liste.push_back({{"ad", ad_utf8},
                       {"tur", (mime && std::strcmp(mime, "application/octet-stream") != 0) ? mime : ""},
                       {"veri", veri}});
      g_free(veri);
      g_free(mime);
      g_free(tur);
      g_free(ad_utf8);
      g_free(ad);
      g_free(icerik);
    }
    g_free(yol);
  }
  return json_yaz(liste);
}

void birakilanlari_yanitla(std::vector<std::string> uriler, std::shared_ptr<YanitKanali> kanal) {
  // Reading the files may take a while; the answer is thread-safe.
  auto baslat = is_parcacigi_baslat(
      [uriler = std::move(uriler), kanal] { kanal->deger(birakilanlari_oku(uriler)); },
      [kanal](const std::string& metin) { kanal->hata(metin); });
  // The closures hold copies of `kanal`, so it can still report here that no thread started.
  if (!baslat) kanal->hata(baslat.error());
}

}  // namespace dokvara::platform
