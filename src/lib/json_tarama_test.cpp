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

// The sample texts of `ornek_metinler` must hold neither of these names, nor an escaped key, at
// their top level: the first test expects `izlenen_anahtar` to be false for each text that is
// accepted.
constexpr std::string_view IZLENEN[] = {"_u", "_silindi"};

// Texts the parser reads and texts it refuses, for every check here.
const std::vector<std::string>& ornek_metinler() {
  // What is expected of a text comes from the parser at run time, not from the group it stands in,
  // so a new text needs no verdict. The 400 zeros before "1e700" make 1e-401 times 1e700, that is
  // 1e299, which a double holds; a 1 with 400 zeros after it is past the range.
  static const std::vector<std::string> metinler = {
      // objects the parser reads
      "{}", " { } ", "{\"a\":1}", "{\"a\":[1,2,{\"b\":null}],\"c\":\"x\"}", "\n{\"a\" : true , \"b\":false}\t",
      "{\"a\":-0.5e+10,\"b\":0,\"c\":-0,\"d\":1E3,\"e\":12.25}", "{\"s\":\"\\\"\\\\\\/\\b\\f\\n\\r\\t\"}",
      "{\"s\":\"\\u00e7\\uD83D\\uDE00\"}", "{\"s\":\"çğıöşü İ €  😀\"}", "{\"a\":{\"b\":{\"c\":[[[]]]}}}",
      "{\"a\":1,\"a\":2}", "{\"\":\"\"}",
      "{\"a\":1e308,\"b\":-1.7976931348623157e308,\"c\":1e-400,\"d\":0e999999}",
      // not objects
      "[]", "1", "\"x\"", "null", "", " ",
      // broken
      "{", "}", "{\"a\"}", "{\"a\":}", "{\"a\":1,}", "{,}", "{\"a\":1}x", "{\"a\":1}{}", "{'a':1}", "{a:1}",
      "{\"a\":01}", "{\"a\":1.}", "{\"a\":.5}", "{\"a\":1e}", "{\"a\":+1}", "{\"a\":-}", "{\"a\":tru}",
      "{\"a\":nul}", "{\"a\":[1,]}", "{\"a\":[1 2]}", "{\"a\":\"x}", "{\"a\":\"\\x\"}", "{\"a\":\"\\u12\"}",
      "{\"a\":\"\\uD800\"}", "{\"a\":\"\\uDC00\"}", "{\"a\":\"\\uD800\\u0041\"}", "{\"a\":\"tab\there\"}",
      std::string("{\"a\":\"\x01\"}"), std::string("{\"a\":\"\xC3\"}"), std::string("{\"a\":\"\xC0\xAF\"}"),
      std::string("{\"a\":\"\xED\xA0\x80\"}"), std::string("{\"a\":\"\xF4\x90\x80\x80\"}"), std::string("{\"a\":\"\xFF\"}"),
      "{\"a\":1} // yorum", "{\"a\":1e999}", "{\"a\":-1E+400}", "{\"a\":1.7976931348623159e308}",
      "{\"a\":1" + std::string(400, '0') + "}", "{\"a\":0." + std::string(400, '0') + "1e700}", "{\"a\":[}", "{\"a\":{]}", "{\"a\":1]",
  };
  return metinler;
}

