// Our scheme on the web context: every request of the page answered from the
// embedded assets, each response with its content type and the content
// security policy. `varlik_yaniti` decides the answer (origin, lookup, 404);
// the GTK code only hands it to WebKit.
//
// Thread-safety: varlik_yaniti is pure and safe from any thread (given a
// thread-safe lookup); varlik_semasi_kaydet on the main thread only.
#pragma once

#include <string>
#include <string_view>

#include <webkit2/webkit2.h>

#include "platform/gtk/kabuk_gtk.h"

namespace dokvara::platform {

struct VarlikYaniti {
  int durum = 404;
  std::string icerik_turu;
  std::string govde;
};

// The answer to `uri` (whose path is `yol`): the asset of that exact path
// under our own origin, else 404 "Not Found".
[[nodiscard]] VarlikYaniti varlik_yaniti(std::string_view uri, std::string_view yol,
                                         const VarlikBulucu& varliklar);

// Registers the scheme on `baglam` as secure and CORS-enabled, answering
// from `ayar->varliklar` with `ayar->csp`. Requires: main thread; `ayar`
// outlives the context.
void varlik_semasi_kaydet(WebKitWebContext* baglam, const PencereAyari* ayar);

}  // namespace dokvara::platform
