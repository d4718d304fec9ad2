#include <string>

#include <gtest/gtest.h>

#include "temel/json_oku.h"

namespace dokvara {
namespace {

std::string ic_ice(std::size_t derinlik, char ac = '[', char kapa = ']') {
  return std::string(derinlik, ac) + std::string(derinlik, kapa);
}

TEST(JsonOku, DerinligiSinirdaOlanOkunurOtesiOkunmaz) {
  EXPECT_TRUE(json_oku(ic_ice(JSON_EN_DERIN)).has_value());
  EXPECT_FALSE(json_oku(ic_ice(JSON_EN_DERIN + 1)).has_value());
  // A hundred thousand levels (the size of a small reply) is refused without
  // touching the stack, and so is a million.
  EXPECT_FALSE(json_oku(ic_ice(100000)).has_value());
  EXPECT_FALSE(json_oku(ic_ice(1000000)).has_value());
  std::string nesneler;
  for (int i = 0; i < 5000; ++i) nesneler += "{\"a\":";
  nesneler += "1" + std::string(5000, '}');
  EXPECT_FALSE(json_oku(nesneler).has_value());
}

TEST(JsonOku, MetinIcindekiParantezDerinlikSayilmaz) {
  const std::string parantezli = "{\"ad\":\"" + std::string(1000, '[') + "\\\"{{{\",\"b\":[1]}";
  auto deger = json_oku(parantezli);
  ASSERT_TRUE(deger.has_value());
  EXPECT_EQ((*deger)["ad"].get<std::string>(), std::string(1000, '[') + "\"{{{");
  EXPECT_TRUE(json_cok_derin("\"\\\\\"[[[", 2));  // an escaped backslash does not hide the end of the string
  EXPECT_FALSE(json_cok_derin("[[\"]]]]]]\"]]", 2));
}

TEST(JsonOku, JsonOlmayanVeCokUzunOkunmaz) {
  EXPECT_FALSE(json_oku("").has_value());
  EXPECT_FALSE(json_oku("{\"a\":").has_value());
  EXPECT_FALSE(json_oku("]]]]").has_value());
  EXPECT_FALSE(json_oku(std::string(JSON_EN_BUYUK + 1, ' ')).has_value());
  EXPECT_EQ(json_oku("{\"a\":[1,2]}")->at("a").size(), 2u);
}

}  // namespace
}  // namespace dokvara
