// The check of stored JSON texts against the program's JSON parser: every
// text of the table is accepted exactly when the parser reads it as an
// object, and the watched keys, the empty object and the closing brace are
// reported as the parsed value has them.
#include "lib/json_tarama.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace dokvara {
namespace {

using nlohmann::json;

constexpr std::string_view IZLENEN[] = {"_u", "_silindi"};

TEST(JsonTarama, AcceptsExactlyWhatTheParserReadsAsAnObject) {
  const std::vector<std::string> metinler = {
      // objects the parser reads
      "{}", " { } ", "{\"a\":1}", "{\"a\":[1,2,{\"b\":null}],\"c\":\"x\"}", "\n{\"a\" : true , \"b\":false}\t",
      "{\"a\":-0.5e+10,\"b\":0,\"c\":-0,\"d\":1E3,\"e\":12.25}", "{\"s\":\"\\\"\\\\\\/\\b\\f\\n\\r\\t\"}",
      "{\"s\":\"\\u00e7\\uD83D\\uDE00\"}", "{\"s\":\"çğıöşü İ €  😀\"}", "{\"a\":{\"b\":{\"c\":[[[]]]}}}",
      "{\"a\":1,\"a\":2}", "{\"\":\"\"}",
      // not objects
      "[]", "1", "\"x\"", "null", "", " ",
      // broken
      "{", "}", "{\"a\"}", "{\"a\":}", "{\"a\":1,}", "{,}", "{\"a\":1}x", "{\"a\":1}{}", "{'a':1}", "{a:1}",
      "{\"a\":01}", "{\"a\":1.}", "{\"a\":.5}", "{\"a\":1e}", "{\"a\":+1}", "{\"a\":-}", "{\"a\":tru}",
      "{\"a\":nul}", "{\"a\":[1,]}", "{\"a\":[1 2]}", "{\"a\":\"x}", "{\"a\":\"\\x\"}", "{\"a\":\"\\u12\"}",
      "{\"a\":\"\\uD800\"}", "{\"a\":\"\\uDC00\"}", "{\"a\":\"\\uD800\\u0041\"}", "{\"a\":\"tab\there\"}",
      std::string("{\"a\":\"\x01\"}"), std::string("{\"a\":\"\xC3\"}"), std::string("{\"a\":\"\xC0\xAF\"}"),
      std::string("{\"a\":\"\xED\xA0\x80\"}"), std::string("{\"a\":\"\xF4\x90\x80\x80\"}"), std::string("{\"a\":\"\xFF\"}"),
      "{\"a\":1} // yorum", "{\"a\":[}", "{\"a\":{]}", "{\"a\":1]",
  };
  for (const std::string& m : metinler) {
    const json ayrik = json::parse(m, nullptr, false);
    const bool nesne = !ayrik.is_discarded() && ayrik.is_object();
    const auto tarama = json_nesnesi_tara(m, IZLENEN);
    ASSERT_EQ(tarama.has_value(), nesne) << m;
    if (!tarama) continue;
    EXPECT_EQ(tarama->bos, ayrik.empty()) << m;
    EXPECT_EQ(m[tarama->kapanis], '}') << m;
    // Everything after the closing brace is blank.
    EXPECT_EQ(m.find_first_not_of(" \t\n\r", tarama->kapanis + 1), std::string::npos) << m;
    EXPECT_FALSE(tarama->izlenen_anahtar) << m;
  }
}

TEST(JsonTarama, WatchedKeysCountOnlyAtTheTopOrWhenEscaped) {
  struct Vaka {
    std::string metin;
    bool izlenen;
  };
  const std::vector<Vaka> vakalar = {
      {"{\"_u\":1}", true},
      {"{\"a\":1,\"_silindi\":false}", true},
      {"{\"a\":{\"_u\":1}}", false},          // not at the top
      {"{\"a\":[{\"_silindi\":true}]}", false},
      {"{\"a\":\"_u\"}", false},              // a value, not a key
      {"{\"_ux\":1,\"u\":2}", false},
      {"{\"\\u005fu\":1}", true},             // escaped: the bytes do not tell
      {"{\"\\n\":1}", true},
  };
  for (const Vaka& v : vakalar) {
    const auto tarama = json_nesnesi_tara(v.metin, IZLENEN);
    ASSERT_TRUE(tarama.has_value()) << v.metin;
    EXPECT_EQ(tarama->izlenen_anahtar, v.izlenen) << v.metin;
  }
}

TEST(JsonTarama, NestingBeyondTheLimitIsLeftToTheParser) {
  const auto ic_ice = [](std::size_t derinlik) {
    std::string m = "{\"a\":";
    for (std::size_t i = 1; i < derinlik; ++i) m += "[";
    for (std::size_t i = 1; i < derinlik; ++i) m += "]";
    return m + "}";
  };
  EXPECT_TRUE(json_nesnesi_tara(ic_ice(JSON_TARAMA_DERINLIGI), IZLENEN).has_value());
  EXPECT_FALSE(json_nesnesi_tara(ic_ice(JSON_TARAMA_DERINLIGI + 1), IZLENEN).has_value());
}

}  // namespace
}  // namespace dokvara

namespace dokvara {
namespace {

TEST(JsonTarama, FindsEachElementsValueAsTheParserKeepsIt) {
  const std::string metin =
      R"({"imlec":3,"degisiklikler":[{"t":"a","v":{"x":1,"y":[true,null]}},{"v":[1, 2]},5,{"t":"b"},)"
      R"({"v":"s\"}]"},{"v":1,"t":"c","v":{"y":2}},{"u":"{\"v\":1}","v":null}],"daha_var":false})";
  const auto araliklar = dizi_alan_araliklari(metin, "degisiklikler", "v");
  ASSERT_TRUE(araliklar.has_value());
  const json ayrik = json::parse(metin);
  const json& d = ayrik["degisiklikler"];
  ASSERT_EQ(araliklar->size(), d.size());
  // Not found: blanks between the tokens, not an object, no such member.
  const std::vector<bool> bulunur = {true, false, false, false, true, true, true};
  for (std::size_t i = 0; i < d.size(); ++i) {
    ASSERT_EQ((*araliklar)[i].has_value(), bulunur[i]) << i;
    if (!(*araliklar)[i]) continue;
    const auto [bas, son] = *(*araliklar)[i];
    EXPECT_EQ(json::parse(metin.substr(bas, son - bas)), d[i]["v"]) << i;
  }

  EXPECT_FALSE(dizi_alan_araliklari(R"({"imlec":1})", "degisiklikler", "v").has_value());
  EXPECT_FALSE(dizi_alan_araliklari(R"({"degisiklikler":{"v":1}})", "degisiklikler", "v").has_value());
  EXPECT_FALSE(dizi_alan_araliklari(R"({"degisiklikler":[{"\u0076":1}]})", "degisiklikler", "v").has_value());
  EXPECT_FALSE(dizi_alan_araliklari("[1]", "degisiklikler", "v").has_value());
  // The parser keeps the last of a repeated key; so does the search.
  const std::string iki = R"({"degisiklikler":[{"v":1}],"degisiklikler":[{"v":2},{"v":3}]})";
  const auto son = dizi_alan_araliklari(iki, "degisiklikler", "v");
  ASSERT_TRUE(son.has_value());
  ASSERT_EQ(son->size(), 2u);
  EXPECT_EQ(iki.substr((*son)[1]->bas, (*son)[1]->son - (*son)[1]->bas), "3");
}

}  // namespace
}  // namespace dokvara
