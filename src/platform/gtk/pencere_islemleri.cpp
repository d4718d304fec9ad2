/*
 * Carries out the window requests of the page on the GTK window and answers each on its reply
 * channel. A signal handler keeps the latest button press of the view, and a later drag request
 * starts from that record, since the request itself brings no pointer data. Operations without a
 * result share one closing "null" reply; the others return early with their own.
 */
#include "platform/gtk/pencere_islemleri.h"

#include <utility>

#include "platform/gtk/ana_kuyruk.h"
#include "platform/gtk/birakma.h"
#include "platform/gtk/kopru.h"
#include "temel/denetim.h"

namespace dokvara::platform {

namespace {

// Double and triple clicks send further event types, which are skipped. Returning FALSE lets the
// press travel on to the web view; TRUE would keep it from the page.
gboolean basma_cb(GtkWidget*, GdkEventButton* e, gpointer p) {
  if (e->type == GDK_BUTTON_PRESS)
    *static_cast<SonBasma*>(p) = {true, e->button, static_cast<gint>(e->x_root), static_cast<gint>(e->y_root),
                                  e->time};
  return FALSE;
}

}  // namespace

void son_basmayi_tut(WebKitWebView* gorunum, SonBasma* basma) {
  DOKVARA_DENETLE(ana_is_parcacigindayiz());
  g_signal_connect(gorunum, "button-press-event", G_CALLBACK(basma_cb), basma);
}

// A channel takes one answer, so a branch that replies itself must return before the closing
// "null".
void pencere_islemi(GtkWindow* pencere, const SonBasma& basma, std::vector<std::string>& birakilanlar,
                    const std::string& ad, const nlohmann::json& arg, const std::shared_ptr<YanitKanali>& kanal) {
  DOKVARA_DENETLE(ana_is_parcacigindayiz());
  if (ad == "kucult") {
    gtk_window_iconify(pencere);
  } else if (ad == "buyutme_degistir") {
    if (gtk_window_is_maximized(pencere))
      gtk_window_unmaximize(pencere);
    else
      gtk_window_maximize(pencere);
  } else if (ad == "kapat") {
    gtk_window_close(pencere);  // the same path as the window manager's close
  } else if (ad == "baslik") {
    // find also gives end() when arg is not an object, so such a message gets the error and the
    // title stays.
    const auto metin = arg.find("metin");
    if (metin == arg.end() || !metin->is_string()) return kanal->hata("baslik: metin yok");
    gtk_window_set_title(pencere, metin->get_ref<const std::string&>().c_str());
  } else if (ad == "surukle") {
    // Without an earlier press nothing moves, yet the reply is still "null".
    if (basma.var)
      gtk_window_begin_move_drag(pencere, static_cast<gint>(basma.dugme), basma.x, basma.y, basma.zaman);
  } else if (ad == "tam_ekran") {
    const auto acik = arg.find("acik");
    // Only a true boolean enters full screen; a missing value or a number such as 1 leaves it.
    if (acik != arg.end() && acik->is_boolean() && acik->get<bool>())
      gtk_window_fullscreen(pencere);
    else
      gtk_window_unfullscreen(pencere);
  } else if (ad == "durum") {
    GdkWindow* w = gtk_widget_get_window(GTK_WIDGET(pencere));
    // The GDK window is null until the widget is realized; full screen then reads as false.
    const GdkWindowState durum = w ? gdk_window_get_state(w) : static_cast<GdkWindowState>(0);
    return kanal->deger(json_yaz({{"buyutulmus", gtk_window_is_maximized(pencere) != FALSE},
                                  {"tamEkran", (durum & GDK_WINDOW_STATE_FULLSCREEN) != 0},
                                  {"olcek", gtk_widget_get_scale_factor(GTK_WIDGET(pencere))}}));
  } else if (ad == "birakilanlar") {
    // The list is emptied as it is handed over, so a second request before the next drop gets an
    // empty one.
    return birakilanlari_yanitla(std::exchange(birakilanlar, {}), kanal);
  } else {
    return kanal->hata(bulunamadi_metni("pencere." + ad));
  }
  kanal->deger("null");
}

}  // namespace dokvara::platform
