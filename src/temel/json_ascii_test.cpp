// ASCII writing of JSON texts: exact escapes per kind of character, and the
// same value as the parser reads it.
#include "temel/json_ascii.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace dokvara {
namespace {

TEST(JsonAscii, EscapesEachCharacterBeyondAscii) {
  struct Vaka {
    std::string girdi, beklenen;
  };
  const std::vector<Vaka> vakalar = {
      {"", ""},
      {R"({"a":"düz metin 123456789"})", R"({"a":"d\u00fcz metin 123456789"})"},
      {"\"ŞğİıÇ\"", "\"\\u015e\\u011f\\u0130\\u0131\\u00c7\""},
      {"\"€\"", "\"\\u20ac\""},                          // three bytes
      {"\"😀\"", "\"\\ud83d\\ude00\""},                   // four bytes: a surrogate pair
      {"\"a\xff" "b\xC3\"", "\"a\\ufffdb\\ufffd\""},        // not UTF-8: mended
      {"\"\xED\xA0\x80\"", "\"\\ufffd\\ufffd\\ufffd\""},   // an encoded surrogate is not UTF-8
      {std::string(40, 'x') + "ü", std::string(40, 'x') + "\\u00fc"},
  };
  for (const Vaka& v : vakalar) {
    std::string cikti = "ön:";
    json_ascii_ekle(cikti, v.girdi);
    EXPECT_EQ(cikti, "ön:" + v.beklenen) << v.girdi;
  }
  EXPECT_EQ(ascii_olmayan_ilk("abcdefghijklmnopü"), 16u);
  EXPECT_EQ(ascii_olmayan_ilk("abc"), 3u);
}

TEST(JsonAscii, TheParserReadsTheSameValue) {
  const std::string metin =
      R"({"ad":"Şükrü Çağlar","liste":["İğne","ı","€ 😀",{"ö":"ü"}],"n":-1.5e3,"k":"a\"\\b\u00e7"})";
  std::string ascii;
  json_ascii_ekle(ascii, metin);
  EXPECT_EQ(nlohmann::json::parse(ascii), nlohmann::json::parse(metin));
}

}  // namespace
}  // namespace dokvara
