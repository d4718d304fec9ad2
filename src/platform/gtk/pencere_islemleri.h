// The window operations the page may ask for (window.dokvara.pencere):
// minimise, toggle maximise, close, title, move by drag, full screen, state,
// and the files of the last drop. Destroying the window and ending the
// process are deliberately not among them: the page closes through a close
// request and ends the program through a backend command.
//
// Thread-safety: main thread only, like every GTK object.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtk/gtk.h>
#include <nlohmann/json.hpp>
#include <webkit2/webkit2.h>

#include "platform/kabuk.h"

namespace dokvara::platform {

// The last button press on the view: a move by drag starts from it.
struct SonBasma {
  bool var = false;
  guint dugme = 0;
  gint x = 0, y = 0;
  guint32 zaman = 0;
};

// Keeps the view's last button press in `basma`. Requires: main thread;
// `basma` outlives the view.
void son_basmayi_tut(WebKitWebView* gorunum, SonBasma* basma);

// Performs the operation `ad` on `pencere` and answers `kanal` (an unknown
// one: "Command pencere.<ad> not found"). "birakilanlar" hands the kept drop
// over and empties it. Requires: main thread.
void pencere_islemi(GtkWindow* pencere, const SonBasma& basma, std::vector<std::string>& birakilanlar,
                    const std::string& ad, const nlohmann::json& arg, const std::shared_ptr<YanitKanali>& kanal);

}  // namespace dokvara::platform
