/*
 * Turns the text a page posts into a typed message, and builds the texts that go back. A token
 * from jeton_uret is written into the shim by kopru_betigi, and mesaj_coz later accepts only
 * messages that carry the same one, so both must be given the same string. Replies go through
 * deger_yaniti or hata_yaniti, which settle the encoding before the text reaches the web view. The
 * two navigation checks share one prefix test. No function here keeps state between calls.
 */
#include "platform/gtk/kopru.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include <sys/random.h>

#include "temel/json_ascii.h"
#include "temel/json_oku.h"
#include "temel/utf8.h"

namespace dokvara::platform {

// kopru.js, embedded by the build (varlik_uret metin).
extern const char KOPRU_BETIGI[];

namespace {

using nlohmann::json;

constexpr std::string_view JETON_YERI = "__DOKVARA_JETON__";

bool onek_mi(std::string_view metin, std::string_view onek) {
  if (metin.size() < onek.size()) return false;
  for (std::size_t i = 0; i < onek.size(); ++i) {
    char c = metin[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != onek[i]) return false;
  }
  return true;
}

}  // namespace

std::optional<KopruMesaji> mesaj_coz(std::string_view metin, std::string_view jeton) {
  // A page message is read like any outside JSON: a document nested past
  // the limit is not one of ours (the library's copy would recurse).
  const std::optional<json> okunan = json_oku(metin);
  if (!okunan || !okunan->is_object()) return std::nullopt;
  const json& j = *okunan;
  const auto t = j.find("t");
  // The type is tested before get_ref, which throws on a value that is not a string.
  if (t == j.end() || !t->is_string() || t->get_ref<const std::string&>() != jeton)
    return std::nullopt;

  KopruMesaji m;
  // The shell's own services first: a message naming one is never a command.
  static constexpr std::pair<const char*, KopruMesaji::Tur> HIZMETLER[] = {
      {"pencere", KopruMesaji::Tur::pencere},
      {"guncelleme", KopruMesaji::Tur::guncelleme},
      {"surec", KopruMesaji::Tur::surec},
  };
  bool hizmet = false;
  for (const auto& [anahtar, tur] : HIZMETLER) {
    const auto h = j.find(anahtar);
    if (h == j.end()) continue;
    // A service key with a non-string value refuses the whole message; it does not fall back to
    // `ad`.
    if (!h->is_string()) return std::nullopt;
    m.tur = tur;
    m.ad = h->get<std::string>();
    hizmet = true;
    break;
  }
  if (!hizmet) {
    const auto a = j.find("ad");
    if (a == j.end() || !a->is_string()) return std::nullopt;
    m.ad = a->get<std::string>();
  }
  const auto arg = j.find("arg");
  m.arg = (arg == j.end() || arg->is_null()) ? json::object() : *arg;
  return m;
}

std::string deger_yaniti(std::string json_metni) {
  if (json_metni.empty()) return "null";
  const std::size_t ilk = ascii_olmayan_ilk(json_metni);
  // Pure ASCII leaves here without a copy, the parameter being moved out.
  if (ilk == json_metni.size()) return json_metni;
  std::string ascii;
  ascii.reserve(json_metni.size() + json_metni.size() / 4);
  ascii.append(json_metni, 0, ilk);
  json_ascii_ekle(ascii, std::string_view(json_metni).substr(ilk));
  return ascii;
}

std::string hata_yaniti(std::string_view metin) {
  std::string onarilmis;
  onarilmis.reserve(metin.size());
  while (!metin.empty()) {
    const std::size_t n = utf8_karakter(metin);
    // Zero marks a byte that starts no valid character. Dropping just that one byte keeps the loop
    // advancing and lets a valid character right after it survive.
    if (n == 0) {
      onarilmis += "\xEF\xBF\xBD";
      metin.remove_prefix(1);
    } else {
      onarilmis.append(metin.data(), n);
      metin.remove_prefix(n);
    }
  }
  return onarilmis;
}

// With the default handler dump would throw on invalid UTF-8. Valid non-ASCII text stays unescaped
// here.
std::string json_yaz(const json& deger) { return deger.dump(-1, ' ', false, json::error_handler_t::replace); }

std::string bulunamadi_metni(std::string_view ad) {
  // The name is the page's: cut to a readable length and rid of control
  // characters (a NUL among them) before it is echoed.
  std::string temiz;
  // The cut comes before the filter, so control characters count towards the limit. Bytes from
  // 0x80 up pass, which keeps multi-byte characters whole.
  for (char c : ilk_karakterler(ad, ADIN_EN_UZUNU)) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b != 0x7f) temiz += c;
  }
  return "Command " + temiz + " not found";
}

std::string yanitsiz_metni(std::string_view ad) {
  return "Command " + std::string(ad) + " gave no answer";
}

bool gezinme_izinli(std::string_view uri) {
  const std::string kendi = std::string(KOKEN) + "/";
  if (onek_mi(uri, kendi)) return true;
  if (onek_mi(uri, "blob:") || onek_mi(uri, "data:")) return true;
  return uri == "about:blank";
}

bool ana_cercevede_izinli(std::string_view uri) { return onek_mi(uri, std::string(KOKEN) + "/"); }

Sonuc<std::string> jeton_uret() {
  unsigned char bayt[32];
  std::size_t alinan = 0;
  // getrandom may deliver fewer bytes than asked or be interrupted, so the loop continues from
  // what has arrived.
  while (alinan < sizeof bayt) {
    const ssize_t n = getrandom(bayt + alinan, sizeof bayt - alinan, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return hata(std::string("rastgele sayı alınamadı: ") + std::strerror(errno));
    }
    alinan += static_cast<std::size_t>(n);
  }
  static constexpr char HEX[] = "0123456789abcdef";
  std::string j;
  for (unsigned char b : bayt) {
    j += HEX[b >> 4];
    j += HEX[b & 15];
  }
  return j;
}

std::string kopru_betigi(std::string_view jeton) {
  std::string betik = KOPRU_BETIGI;
  // The search resumes after the inserted token, so text just put in is never scanned again.
  for (auto i = betik.find(JETON_YERI); i != std::string::npos;
       i = betik.find(JETON_YERI, i + jeton.size()))
    betik.replace(i, JETON_YERI.size(), jeton);
  return betik;
}

}  // namespace dokvara::platform
