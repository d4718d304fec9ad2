/*
 * Checks a command's named JSON arguments against a wanted kind and hands them out as C++ values.
 * The typed readers and denetle go through oku, which finds the key, settles absence and null, and
 * passes the value to tur_denetle; that recurses into arrays and object shapes. The inner checks
 * return a bare reason, and oku wraps it once with the argument and command names. Readers convert
 * after the check has passed, so their conversions rely on it.
 */
#include "lib/arguman.h"

#include <limits>

#include "lib/ayar.h"

namespace dokvara {

using nlohmann::json;

namespace {

// The vocabulary of the invalid-type reason, kept here alone: what was found
// and what the argument wants.
std::string bulunan(const json& v) {
  switch (v.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return v.get<bool>() ? "boolean true" : "boolean false";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    // A float keeps its decimal point here, so 3.0 is reported as number 3.0 and not as the
    // integer 3.
    case json::value_t::number_float: return "number " + json_yaz(v);
    case json::value_t::string: return "string";
    case json::value_t::array: return "array";
    case json::value_t::object: return "object";
    default: return "unknown value";
  }
}

const char* beklenen(ArgumanTuru tur) {
  switch (tur) {
    case ArgumanTuru::Metin: return "a string";
    case ArgumanTuru::Tamsayi: return "an integer";
    case ArgumanTuru::Mantiksal: return "a boolean";
    case ArgumanTuru::Nesne: return "an object";
    case ArgumanTuru::MetinDizisi: return "an array of strings";
    case ArgumanTuru::NesneDizisi: return "an array of objects";
    case ArgumanTuru::TamsayiDizisi: return "an array of integers";
    case ArgumanTuru::Herhangi: return "any value";
  }
  return "a value";
}

std::string tur_hatasi(const json& bulunan_deger, ArgumanTuru istenen) {
  return "invalid type: " + bulunan(bulunan_deger) + ", expected " + beklenen(istenen);
}

std::string eksik_anahtar(std::string_view komut, std::string_view arguman) {
  return "command " + std::string(komut) + " missing required key " + std::string(arguman);
}

// The integer kinds of nlohmann's reader: a signed integer, or an unsigned
// one that fits. A float (3.0 included) is not an integer.
bool tamsayi_mi(const json& v) {
  // The unsigned test comes first because is_number_integer is also true for unsigned values.
  // 9223372036854775807 passes, while 9223372036854775808 is refused, as reading it as int64_t
  // would change its value.
  if (v.is_number_unsigned())
    return v.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  return v.is_number_integer();
}

// Nothing when `v` is of kind `tur` (and, for objects, of the shape);
// otherwise the reason.
std::optional<std::string> tur_denetle(const json& v, ArgumanTuru tur, Sekil sekil);

// Walks the shape, not the object, so the first failing field in shape order gives the reason. A
// missing field is named in the reason; one of the wrong kind is not.
std::optional<std::string> sekil_denetle(const json& nesne, Sekil sekil) {
  for (const AlanTanimi& alan : sekil) {
    auto it = nesne.find(alan.ad);
    if (it == nesne.end()) {
      if (alan.secimli) continue;
      return "missing required key " + std::string(alan.ad);
    }
    if (it->is_null() && alan.secimli) continue;
    // The empty shape means that a field which is itself an object, or an array of objects, is
    // checked for kind only, not for its inner fields.
    if (auto neden = tur_denetle(*it, alan.tur, {})) return neden;
  }
  return std::nullopt;
}

// Stops at the first bad element and returns that element's reason, without its index: for [1,
// 2.5] read as integers the text speaks of number 2.5. An empty array passes.
template <class Oge>
std::optional<std::string> dizi_denetle(const json& v, ArgumanTuru dizi, ArgumanTuru oge, Oge oge_uygun) {
  if (!v.is_array()) return tur_hatasi(v, dizi);
  // Refused before a single element is read or copied: an inline command
  // runs on the window's thread.
  if (v.size() > DIZI_EN_UZUN)
    return "invalid length " + std::to_string(v.size()) + ", expected at most " + std::to_string(DIZI_EN_UZUN) +
           " elements";
  for (const json& e : v)
    if (auto neden = oge_uygun(e, oge)) return neden;
  return std::nullopt;
}

// A case that breaks out of the switch ends in the kind mismatch at the bottom; a case that
// returns has already decided, with an inner reason where there is one.
std::optional<std::string> tur_denetle(const json& v, ArgumanTuru tur, Sekil sekil) {
  auto tekil = [](const json& e, ArgumanTuru t) { return tur_denetle(e, t, {}); };
  switch (tur) {
    case ArgumanTuru::Metin:
      if (v.is_string()) return std::nullopt;
      break;
    case ArgumanTuru::Tamsayi:
      if (tamsayi_mi(v)) return std::nullopt;
      break;
    case ArgumanTuru::Mantiksal:
      if (v.is_boolean()) return std::nullopt;
      break;
    case ArgumanTuru::Nesne:
      if (v.is_object()) return sekil_denetle(v, sekil);
      break;
    case ArgumanTuru::MetinDizisi:
      return dizi_denetle(v, tur, ArgumanTuru::Metin, tekil);
    case ArgumanTuru::TamsayiDizisi:
      return dizi_denetle(v, tur, ArgumanTuru::Tamsayi, tekil);
    case ArgumanTuru::NesneDizisi:
      // The shape belongs to the elements, so it is captured here and handed on for each; tekil
      // would drop it and accept any object.
      return dizi_denetle(v, tur, ArgumanTuru::Nesne,
                          [sekil](const json& e, ArgumanTuru t) { return tur_denetle(e, t, sekil); });
    case ArgumanTuru::Herhangi:
      // Optional nulls are answered before this check, by oku or sekil_denetle, so a null that
      // arrives here is refused.
      if (!v.is_null()) return std::nullopt;
      break;
  }
  return tur_hatasi(v, tur);
}

}  // namespace

std::string arguman_hatasi(std::string_view komut, std::string_view arguman, std::string_view neden) {
  std::string metin = "invalid args `";
  metin += arguman;
  metin += "` for command `";
  metin += komut;
  metin += "`: ";
  metin += neden;
  return metin;
}

// The pointer refers into the caller's JSON, so the check itself copies no value. A null pointer
// is a success without a value; it can occur only when secimli is true, so the required readers
// dereference without a test.
Sonuc<const json*> Argumanlar::oku(std::string_view ad, ArgumanTuru tur, bool secimli,
                                   Sekil sekil) const {
  const json* deger = nullptr;
  if (argumanlar_.is_object()) {
    auto it = argumanlar_.find(ad);
    if (it != argumanlar_.end()) deger = &*it;
  }
  if (deger == nullptr) {
    if (secimli) return nullptr;
    return hata(arguman_hatasi(komut_, ad, eksik_anahtar(komut_, ad)));
  }
  // Null for a required argument goes on to tur_denetle and becomes an invalid type, not a missing
  // key.
  if (deger->is_null() && secimli) return nullptr;
  if (auto neden = tur_denetle(*deger, tur, sekil)) return hata(arguman_hatasi(komut_, ad, *neden));
  return deger;
}

Sonuc<void> Argumanlar::denetle(const ArgumanTanimi& tanim) const {
  TRY(oku(tanim.ad, tanim.tur, tanim.secimli, tanim.sekil));
  return {};
}

Sonuc<std::string> Argumanlar::metin(std::string_view ad) const {
  const json* v = TRY(oku(ad, ArgumanTuru::Metin, false, {}));
  return v->get<std::string>();
}

Sonuc<std::optional<std::string>> Argumanlar::secimli_metin(std::string_view ad) const {
  const json* v = TRY(oku(ad, ArgumanTuru::Metin, true, {}));
  if (v == nullptr) return std::optional<std::string>();
  return std::optional<std::string>(v->get<std::string>());
}

Sonuc<int64_t> Argumanlar::tamsayi(std::string_view ad) const {
  const json* v = TRY(oku(ad, ArgumanTuru::Tamsayi, false, {}));
  // Cannot overflow: oku has refused unsigned values above the signed 64-bit maximum.
  return v->get<int64_t>();
}

Sonuc<std::optional<int64_t>> Argumanlar::secimli_tamsayi(std::string_view ad) const {
  const json* v = TRY(oku(ad, ArgumanTuru::Tamsayi, true, {}));
  if (v == nullptr) return std::optional<int64_t>();
  return std::optional<int64_t>(v->get<int64_t>());
}

Sonuc<bool> Argumanlar::mantiksal(std::string_view ad) const {
  const json* v = TRY(oku(ad, ArgumanTuru::Mantiksal, false, {}));
  return v->get<bool>();
}

Sonuc<JsonNesnesi> Argumanlar::nesne(std::string_view ad, Sekil sekil) const {
  const json* v = TRY(oku(ad, ArgumanTuru::Nesne, false, sekil));
  // The reference avoids a temporary; the returned object is a copy that does not depend on the
  // call's JSON.
  return v->get_ref<const JsonNesnesi&>();
}

Sonuc<std::optional<JsonNesnesi>> Argumanlar::secimli_nesne(std::string_view ad, Sekil sekil) const {
  const json* v = TRY(oku(ad, ArgumanTuru::Nesne, true, sekil));
  if (v == nullptr) return std::optional<JsonNesnesi>();
  return std::optional<JsonNesnesi>(v->get_ref<const JsonNesnesi&>());
}

Sonuc<std::vector<std::string>> Argumanlar::metin_dizisi(std::string_view ad) const {
  const json* v = TRY(oku(ad, ArgumanTuru::MetinDizisi, false, {}));
  std::vector<std::string> sonuc;
  // At most DIZI_EN_UZUN, as oku has refused longer arrays.
  sonuc.reserve(v->size());
  for (const json& e : *v) sonuc.push_back(e.get<std::string>());
  return sonuc;
}

Sonuc<std::vector<JsonNesnesi>> Argumanlar::nesne_dizisi(std::string_view ad, Sekil sekil) const {
  const json* v = TRY(oku(ad, ArgumanTuru::NesneDizisi, false, sekil));
  std::vector<JsonNesnesi> sonuc;
  sonuc.reserve(v->size());
  for (const json& e : *v) sonuc.push_back(e.get_ref<const JsonNesnesi&>());
  return sonuc;
}

Sonuc<std::vector<int64_t>> Argumanlar::tamsayi_dizisi(std::string_view ad) const {
  const json* v = TRY(oku(ad, ArgumanTuru::TamsayiDizisi, false, {}));
  std::vector<int64_t> sonuc;
  sonuc.reserve(v->size());
  for (const json& e : *v) sonuc.push_back(e.get<int64_t>());
  return sonuc;
}

Sonuc<json> Argumanlar::herhangi(std::string_view ad) const {
  const json* v = TRY(oku(ad, ArgumanTuru::Herhangi, false, {}));
  return *v;
}

}  // namespace dokvara
