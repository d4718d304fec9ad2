// The child windows over the web view (platform/pencere_sistemi.h) on GTK:
// the view sits in an overlay whose top layer is a GtkFixed letting input
// through; each child is a GtkDrawingArea made native, so it has an X window
// of its own that another library can paint into and that takes its own
// clicks. Its id is handed out only after the display was synced, since the
// painter uses a connection of its own. Coordinates arrive in physical
// pixels and are divided by the view's scale factor.
//
// Thread-safety: main thread only.
#pragma once

#include <map>
#include <memory>

#include <gtk/gtk.h>

#include "platform/pencere_sistemi.h"

namespace dokvara::platform {

class GtkCocukPencereler final : public PencereSistemi {
 public:
  // Puts `gorunum` into an overlay with the child layer on top and adds the
  // overlay to `pencere` (in place of the view itself).
  static std::unique_ptr<GtkCocukPencereler> kur(GtkWindow* pencere, GtkWidget* gorunum);
  ~GtkCocukPencereler() override;

  Sonuc<CocukPencere> olustur(const Dikdortgen& alan, std::function<void(Tiklama)> tiklandi) override;
  void yerlestir(CocukPencere p, const Dikdortgen& alan) override;
  void goster(CocukPencere p, bool gorunur) override;
  void yok_et(CocukPencere p) override;
  uintptr_t yerel_kimlik(CocukPencere p) override;

 private:
  struct Cocuk {
    GtkWidget* alan = nullptr;
    std::function<void(Tiklama)> tiklandi;
    uintptr_t xid = 0;
  };
  GtkCocukPencereler(GtkWidget* gorunum, GtkWidget* katman) : gorunum_(gorunum), katman_(katman) {}
  Dikdortgen mantiksal(const Dikdortgen& alan) const;
  static gboolean basildi_cb(GtkWidget*, GdkEventButton* e, gpointer veri);

  GtkWidget* gorunum_;
  GtkWidget* katman_;
  std::map<CocukPencere, std::unique_ptr<Cocuk>> cocuklar_;
  CocukPencere sonraki_ = 0;
};

}  // namespace dokvara::platform
