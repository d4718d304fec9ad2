// What the window tests reach behind the Kabuk that kabuk_calistir hands to
// the hooks: the window, the web view, and the files a drop would have
// delivered. Only this folder and its tests include it.
//
// Thread-safety: main thread only, like every GTK object.
#pragma once

#include <string>
#include <vector>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "platform/kabuk.h"

namespace dokvara::platform {

// Requires: `k` is the Kabuk of kabuk_calistir.
GtkWindow* kabuk_penceresi(Kabuk& k);
WebKitWebView* kabuk_gorunumu(Kabuk& k);
// The run's bridge token, for tests that post messages of their own.
std::string kabuk_jetonu(Kabuk& k);
// As if a drag had just delivered these URIs to the web view.
void kabuk_birakilanlari_ayarla(Kabuk& k, std::vector<std::string> uriler);

}  // namespace dokvara::platform
