/*
 * Reads and writes key-value settings in the ayar table and turns JSON to and from text. ayar_json
 * chains the steps: ayar_oku fetches the stored text, json_metni_coz parses it, and a missing
 * result becomes JSON null. The database functions expect the caller to hold the connection's
 * lock; the text helpers touch only their arguments.
 */
#include "lib/ayar.h"

#include <cstdint>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "temel/denetim.h"

namespace dokvara {

namespace {

constexpr std::string_view AYAR_OKU = "SELECT v FROM ayar WHERE k = ?1";
// One statement covers a new and an existing key, so no read is needed first.
constexpr std::string_view AYAR_YAZ =
    "INSERT INTO ayar (k, v) VALUES (?1, ?2) ON CONFLICT(k) DO UPDATE SET v = excluded.v";

// The text without the Unicode white space (the White_Space property, so
// also no-break and ideographic spaces) at either end. A malformed UTF-8
// sequence counts as content.
std::string_view bosluksuz(std::string_view s) {
  const auto* p = reinterpret_cast<const uint8_t*>(s.data());
  int32_t uzunluk = static_cast<int32_t>(s.size());
  int32_t bas = 0;
  while (bas < uzunluk) {
    // U8_NEXT moves its index past the character, so a copy is advanced and bas follows only once
    // the character proves to be white space.
    int32_t sonraki = bas;
    UChar32 c;
    U8_NEXT(p, sonraki, uzunluk, c);
    if (c < 0 || !u_isUWhiteSpace(c)) break;
    bas = sonraki;
  }
  int32_t son = uzunluk;
  // Stops at bas, so a text of only white space leaves an empty view.
  while (son > bas) {
    int32_t onceki = son;
    UChar32 c;
    U8_PREV(p, bas, onceki, c);
    if (c < 0 || !u_isUWhiteSpace(c)) break;
    son = onceki;
  }
  return s.substr(static_cast<std::size_t>(bas), static_cast<std::size_t>(son - bas));
}

}  // namespace

Sonuc<std::optional<std::string>> ayar_oku(vt::Baglanti& b, std::string_view anahtar) {
  DOKVARA_DENETLE(b.kilidi_tutuluyor());
  vt::Deyim d = TRY(b.hazirla(AYAR_OKU));
  TRY(d.bagla(1, anahtar));
  // No row gives an empty optional, which differs from a stored empty text.
  if (!TRY(d.adim())) return std::optional<std::string>();
  return d.metin(0);
}

Sonuc<void> ayar_yaz(vt::Baglanti& b, std::string_view anahtar, std::string_view deger) {
  DOKVARA_DENETLE(b.kilidi_tutuluyor());
  vt::Deyim d = TRY(b.hazirla(AYAR_YAZ));
  TRY(d.bagla(1, anahtar));
  TRY(d.bagla(2, deger));
  return d.calistir();
}

Sonuc<nlohmann::json> ayar_json(vt::Baglanti& b, std::string_view anahtar) {
  auto deger = json_metni_coz(TRY(ayar_oku(b, anahtar)));
  return deger ? std::move(*deger) : nlohmann::json();
}

std::optional<nlohmann::json> json_metni_coz(const std::optional<std::string>& metin) {
  if (!metin) return std::nullopt;
  return json_oku(*metin);
}

std::optional<std::string> metin_al(const nlohmann::json& nesne, std::string_view alan) {
  if (!nesne.is_object()) return std::nullopt;
  auto it = nesne.find(alan);
  if (it == nesne.end()) return std::nullopt;
  // A number is accepted as its JSON text, so 7 gives "7"; a string of only white space counts as
  // absent.
  if (it->is_number()) return json_yaz(*it);
  if (!it->is_string()) return std::nullopt;
  std::string_view kirpik = bosluksuz(it->get_ref<const std::string&>());
  if (kirpik.empty()) return std::nullopt;
  return std::string(kirpik);
}

std::string json_yaz(const nlohmann::json& deger) {
  // Invalid UTF-8 is written as the replacement character; with the default handler dump would
  // throw.
  return deger.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace dokvara
