// Files dropped on the window from outside. The page's drop zone reads them
// through the shim: the shell keeps the URIs of the last drop and, when the
// page asks (window operation "birakilanlar"), reads the files on a worker
// and answers [{ad, tur, veri (Base64)}].
//
// Thread-safety: main thread only, but for birakilanlari_oku, which runs on
// any thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <webkit2/webkit2.h>

#include "platform/kabuk.h"

namespace dokvara::platform {

// WebKitGTK 2.50.6 delivers dragenter/drop of a file dragged in from outside
// to the page, but with an empty dataTransfer.files; the view's own
// drag-data-received signal still carries the URIs. This can go when
// dataTransfer.files holds such files: the drop zone then reads them itself
// and kopru.js no longer asks for them.
namespace dis_birakma {

// Keeps the file: URIs of every drop on `gorunum` in `liste`, replacing the
// previous drop's. Requires: main thread; `liste` outlives the view.
void uriler_tut(WebKitWebView* gorunum, std::vector<std::string>* liste);

}  // namespace dis_birakma

// The dropped files as the shim wants them, as a JSON text; files that
// cannot be read (gone, a folder) are left out. Blocks on the disk.
[[nodiscard]] std::string birakilanlari_oku(const std::vector<std::string>& uriler);

// Reads `uriler` on a thread of its own and answers `kanal` with them; a
// failure (no thread, an exception) answers it with the text.
void birakilanlari_yanitla(std::vector<std::string> uriler, std::shared_ptr<YanitKanali> kanal);

}  // namespace dokvara::platform
