/*
 * Finds an embedded asset by binary search, unpacks it with Brotli into a buffer of the recorded
 * size and labels it by its extension. A path with no record and a record that fails to unpack
 * both end as nothing, so a caller cannot tell them apart. No unpacked copy is kept: each
 * successful call hands over its own bytes.
 */
#include "lib/baglam.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include <brotli/decode.h>

namespace dokvara {

namespace {

// Extensions are stored in lower case without the dot, because the lookup lowers only the path's
// side.
struct Tur {
  std::string_view uzanti;
  std::string_view icerik_turu;
};

// Module scripts are refused unless served with a JavaScript type, and text
// without a charset would be read in the page's default one.
constexpr std::array<Tur, 18> TURLER{{
    {"html", "text/html; charset=utf-8"},
    {"htm", "text/html; charset=utf-8"},
    {"js", "text/javascript; charset=utf-8"},
    {"mjs", "text/javascript; charset=utf-8"},
    {"css", "text/css; charset=utf-8"},
    {"json", "application/json"},
    {"map", "application/json"},
    {"txt", "text/plain; charset=utf-8"},
    {"svg", "image/svg+xml"},
    {"png", "image/png"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"gif", "image/gif"},
    {"webp", "image/webp"},
    {"ico", "image/x-icon"},
    {"woff2", "font/woff2"},
    {"woff", "font/woff"},
    {"ttf", "font/ttf"},
}};

}  // namespace

std::string_view icerik_turu(std::string_view yol) {
  const auto bolu = yol.rfind('/');
  const auto nokta = yol.rfind('.');
  // A dot before the last slash belongs to a folder: in "/assets.d/README" the dot is at 7 and the
  // slash at 9, so there is no extension.
  if (nokta == std::string_view::npos || (bolu != std::string_view::npos && nokta < bolu))
    return "application/octet-stream";
  std::string uzanti(yol.substr(nokta + 1));
  // The cast matters because tolower is undefined for negative char values.
  for (char& c : uzanti) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const Tur& t : TURLER)
    if (t.uzanti == uzanti) return t.icerik_turu;
  return "application/octet-stream";
}

std::optional<AcikVarlik> varlik_bul(const VarlikTablosu& tablo, std::string_view yol) {
  const GomuluVarlik* bas = tablo.kayitlar;
  const GomuluVarlik* son = tablo.kayitlar + tablo.adet;
  const GomuluVarlik* k = std::lower_bound(
      bas, son, yol, [](const GomuluVarlik& v, std::string_view y) { return std::string_view(v.yol) < y; });
  // lower_bound gives the first path not less than yol, which may be the end or a different path,
  // so both are checked, the end first.
  if (k == son || std::string_view(k->yol) != yol) return std::nullopt;

  std::string bayt(k->boyut, '\0');
  std::size_t acilan = bayt.size();
  const auto sonuc = BrotliDecoderDecompress(
      k->sikistirilmis_boyut, reinterpret_cast<const uint8_t*>(k->sikistirilmis), &acilan,
      reinterpret_cast<uint8_t*>(bayt.data()));
  // acilan went in as the buffer's capacity and comes back as the bytes written. A longer stream
  // fails by itself; a shorter one is caught only by the size comparison.
  if (sonuc != BROTLI_DECODER_RESULT_SUCCESS || acilan != k->boyut) return std::nullopt;
  return AcikVarlik{std::string(icerik_turu(yol)), std::move(bayt)};
}

}  // namespace dokvara
