// A multipart/form-data request body (RFC 7578) for the HTTP client: text
// parts and file parts in the order they were added, handed to libcurl's MIME
// writer when the request is sent (HttpIstek::cok_parcali).
//
// Whatever goes into a part's header is checked when the part is added, so
// that no value can end the header line and add a header of its own: a name
// or file name holding CR, LF or NUL is refused, and a content type must be a
// plain "type/subtype" of token characters. The part's content is free (it
// is body, never header). libcurl writes the boundary and escapes a double
// quote in a name or file name.
//
// Thread-safety: a plain value; the client only reads it while it sends.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "temel/sonuc.h"

namespace dokvara {

// The writer's refusals.
inline constexpr const char* PARCA_ADI_BOZUK = "Form alanının adında satır sonu olamaz.";
inline constexpr const char* DOSYA_ADI_BOZUK = "Dosya adında satır sonu olamaz.";
inline constexpr const char* ICERIK_TURU_BOZUK = "Dosya türü tanınmadı.";

struct CokParcaliBolum {
  std::string ad;
  std::string icerik;
  std::optional<std::string> dosya_adi;  // set for a file part
  std::string icerik_turu;               // empty for a text part
};

struct CokParcaliGovde {
  std::vector<CokParcaliBolum> bolumler;
};

// Adds a text part. Fails (adding nothing) when the name holds CR, LF or NUL.
[[nodiscard]] Sonuc<void> metin_bolumu_ekle(CokParcaliGovde& g, std::string ad, std::string icerik);
// Adds a file part with its file name and content type. Fails (adding
// nothing) on a name or file name holding CR, LF or NUL, or a content type
// that icerik_turu_gecerli refuses.
[[nodiscard]] Sonuc<void> dosya_bolumu_ekle(CokParcaliGovde& g, std::string ad, std::string dosya_adi,
                                            std::string icerik_turu, std::string icerik);

// Whether a value would end a header line early or hold a NUL (CR, LF, NUL).
bool baslik_degeri_bozuk(std::string_view deger);

// A content type as a part header takes it: a type and a subtype of HTTP
// token characters (RFC 9110: letters, digits and !#$%&'*+-.^_`|~), joined by
// one "/", nothing else (no parameters, no blanks).
bool icerik_turu_gecerli(std::string_view tur);

}  // namespace dokvara
