// The page of the change log read in one strict pass against the same page
// read through the parser: for every reply of a table of awkward pages, and
// for thousands of one-byte damages of a page, the strict pass takes exactly
// the replies the parser reads and gives the same records, cursor and
// `daha_var`; the reading limits hold on both roads.
#include "senk/cekme_sayfasi.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "temel/json_oku.h"

namespace dokvara::senk {
namespace {

using nlohmann::json;

std::shared_ptr<const std::string> paylas(const std::string& m) { return std::make_shared<const std::string>(m); }

// The two pages agree; `ayni_metin`: the records' texts are the same bytes
// (else the same JSON values).
void esit_olmali(const Sayfa& a, const Sayfa& b, bool ayni_metin, const std::string& metin) {
  SCOPED_TRACE(metin);
  EXPECT_EQ(a.imlec, b.imlec);
  EXPECT_EQ(a.daha_var, b.daha_var);
  ASSERT_EQ(a.degisiklikler.size(), b.degisiklikler.size());
  for (std::size_t i = 0; i < a.degisiklikler.size(); ++i) {
    SCOPED_TRACE(i);
    const Degisiklik& x = a.degisiklikler[i];
    const Degisiklik& y = b.degisiklikler[i];
    EXPECT_EQ(x.t, y.t);
    EXPECT_EQ(x.id, y.id);
    EXPECT_EQ(x.upsert, y.upsert);
    EXPECT_EQ(x.uuid, y.uuid);
    EXPECT_EQ(x.k, y.k);
    EXPECT_EQ(x.c, y.c);
    if (ayni_metin || x.v_metni.empty() || y.v_metni.empty()) {
      EXPECT_EQ(x.v_metni, y.v_metni);
    } else {
      EXPECT_EQ(json::parse(x.v_metni), json::parse(y.v_metni));
    }
  }
}

TEST(SayfaOkuma, TheStrictPassReadsEachPageAsTheParserDoes) {
  struct Vaka {
    const char* ne;
    std::string metin;
    bool ayni_metin = true;
  };
  const std::vector<Vaka> vakalar = {
      {"an ordinary page",
       R"({"daha_var":true,"degisiklikler":[{"c":4,"i":"U","id":7,"k":"ilk","t":"members",)"
       R"("u":"u1","v":{"first_name":"Ayşe","id":7,"uuid":"u1"}},{"i":"D","id":8,"t":"boats","u":"b8"}],)"
       R"("imlec":2,"imlec_son":9})"},
      {"an empty last page", R"({"degisiklikler":[],"imlec":5})"},
      {"blanks everywhere, a record written with blanks",
       " {\n \"degisiklikler\" : [ { \"t\" : \"a\" , \"i\" : \"U\" , \"u\" : \"x\" , \"v\" : { \"b\" : [ 1 , 2 ] } } ] ,"
       " \"imlec\" : 3 , \"daha_var\" : false }\r\n"},
      {"mistyped and missing fields",
       R"({"degisiklikler":[{"t":5,"id":"7","i":"U","u":9,"v":{"uuid":"vu"},"k":null,"c":1.0},)"
       R"({"i":"U","u":"u2"},{"i":"U","v":{"x":1}},{"i":"U","u":"u3","v":[1,2]},7,"s",null,[],{}],)"
       R"("imlec":"9","daha_var":"true"})"},
      {"integers at and past the edges",
       R"({"degisiklikler":[{"id":9223372036854775807,"c":-9223372036854775808},{"id":9223372036854775808,)"
       R"("c":-9223372036854775809},{"id":-0,"c":1e3},{"id":18446744073709551616,"c":0.5},{"id":-1}],)"
       R"("imlec":9223372036854775807,"daha_var":true})"},
      {"repeated keys: the last one counts",
       R"({"degisiklikler":[{"t":"a"}],"imlec":1,"imlec":"x","daha_var":true,"daha_var":false,)"
       R"("degisiklikler":[{"u":"a","u":"b","i":"D","i":"U","v":1,"v":{"z":2},"k":"web","k":5,"c":3,"c":4}]})"},
      {"a repeated uuid in v", R"({"degisiklikler":[{"i":"U","v":{"uuid":"a","uuid":"b"}},)"
                               R"({"i":"U","v":{"uuid":"a","uuid":3}}],"imlec":2})"},
      {"escapes in keys and values",
       R"({"d\u0065gisiklikler":[{"\u0074":"m\u00fc\"x","\u0069":"\u0055","u":"\ud83d\ude00\n","k":"\/",)"
       R"("v":{"a":"\u00e7","uuid":"no"}},{"i":"U","v":{"uu\u0069d":"\\x"}}],"\u0069mlec":4})",
       false},
      {"an upsert without v", R"({"degisiklikler":[{"i":"U","u":"x"}],"imlec":1})"},
      {"other fields of the reply", R"({"x":{"degisiklikler":1},"degisiklikler":[{"i":"U","u":"a","v":"s"}],"y":[{}]})"},
  };
  for (const Vaka& v : vakalar) {
    SCOPED_TRACE(v.ne);
    std::optional<Sayfa> tara = sayfa_tara(paylas(v.metin), 40);
    std::optional<Sayfa> agac = sayfa_agactan_oku(paylas(v.metin), 40);
    ASSERT_TRUE(tara.has_value());
    ASSERT_TRUE(agac.has_value());
    esit_olmali(*tara, *agac, v.ayni_metin, v.metin);
  }

