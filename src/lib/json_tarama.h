// Checking a stored JSON text without building it into a tree: the record
// views that `tablolar` hands out are spliced as they are stored, with the
// extra keys written after them, so each must first be known to be one
// well-formed JSON object whose top-level keys leave room for those keys.
//
// The check is as strict as the JSON parser of the rest of the program
// (RFC 8259: no trailing commas, no comments, no leading zeros, escapes and
// surrogate pairs checked, well-formed UTF-8 in strings); a text it accepts
// parses there to the same value.
//
// Thread-safe: pure functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "temel/json_oku.h"

namespace dokvara {

// Nesting deeper than this is not checked here (the caller takes its slow
// road, the parser, which reads no deeper either).
inline constexpr std::size_t JSON_TARAMA_DERINLIGI = JSON_EN_DERIN;

struct NesneTaramasi {
  // The object has no member ("{}", blanks allowed).
  bool bos = false;
  // A top-level key is one of the watched names, or is written with an
  // escape (so that comparing its bytes would not tell).
  bool izlenen_anahtar = false;
  // Where the object's closing brace stands in the text.
  std::size_t kapanis = 0;
};

// `metin` as one JSON object with blanks around it at most; nothing when it
// is not valid JSON, not an object, or nested deeper than
// JSON_TARAMA_DERINLIGI.
std::optional<NesneTaramasi> json_nesnesi_tara(std::string_view metin, std::span<const std::string_view> izlenen);

// A byte range [bas, son) of a text.
struct MetinAraligi {
  std::size_t bas = 0;
  std::size_t son = 0;
};

// In `metin`, a text the JSON parser has accepted whose value is an object:
// for each element of the array under the top-level key `dizi`, in order,
// where the value of its member `alan` stands (the last such member, as
// the parser keeps the last), or nothing when the element is not an object,
// has no such member, or that value is written with blanks between its
// tokens (it is not in compact form). Nothing at all when there is no such
// array or a key on the way is written with an escape.
std::optional<std::vector<std::optional<MetinAraligi>>> dizi_alan_araliklari(std::string_view metin,
                                                                            std::string_view dizi,
                                                                            std::string_view alan);

// A string value as it stands between its quotes; `kacisli` when it holds an
// escape (its text is then json_metni_coz of `ham`).
struct JsonMetni {
  std::string_view ham;
  bool kacisli = false;
};

// A strict reader that walks one JSON text value by value, for a caller that
// takes a few fields of a large document without building it into a tree.
// Everything it reads or skips is checked as strictly as json_nesnesi_tara
// checks (so as the parser does); nesting deeper than JSON_TARAMA_DERINLIGI
// and a text longer than JSON_EN_BUYUK are refused, as json_oku refuses them.
// A call that finds the text broken, or used where its value does not fit
// (metin_oku at a number), fails, and so does every call after it (bozuk()).
//
//   JsonAkisi a(metin);
//   a.nesne_ac();
//   JsonMetni k;
//   while (a.sonraki_uye(k)) { k.ham == "x" ? a.metin_oku(m) : a.atla(); }
//   ok = !a.bozuk() && a.bitti();
//
// Not thread-safe; `metin` must outlive the reader and what it hands out.
class JsonAkisi {
 public:
  enum class Tur { Nesne, Dizi, Metin, Sayi, Dogru, Yanlis, Bos, Yok };

  explicit JsonAkisi(std::string_view metin);
  explicit JsonAkisi(std::string&&) = delete;  // the text must outlive the reader

  // The kind of the next value, blanks skipped; Yok where no value starts.
  Tur siradaki();
  // Enters the object or array that comes next.
  bool nesne_ac();
  bool dizi_ac();
  // In an open object: true with the next member's key, the reader then at
  // its value, which the caller must read or skip; false at the object's
  // end (its brace consumed) or when broken.
  bool sonraki_uye(JsonMetni& anahtar);
  // In an open array: true when an element follows, which the caller must
  // read or skip; false at the array's end (consumed) or when broken.
  bool sonraki_oge();
  // A string, a number (its text), a literal.
  bool metin_oku(JsonMetni& metin);
  bool sayi_oku(std::string_view& sayi);
  bool mantiksal_oku(bool& deger);
  // Skips the next value, checking it: `aralik` where it stands, `bosluklu`
  // whether blanks stand between its tokens (it is not in compact form).
  bool atla(MetinAraligi* aralik = nullptr, bool* bosluklu = nullptr);
  // Nothing but blanks is left after the last value, and nothing is open.
  bool bitti();
  bool bozuk() const { return bozuk_; }

 private:
  struct Kap {
    bool nesne;
    bool ilk;
  };
  bool bozul();
  void bosluk();
  // Past the ',' before the next member or element of the open container;
  // false at its end (closed) or when broken.
  bool sonraki(bool nesne);
  bool kap_ac(char ac);

  std::string_view m_;
  std::size_t i_ = 0;
  std::size_t bosluklar_ = 0;  // blank runs skipped so far
  std::vector<Kap> yigin_;
  bool bozuk_ = false;
};

// The text a string checked by JsonAkisi stands for, escapes decoded
// (surrogate pairs joined into one character, as the parser does).
std::string json_metni_coz(std::string_view ham);
// The text of a JsonMetni: its bytes, or decoded when it holds an escape.
std::string json_metni(const JsonMetni& m);
// Whether a string stands for exactly `metin`, escapes decoded.
bool json_metni_esit(const JsonMetni& m, std::string_view metin);

// A number checked by JsonAkisi as the program reads an integer from the
// parser's value: an integer (no fraction, no exponent) that fits a signed
// 64-bit integer; nothing otherwise (1.0, 1e3 and a number past the range
// are another type for the parser too).
std::optional<int64_t> json_tamsayisi(std::string_view sayi);

}  // namespace dokvara
