// The page's window.print(): A4 portrait without margins preselected (the
// page's print views are laid out for A4 and bring their own margins), the
// GTK print dialog in the program, and in tests a PDF file without a dialog.
// Printing is synchronous for the page: its script waits in window.print()
// until the pages have been drawn, so a print view removed right after the
// call is still on paper.
//
// Thread-safety: main thread only, like every GTK object.
#pragma once

#include <webkit2/webkit2.h>

#include "platform/gtk/kabuk_gtk.h"

namespace dokvara::platform {

// Takes over the view's "print" signal. With `ayar->yazdirma_pdf` set, every
// print goes to that file and `ayar->yazdirma_bitti` hears how it ended.
// Requires: main thread; `ayar` outlives the view.
void yazdirmayi_bagla(WebKitWebView* gorunum, const PencereAyari* ayar);

}  // namespace dokvara::platform
