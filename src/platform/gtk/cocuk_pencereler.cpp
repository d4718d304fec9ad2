/*
 * Lays native X windows over the web view and keeps a record of each under a number. `kur` builds
 * the widget tree; `olustur` then needs the view realised and adds a child that stays hidden until
 * `goster`. Calls with an unknown or destroyed number do nothing, or return 0. The containers own
 * the widgets, while the map owns the records that the click handlers point to.
 */
#include "platform/gtk/cocuk_pencereler.h"

#include <gdk/gdkx.h>

namespace dokvara::platform {

std::unique_ptr<GtkCocukPencereler> GtkCocukPencereler::kur(GtkWindow* pencere, GtkWidget* gorunum) {
  GtkWidget* ust = gtk_overlay_new();
  // `gorunum` must not have a parent yet, since GTK refuses to add a widget that is already in a
  // container.
  gtk_container_add(GTK_CONTAINER(ust), gorunum);
  GtkWidget* katman = gtk_fixed_new();
  // Only as large as the shown children reach from the top-left corner:
  // elsewhere the view stays the widget under the pointer, also for drops.
  gtk_widget_set_halign(katman, GTK_ALIGN_START);
  gtk_widget_set_valign(katman, GTK_ALIGN_START);
  gtk_overlay_add_overlay(GTK_OVERLAY(ust), katman);
  gtk_overlay_set_overlay_pass_through(GTK_OVERLAY(ust), katman, TRUE);
  gtk_container_add(GTK_CONTAINER(pencere), ust);
  return std::unique_ptr<GtkCocukPencereler>(new GtkCocukPencereler(gorunum, katman));
}

GtkCocukPencereler::~GtkCocukPencereler() {
  // The widgets go with the window; only the handlers' data is ours.
  for (auto& [p, c] : cocuklar_)
    if (GTK_IS_WIDGET(c->alan)) g_signal_handlers_disconnect_by_data(c->alan, c.get());
}

// At scale 2, {101, 20, 1, 181} becomes {50, 10, 1, 90}: division drops the fraction, and a width
// of 1 would become 0 without the minimum. At scale 1 the rectangle passes unchanged.
Dikdortgen GtkCocukPencereler::mantiksal(const Dikdortgen& a) const {
  int olcek = gtk_widget_get_scale_factor(gorunum_);
  if (olcek <= 1) return a;
  auto bol = [olcek](int32_t v, int32_t en_az) { return v / olcek < en_az ? en_az : v / olcek; };
  return Dikdortgen{a.x / olcek, a.y / olcek, bol(a.w, 1), bol(a.h, 1)};
}

// A double click arrives as press, press, GDK_2BUTTON_PRESS, so the callback sees Tek, Tek, Cift.
// Returning TRUE keeps the event from reaching the parent widgets.
gboolean GtkCocukPencereler::basildi_cb(GtkWidget*, GdkEventButton* e, gpointer veri) {
  auto* c = static_cast<Cocuk*>(veri);
  if (e->button != 1 || !c->tiklandi) return TRUE;
  if (e->type == GDK_BUTTON_PRESS) c->tiklandi(Tiklama::Tek);
  if (e->type == GDK_2BUTTON_PRESS) c->tiklandi(Tiklama::Cift);
  return TRUE;
}

Sonuc<CocukPencere> GtkCocukPencereler::olustur(const Dikdortgen& alan, std::function<void(Tiklama)> tiklandi) {
  if (!gtk_widget_get_realized(gorunum_)) return hata("Ana pencere yok.");
  auto c = std::make_unique<Cocuk>();
  c->tiklandi = std::move(tiklandi);
  c->alan = gtk_drawing_area_new();
  // The library paints it; GTK must not paint over the picture.
  gtk_widget_set_app_paintable(c->alan, TRUE);
  gtk_widget_add_events(c->alan, GDK_BUTTON_PRESS_MASK);
  // The handler keeps the record's address, which stays the same when the unique_ptr is moved into
  // the map below.
  g_signal_connect(c->alan, "button-press-event", G_CALLBACK(basildi_cb), c.get());
  Dikdortgen m = mantiksal(alan);
  gtk_widget_set_size_request(c->alan, m.w, m.h);
  gtk_fixed_put(GTK_FIXED(katman_), c->alan, m.x, m.y);
  gtk_widget_realize(c->alan);
  GdkWindow* w = gtk_widget_get_window(c->alan);
  if (w == nullptr || !gdk_window_ensure_native(w)) {
    gtk_widget_destroy(c->alan);
    return hata("Görüntü penceresi açılamadı.");
  }
  // Black is what the X server shows until the first picture is painted.
  GdkRGBA siyah = {0, 0, 0, 1};
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gdk_window_set_background_rgba(w, &siyah);
  G_GNUC_END_IGNORE_DEPRECATIONS
  if (GdkCursor* el = gdk_cursor_new_from_name(gdk_window_get_display(w), "pointer")) {
    gdk_window_set_cursor(w, el);
    g_object_unref(el);
  }
  c->xid = gdk_x11_window_get_xid(w);
  gdk_display_sync(gdk_window_get_display(w));
  // Counting up before use makes 1 the first number, and a destroyed child's number is not given
  // to a later one.
  CocukPencere p = ++sonraki_;
  cocuklar_[p] = std::move(c);
  return p;
}

void GtkCocukPencereler::yerlestir(CocukPencere p, const Dikdortgen& alan) {
  auto it = cocuklar_.find(p);
  if (it == cocuklar_.end()) return;
  Dikdortgen m = mantiksal(alan);
  gtk_fixed_move(GTK_FIXED(katman_), it->second->alan, m.x, m.y);
  gtk_widget_set_size_request(it->second->alan, m.w, m.h);
}

void GtkCocukPencereler::goster(CocukPencere p, bool gorunur) {
  auto it = cocuklar_.find(p);
  if (it == cocuklar_.end()) return;
  gtk_widget_set_visible(it->second->alan, gorunur);
  // A child appears only if its layer is visible too. Hiding one leaves the layer shown, since
  // other children may be on it.
  if (gorunur) gtk_widget_show(katman_);
}

void GtkCocukPencereler::yok_et(CocukPencere p) {
  auto it = cocuklar_.find(p);
  if (it == cocuklar_.end()) return;
  // The handler goes first, so no click can reach the record that `erase` frees.
  g_signal_handlers_disconnect_by_data(it->second->alan, it->second.get());
  gtk_widget_destroy(it->second->alan);
  cocuklar_.erase(it);
}

uintptr_t GtkCocukPencereler::yerel_kimlik(CocukPencere p) {
  auto it = cocuklar_.find(p);
  return it == cocuklar_.end() ? 0 : it->second->xid;
}

}  // namespace dokvara::platform