TEST(JsonTarama, AcceptsExactlyWhatTheParserReadsAsAnObject) {
  for (const std::string& m : ornek_metinler()) {
    // With exceptions off, a broken text comes back as a discarded value, so one comparison covers
    // both broken texts and values that are not objects.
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
  // `derinlik` counts the outer object, so the loops start at 1: for 3 the text is {"a":[[]]}. It
  // must be at least 2, since 1 leaves the key without a value.
  const auto ic_ice = [](std::size_t derinlik) {
    std::string m = "{\"a\":";
    for (std::size_t i = 1; i < derinlik; ++i) m += "[";
    for (std::size_t i = 1; i < derinlik; ++i) m += "]";
    return m + "}";
  };
  EXPECT_TRUE(json_nesnesi_tara(ic_ice(JSON_TARAMA_DERINLIGI), IZLENEN).has_value());
  // This text is well-formed, so an empty result does not prove a text broken.
  // `gorunum_satiri_yaz` therefore hands such a text to the parser instead of dropping the row.
  EXPECT_FALSE(json_nesnesi_tara(ic_ice(JSON_TARAMA_DERINLIGI + 1), IZLENEN).has_value());
}


TEST(JsonTarama, FindsEachElementsValueAsTheParserKeepsIt) {
  const std::string metin =
      R"({"imlec":3,"degisiklikler":[{"t":"a","v":{"x":1,"y":[true,null]}},{"v":[1, 2]},5,{"t":"b"},)"
      R"({"v":"s\"}]"},{"v":1,"t":"c","v":{"y":2}},{"u":"{\"v\":1}","v":null}],"daha_var":false})";
  const auto araliklar = dizi_alan_araliklari(metin, "degisiklikler", "v");
  ASSERT_TRUE(araliklar.has_value());
  const json ayrik = json::parse(metin);
  const json& d = ayrik["degisiklikler"];
  // Elements without a usable value still take a slot, which keeps index i the same in both lists.
  ASSERT_EQ(araliklar->size(), d.size());
  // Not found: blanks between the tokens, not an object, no such member.
  const std::vector<bool> bulunur = {true, false, false, false, true, true, true};
  for (std::size_t i = 0; i < d.size(); ++i) {
    ASSERT_EQ((*araliklar)[i].has_value(), bulunur[i]) << i;
    // Needed before the lookup below: `d` is const, and `[]` on a const json must not be used with
    // a missing key, as in {"t":"b"}.
    if (!(*araliklar)[i]) continue;
    const auto [bas, son] = *(*araliklar)[i];
    // Element 4 has an escaped quote and brackets inside its string, element 5 repeats "v" so the
    // range must be that of {"y":2}, and element 6 has the text "v":1 inside another string. Its
    // real value, null, counts as found.
    EXPECT_EQ(json::parse(metin.substr(bas, son - bas)), d[i]["v"]) << i;
  }

  EXPECT_FALSE(dizi_alan_araliklari(R"({"imlec":1})", "degisiklikler", "v").has_value());
  EXPECT_FALSE(dizi_alan_araliklari(R"({"degisiklikler":{"v":1}})", "degisiklikler", "v").has_value());
  EXPECT_FALSE(dizi_alan_araliklari(R"({"degisiklikler":[{"\u0076":1}]})", "degisiklikler", "v").has_value());
  EXPECT_FALSE(dizi_alan_araliklari("[1]", "degisiklikler", "v").has_value());
  // The parser keeps the last of a repeated key; so does the search.
  const std::string iki = R"({"degisiklikler":[{"v":1}],"degisiklikler":[{"v":2},{"v":3}]})";
  // The first array has one element and the second has two, so the size alone tells which array
  // was used.
  const auto son = dizi_alan_araliklari(iki, "degisiklikler", "v");
  ASSERT_TRUE(son.has_value());
  ASSERT_EQ(son->size(), 2u);
  EXPECT_EQ(iki.substr((*son)[1]->bas, (*son)[1]->son - (*son)[1]->bas), "3");
}

// The value JsonAkisi reads, built up as the parser would build it (a
// repeated key keeps its last value); nothing when the reader fails.
std::optional<json> akistan_kur(JsonAkisi& a) {
  // `siradaki` only looks ahead; the branch taken must consume the value, or the caller's next
  // step would find the reader still standing before it.
  switch (a.siradaki()) {
    case JsonAkisi::Tur::Nesne: {
      if (!a.nesne_ac()) return std::nullopt;
      json n = json::object();
      JsonMetni k;
      while (a.sonraki_uye(k)) {
        auto d = akistan_kur(a);
        if (!d) return std::nullopt;
        n[json_metni(k)] = std::move(*d);
      }
      // `sonraki_uye` returns false both at the closing brace and on a broken text; only `bozuk`
      // tells them apart. Without this check a cut-off object would pass as complete.
      if (a.bozuk()) return std::nullopt;
      return n;
    }
    case JsonAkisi::Tur::Dizi: {
      if (!a.dizi_ac()) return std::nullopt;
      json d = json::array();
      while (a.sonraki_oge()) {
        auto o = akistan_kur(a);
        if (!o) return std::nullopt;
        d.push_back(std::move(*o));
      }
      if (a.bozuk()) return std::nullopt;
      return d;
    }
    case JsonAkisi::Tur::Metin: {
      JsonMetni m;
      if (!a.metin_oku(m)) return std::nullopt;
      return json(json_metni(m));
    }
    case JsonAkisi::Tur::Sayi: {
      std::string_view s;
      if (!a.sayi_oku(s)) return std::nullopt;
      // The number's own text goes through the parser, so integer, unsigned and floating types
      // come out as they would in the whole document.
      json d = json::parse(s, nullptr, false);
      if (d.is_discarded()) return std::nullopt;
      return d;
    }
    case JsonAkisi::Tur::Dogru:
    case JsonAkisi::Tur::Yanlis: {
      bool b = false;
      if (!a.mantiksal_oku(b)) return std::nullopt;
      return json(b);
    }
    // A null has no read method of its own, so skipping it is what consumes it.
    case JsonAkisi::Tur::Bos:
      if (!a.atla()) return std::nullopt;
      return json();
    case JsonAkisi::Tur::Yok:
      break;
  }
  return std::nullopt;
}

