// The rules of the command bridge between the page and the shell, apart from
// GTK so that they are tested without a display: the message the page's shim
// posts, the reply texts, the texts of a refused call, the navigation
// allow-list and the shim's own source.
//
// The shim (kopru.js) posts JSON.stringify({t, ad, arg}) for a command,
// {t, pencere, arg} for a window operation, {t, guncelleme, arg} for the
// updater and {t, surec, arg} for the process service, where t is the
// per-run token that only the top frame's copy of the shim knows. The shell answers every
// message once: with a string, the JSON text of the value, or with an object
// {hata: "<text>"}; the shim resolves with the parsed value or rejects with
// the plain `hata` string. The value's text is handed over as it was
// written, with no envelope around it: an answer of tens of megabytes is not
// copied once more on its way to the web view.
//
// Thread-safety: pure functions; safe from any thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "temel/sonuc.h"

namespace dokvara::platform {

struct KopruMesaji {
  enum class Tur { komut, pencere, guncelleme, surec };
  Tur tur = Tur::komut;
  std::string ad;            // the command, or the operation of its kind
  nlohmann::json arg;        // an object; {} when the page gave none
};

// The page's message, or nothing when it is not one of ours: not JSON, not an
// object, a token other than `jeton`, or no string name.
[[nodiscard]] std::optional<KopruMesaji> mesaj_coz(std::string_view metin, std::string_view jeton);

// The text that answers a call with the value whose JSON text is
// `json_metni`: that text itself ("null" when empty), moved rather than
// copied, unless it holds characters beyond ASCII; those are written as \u
// escapes (the same value), so that the web view keeps the string in one
// byte per character instead of two (json_ascii.h).
[[nodiscard]] std::string deger_yaniti(std::string json_metni);
// The text of a refused call's {hata} object: `metin` with any byte that is
// not UTF-8 replaced by U+FFFD, as the JSON writer mends text.
[[nodiscard]] std::string hata_yaniti(std::string_view metin);

// The JSON text of `deger`; text that is not UTF-8 is mended, never a
// reason to fail.
[[nodiscard]] std::string json_yaz(const nlohmann::json& deger);

// "Command <ad> not found": the answer to a name nobody takes, with the name
// cut to its first ADIN_EN_UZUNU characters and rid of control characters.
inline constexpr std::size_t ADIN_EN_UZUNU = 64;
[[nodiscard]] std::string bulunamadi_metni(std::string_view ad);
// The answer of a call whose reply channel was dropped unanswered.
[[nodiscard]] std::string yanitsiz_metni(std::string_view ad);

// Whether the web view may load `uri` in a frame: our own origin, blob:,
// data: and about:blank. Everything else (other hosts of our scheme, http(s),
// file: of a dropped file, ...) is refused.
[[nodiscard]] bool gezinme_izinli(std::string_view uri);
// Whether the main frame may show `uri`: our own origin only. A blob: or
// data: document made by the page would replace the program with one that
// has no bridge and no way back; frames keep blob: and data: (the PDF
// preview needs them).
[[nodiscard]] bool ana_cercevede_izinli(std::string_view uri);

// A fresh random token: 32 bytes of getrandom(2) as 64 hex digits.
[[nodiscard]] Sonuc<std::string> jeton_uret();

// The shim's source with `jeton` in place.
[[nodiscard]] std::string kopru_betigi(std::string_view jeton);

// The event that carries an install's progress to the shim, which hands it
// to that install's callback only (never to window.dokvara.listen): payload
// {kimlik, event: "Started" | "Progress" | "Finished", data}. Backend event
// names never hold a colon.
inline constexpr const char* GUNCELLEME_OLAYI = "dokvara:guncelleme";

// The scheme and origin the page is served from.
inline constexpr const char* SEMA = "dokvara";
inline constexpr const char* KOKEN = "dokvara://app";

}  // namespace dokvara::platform