  // A few figures read by hand, so that both roads cannot be wrong together.
  std::optional<Sayfa> s = sayfa_oku(vakalar[3].metin, 40);
  ASSERT_TRUE(s.has_value());
  EXPECT_EQ(s->imlec, 40);
  EXPECT_FALSE(s->daha_var);
  const Degisiklik& d = s->degisiklikler[0];
  EXPECT_EQ(d.t, "");
  EXPECT_EQ(d.id, 0);
  EXPECT_EQ(d.uuid, "vu");
  EXPECT_EQ(d.v_metni, R"({"uuid":"vu"})");
  EXPECT_EQ(d.k, "web");
  EXPECT_EQ(d.c, std::nullopt);
  EXPECT_EQ(s->degisiklikler[1].v_metni, "null");
  EXPECT_FALSE(s->degisiklikler[2].uuid.has_value());
  EXPECT_FALSE(s->degisiklikler[4].upsert);
  s = sayfa_oku(vakalar[2].metin, 0);
  ASSERT_TRUE(s.has_value());
  EXPECT_EQ(s->degisiklikler[0].v_metni, R"({"b":[1,2]})");
  s = sayfa_oku(vakalar[7].metin, 0);
  ASSERT_TRUE(s.has_value());
  EXPECT_EQ(s->imlec, 4);
  EXPECT_EQ(s->degisiklikler[0].t, "mü\"x");
  EXPECT_TRUE(s->degisiklikler[0].upsert);
  EXPECT_EQ(s->degisiklikler[0].uuid, "😀\n");
  EXPECT_EQ(s->degisiklikler[0].k, "/");
  EXPECT_EQ(s->degisiklikler[1].uuid, "\\x");
  s = sayfa_oku(vakalar[5].metin, 0);
  ASSERT_TRUE(s.has_value());
  EXPECT_EQ(s->imlec, 0);
  ASSERT_EQ(s->degisiklikler.size(), 1u);
  EXPECT_EQ(s->degisiklikler[0].uuid, "b");
  EXPECT_EQ(s->degisiklikler[0].v_metni, R"({"z":2})");
  EXPECT_EQ(s->degisiklikler[0].k, "web");
  EXPECT_EQ(s->degisiklikler[0].c, 4);
}

TEST(SayfaOkuma, NoPageWhereTheParserReadsNone) {
  const std::vector<std::string> metinler = {
      "", "null", "[]", "{}", R"({"degisiklikler":{}})", R"({"degisiklikler":[],"degisiklikler":null})",
      R"({"degisiklikler":[}")", R"({"degisiklikler":[],})", R"({"degisiklikler":[]} x)", "<html>Hata</html>",
      R"({"degisiklikler":[{"v":"\ud800"}]})", "{\"degisiklikler\":[{\"t\":\"\xC3\"}]}",
      R"({"degisiklikler":[{"v":01}]})"};
  for (const std::string& m : metinler) {
    EXPECT_FALSE(sayfa_tara(paylas(m), 0).has_value()) << m;
    EXPECT_FALSE(sayfa_oku(m, 0).has_value()) << m;
  }
  // A byte order mark: the parser reads past it, and so the page is read.
  EXPECT_TRUE(sayfa_oku("\xEF\xBB\xBF{\"degisiklikler\":[]}", 0).has_value());
}

