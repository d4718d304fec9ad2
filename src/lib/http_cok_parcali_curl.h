// The HTTP client's side of a multipart body: the libcurl MIME structure
// built from a CokParcaliGovde. Only lib/http_istemci.cpp includes this.
#pragma once

#include <curl/curl.h>

#include "lib/http_cok_parcali.h"

namespace dokvara::http_ic {

// The parts in order on `c`'s MIME structure, or nullptr when libcurl
// refused one. `g` must outlive the transfer (file parts are read from it as
// they are sent). Free the result with curl_mime_free after the transfer.
curl_mime* cok_parcali_hazirla(CURL* c, const CokParcaliGovde& g);

}  // namespace dokvara::http_ic