TEST(JsonAkisi, ReadsAndSkipsExactlyWhatTheParserReads) {
  // A copy, because the shared table is const and also serves the object-only test; the texts
  // added here are mostly arrays and bare values.
  std::vector<std::string> metinler = ornek_metinler();
  for (const char* m : {"[1,[2,{}],\"x\"]", "[1,]", "[,1]", "[1 2]", "\"\\u0000\"", "-0", "1e999", "[]]", "{}}",
                        "truefalse", "[true,false,null]", "  7 ", "{\"a\":1,\"a\":{\"b\":2}}",
                        "{\"\\u0061\":1,\"a\":2}", "[\"\\ud83d\\ude00\\u00e7\\\\\\/\\b\\f\\n\\r\\t\"]"})
    metinler.emplace_back(m);
  for (const std::string& m : metinler) {
    SCOPED_TRACE(m);
    const json ayrik = json::parse(m, nullptr, false);
    JsonAkisi atlayan(m);
    MetinAraligi aralik;
    // `atla` checks a single value, so the rest is left to `bitti`: in "truefalse" the skip can
    // end after "true", and in "[]]" one bracket remains.
    const bool atlandi = atlayan.atla(&aralik) && atlayan.bitti();
    ASSERT_EQ(atlandi, !ayrik.is_discarded());
    JsonAkisi okuyan(m);
    std::optional<json> kurulan = akistan_kur(okuyan);
    const bool okundu = kurulan.has_value() && okuyan.bitti();
    ASSERT_EQ(okundu, !ayrik.is_discarded());
    if (!okundu) continue;
    EXPECT_EQ(*kurulan, ayrik);
    EXPECT_EQ(json::parse(std::string_view(m).substr(aralik.bas, aralik.son - aralik.bas)), ayrik);
  }
}

TEST(JsonAkisi, TellsAValueInCompactFormAndRefusesWhatJsonOkuRefuses) {
  struct Vaka {
    std::string metin;
    bool bosluklu;
  };
  // Blanks around the value or inside a string do not count, as in "a b"; a line break before the
  // closing brace does.
  for (const Vaka& v : std::vector<Vaka>{{"{\"a\":[1,2]}", false}, {" {\"a\":[1,2]} ", false},
                                         {"{\"a\" :1}", true}, {"[1, 2]", true}, {"[\"a b\"]", false},
                                         {"{\"a\":{}\n}", true}}) {
    JsonAkisi a(v.metin);
    // Starts as the opposite of the expected answer, so the test fails if `atla` leaves it
    // unwritten.
    bool bosluklu = !v.bosluklu;
    ASSERT_TRUE(a.atla(nullptr, &bosluklu)) << v.metin;
    EXPECT_EQ(bosluklu, v.bosluklu) << v.metin;
  }
  const auto ic_ice = [](std::size_t n) { return std::string(n, '[') + std::string(n, ']'); };
  // Named strings, because the reader keeps only a view of its text and its constructor for
  // temporary strings is deleted.
  const std::string derin_metin = ic_ice(JSON_TARAMA_DERINLIGI), cok_derin_metin = ic_ice(JSON_TARAMA_DERINLIGI + 1);
  JsonAkisi derin(derin_metin);
  EXPECT_TRUE(derin.atla() && derin.bitti());
  JsonAkisi cok_derin(cok_derin_metin);
  EXPECT_FALSE(cok_derin.atla());
  EXPECT_TRUE(cok_derin.bozuk());
  // The two quotes bring the text to exactly JSON_EN_BUYUK bytes, the longest still read. The
  // blank added below passes the limit without changing the value: the whole text is measured.
  const std::string en_uzun = "\"" + std::string(JSON_EN_BUYUK - 2, 'a') + "\"";
  JsonAkisi uzun(en_uzun);
  EXPECT_TRUE(uzun.atla() && uzun.bitti());
  const std::string bir_fazla = en_uzun + " ";
  JsonAkisi cok_uzun(bir_fazla);
  EXPECT_FALSE(cok_uzun.atla());
}

TEST(JsonAkisi, ReadsIntegersAsTheParsersValueHoldsThem) {
  for (const char* s : {"0", "-0", "7", "-12", "9223372036854775807", "-9223372036854775808", "9223372036854775808",
                        "-9223372036854775809", "18446744073709551615", "18446744073709551616", "1.0", "1e3",
                        "1E+2", "-0.0", "123456789012345678901234567890"}) {
    SCOPED_TRACE(s);
    const json d = json::parse(s);
    std::optional<int64_t> beklenen;
    // Unsigned must be asked first, since `is_number_integer` is true for it as well.
    // 9223372036854775808 is held as unsigned and would turn negative if read as int64_t; here it
    // leaves `beklenen` empty.
    if (d.is_number_unsigned()) {
      if (d.get<uint64_t>() <= uint64_t(INT64_MAX)) beklenen = int64_t(d.get<uint64_t>());
    } else if (d.is_number_integer()) {
      beklenen = d.get<int64_t>();
    }
    // Two empty optionals compare equal, so this also covers the numbers that must be refused,
    // such as 1.0 or 18446744073709551616, which the parser holds as floating point.
    EXPECT_EQ(json_tamsayisi(s), beklenen);
  }
}

}  // namespace
}  // namespace dokvara
