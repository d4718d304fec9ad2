// The command bridge on WebKitGTK: the shim injected into the top frame, the
// script-message handler that answers it, the reply channel over WebKit's
// reply object, and events handed to the page. The rules themselves (the
// message, the reply texts, the refusals) are kopru.h's, tested without a display.
//
// Thread-safety: kopru_kur and olay_gonder on the main thread only; a reply
// channel may be answered (once) and dropped on any thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <webkit2/webkit2.h>

#include "platform/gtk/ana_kuyruk.h"
#include "platform/gtk/kopru.h"
#include "platform/kabuk.h"

namespace dokvara::platform {

// Receives every message that carries the run's token, with its reply
// channel. Main thread.
using MesajAlici = std::function<void(KopruMesaji, std::shared_ptr<YanitKanali>)>;

// Injects the shim (with `jeton`) into the top frame of our own pages and
// registers the handler on the content manager of `gorunum`, before its
// first page loads. A message without the token runs nothing and is
// refused. Replies go to the main thread through `kuyruk` and reach the page
// through `gorunum`. Requires: main thread.
void kopru_kur(WebKitWebView* gorunum, std::string jeton, std::shared_ptr<AnaKuyruk> kuyruk, MesajAlici al);

// Sends the event `ad` with the JSON text `yuk` to the page, as the
// arguments of the shim's function, never as script text. Before the shim
// exists (no page yet) the event is dropped. Requires: main thread.
void olay_gonder(WebKitWebView* gorunum, const std::string& ad, std::string yuk);

}  // namespace dokvara::platform
