// Reading a command's named arguments out of the call's JSON object, with the
// one argument-error text of the command bridge:
//
//   invalid args `<argument>` for command `<command>`: <reason>
//
// where the reason is "command <command> missing required key <argument>" for
// an absent required argument, or "invalid type: <found>, expected <wanted>"
// for a value of the wrong kind. The words for <found> and <wanted> live in
// arguman.cpp alone.
//
// An array argument of more than DIZI_EN_UZUN elements is refused (reason
// "invalid length <n>, expected at most <DIZI_EN_UZUN> elements"): the page
// never sends more than a few dozen, and checking or copying a million names
// would hold the window's thread.
//
// A required argument refuses JSON null; an optional one takes an absent key
// or null as no value. Keys that no reader asks for are ignored. An integer is
// a JSON integer: 3.5 and 3.0 are refused alike.
//
// Thread-safety: a reader only reads the JSON it was given; it may be used
// from any thread while that JSON lives and does not change.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "temel/sonuc.h"

namespace dokvara {

inline constexpr std::size_t DIZI_EN_UZUN = 1000;

enum class ArgumanTuru {
  Metin,          // a JSON string
  Tamsayi,        // a JSON integer that fits in 64 signed bits
  Mantiksal,      // true or false
  Nesne,          // a JSON object
  MetinDizisi,    // an array of strings
  NesneDizisi,    // an array of objects (of a shape, when one is given)
  TamsayiDizisi,  // an array of integers
  Herhangi,       // any JSON value (null only when optional)
};

// One field of an object argument's shape (the elements of an array of
// objects, or an object argument): its name, its kind and whether it may be
// absent or null. Fields that the shape does not name are ignored.
struct AlanTanimi {
  std::string_view ad;
  ArgumanTuru tur;
  bool secimli = false;
};
using Sekil = std::span<const AlanTanimi>;

// One argument of a command as the command table lists it.
struct ArgumanTanimi {
  std::string_view ad;
  ArgumanTuru tur;
  bool secimli = false;
  // The shape of each element (NesneDizisi) or of the object (Nesne); empty:
  // any object.
  Sekil sekil = {};
};

// The argument-error text for `arguman` of `komut` with `neden` as reason.
std::string arguman_hatasi(std::string_view komut, std::string_view arguman, std::string_view neden);

using JsonNesnesi = nlohmann::json::object_t;

// The arguments of one call of `komut`. Every reader answers the value, or the
// argument-error text naming the argument and this command.
class Argumanlar {
 public:
  // `argumanlar` must outlive the reader. A value that is not an object has
  // no keys.
  Argumanlar(std::string_view komut, const nlohmann::json& argumanlar)
      : komut_(komut), argumanlar_(argumanlar) {}

  [[nodiscard]] Sonuc<std::string> metin(std::string_view ad) const;
  [[nodiscard]] Sonuc<std::optional<std::string>> secimli_metin(std::string_view ad) const;
  [[nodiscard]] Sonuc<int64_t> tamsayi(std::string_view ad) const;
  [[nodiscard]] Sonuc<std::optional<int64_t>> secimli_tamsayi(std::string_view ad) const;
  [[nodiscard]] Sonuc<bool> mantiksal(std::string_view ad) const;
  [[nodiscard]] Sonuc<JsonNesnesi> nesne(std::string_view ad, Sekil sekil = {}) const;
  [[nodiscard]] Sonuc<std::optional<JsonNesnesi>> secimli_nesne(std::string_view ad,
                                                                Sekil sekil = {}) const;
  [[nodiscard]] Sonuc<std::vector<std::string>> metin_dizisi(std::string_view ad) const;
  [[nodiscard]] Sonuc<std::vector<JsonNesnesi>> nesne_dizisi(std::string_view ad,
                                                              Sekil sekil = {}) const;
  [[nodiscard]] Sonuc<std::vector<int64_t>> tamsayi_dizisi(std::string_view ad) const;
  // Any JSON value; required, so null is refused.
  [[nodiscard]] Sonuc<nlohmann::json> herhangi(std::string_view ad) const;

  // Checks one argument against its table entry without copying it (the
  // dispatcher's check of every argument, in table order, before a body runs).
  [[nodiscard]] Sonuc<void> denetle(const ArgumanTanimi& tanim) const;

  std::string_view komut() const { return komut_; }

 private:
  // The value checked against its kind, nullptr for an optional argument
  // without one, or the error.
  [[nodiscard]] Sonuc<const nlohmann::json*> oku(std::string_view ad, ArgumanTuru tur, bool secimli,
                                                 Sekil sekil) const;
  std::string_view komut_;
  const nlohmann::json& argumanlar_;
};

}  // namespace dokvara

namespace dokvara {

// A file sent whole across the bridge: its name, its content type and its
// bytes in Base64, all three texts (a custodian depot document, the web
// panel's logo).
inline constexpr AlanTanimi DOSYA_SEKLI[] = {
    {"ad", ArgumanTuru::Metin}, {"mime", ArgumanTuru::Metin}, {"b64", ArgumanTuru::Metin}};

}  // namespace dokvara