TEST(SayfaOkuma, TheReadingLimitsHoldOnBothRoads) {
  const auto ic_ice = [](std::size_t derinlik) {
    // The reply and its list are two levels, the record a third.
    std::string v;
    for (std::size_t i = 3; i < derinlik; ++i) v += "[";
    for (std::size_t i = 3; i < derinlik; ++i) v += "]";
    return R"({"degisiklikler":[{"i":"U","u":"a","v":)" + v + "}]}";
  };
  EXPECT_TRUE(sayfa_tara(paylas(ic_ice(JSON_EN_DERIN)), 0).has_value());
  EXPECT_FALSE(sayfa_tara(paylas(ic_ice(JSON_EN_DERIN + 1)), 0).has_value());
  EXPECT_FALSE(sayfa_oku(ic_ice(JSON_EN_DERIN + 1), 0).has_value());

  // The longest reply read, then one byte more.
  const std::string bas = R"({"degisiklikler":[],"x":")";
  const std::string en_uzun = bas + std::string(JSON_EN_BUYUK - bas.size() - 2, 'a') + "\"}";
  ASSERT_EQ(en_uzun.size(), JSON_EN_BUYUK);
  EXPECT_TRUE(sayfa_oku(en_uzun, 0).has_value());
  EXPECT_FALSE(sayfa_oku(en_uzun + " ", 0).has_value());
}

// Every one-byte damage of a page (a byte put in, taken out or replaced by
// one that matters to JSON): the strict pass takes the text exactly when the
// parser reads a page from it, and reads the same page.
TEST(SayfaOkuma, EveryDamageOfAPageIsReadAsTheParserReadsIt) {
  const std::string ornek =
      R"({"daha_var":true,"degisiklikler":[{"c":4,"i":"U","id":7,"k":"ilk","t":"members","u":"u1",)"
      R"("v":{"a":[1,-2.5e3,true,null],"n":"\u00e7\"","uuid":"u1"}},{"i":"D","id":8,"u":"b8"},0],"imlec":12})";
  const std::string baytlar = std::string("{}[]\":,\\ \n0-1.eE+tfnu\x01") + "\xC3\xA7\xFF";
  int alinan = 0;
  for (std::size_t konum = 0; konum <= ornek.size(); ++konum) {
    std::vector<std::string> hasarlar;
    if (konum < ornek.size()) hasarlar.push_back(ornek.substr(0, konum) + ornek.substr(konum + 1));
    for (char c : baytlar) {
      hasarlar.push_back(ornek.substr(0, konum) + c + ornek.substr(konum));
      if (konum < ornek.size()) hasarlar.push_back(ornek.substr(0, konum) + c + ornek.substr(konum + 1));
    }
    for (const std::string& h : hasarlar) {
      std::optional<Sayfa> tara = sayfa_tara(paylas(h), 3);
      std::optional<Sayfa> agac = sayfa_agactan_oku(paylas(h), 3);
      ASSERT_EQ(tara.has_value(), agac.has_value()) << h;
      if (!tara) continue;
      ++alinan;
      esit_olmali(*tara, *agac, false, h);
      if (::testing::Test::HasFailure()) return;
    }
  }
  // Many damages leave a page (inside strings, digits for digits).
  EXPECT_GT(alinan, 500);
}

}  // namespace
}  // namespace dokvara::senk
