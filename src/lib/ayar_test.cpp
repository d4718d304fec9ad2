/*
 * Runs the settings helpers against a real database in a temporary folder, and the JSON text
 * helpers on plain values. The fixture opens a new database before each of its tests and deletes
 * it afterwards, so one test may even drop the table without harming the next. Values go in
 * through ayar_yaz or raw SQL and come back through ayar_oku and ayar_json, which keeps an absent
 * value, an empty one and a failed read apart.
 */
#include "lib/ayar.h"

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lib/veritabani.h"
#include "platform/sahte/sahte_koruyucu.h"

namespace dokvara {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class AyarTest : public ::testing::Test {
 protected:
  // mkdtemp overwrites the X's in place, so the template has to be a writable string. If the
  // ASSERT fails, the test body is skipped but TearDown still runs.
  void SetUp() override {
    std::string sablon = (fs::temp_directory_path() / "ayar_test.XXXXXX").string();
    klasor_ = ::mkdtemp(sablon.data());
    auto b = veritabani_baglan(klasor_, koruyucu_);
    ASSERT_TRUE(b.has_value()) << b.error();
    b_.emplace(std::move(*b));
  }
  void TearDown() override {
    // The connection is destroyed before its folder is deleted. Resetting is harmless when SetUp
    // never filled b_.
    b_.reset();
    fs::remove_all(klasor_);
  }
  vt::Baglanti& b() { return *b_; }

  fs::path klasor_;
  platform::SahteKoruyucu koruyucu_;
  std::optional<vt::Baglanti> b_;
};

TEST_F(AyarTest, YazilanOkunurVeIkinciYazimDegistirir) {
  EXPECT_EQ(ayar_oku(b(), "base"), std::nullopt);
  EXPECT_EQ(ayar_json(b(), "base"), json());

  ASSERT_TRUE(ayar_yaz(b(), "base", "https://a.example").has_value());
  ASSERT_TRUE(ayar_yaz(b(), "base", "https://b.example").has_value());
  EXPECT_EQ(ayar_oku(b(), "base"), "https://b.example");
  // The row count shows that the second write replaced the first; reading the value alone could
  // miss a duplicate row.
  EXPECT_EQ(b().tek_tamsayi("SELECT count(*) FROM ayar WHERE k = 'base'").value(), 1);

  // An empty value is a value; only NULL and a missing row are nothing.
  ASSERT_TRUE(ayar_yaz(b(), "web", "").has_value());
  EXPECT_EQ(ayar_oku(b(), "web"), "");
  ASSERT_TRUE(b().toplu("INSERT INTO ayar VALUES ('bos', NULL)").has_value());
  EXPECT_EQ(ayar_oku(b(), "bos"), std::nullopt);
}

TEST_F(AyarTest, AyarJsonDegeriCozerYaDaNullVerir) {
  const std::vector<std::pair<std::string, json>> durumlar = {
      {"1", json(1)},
      {"\"1\"", json("1")},
      {"{\"b\":[true],\"a\":null}", json{{"a", nullptr}, {"b", {true}}}},
      {"1 abc", json()},
      {"abc", json()},
      {"", json()},
  };
  for (const auto& [metin, beklenen] : durumlar) {
    SCOPED_TRACE(metin);
    // Every case reuses one key, so each write also has to replace the previous text. "1 abc" must
    // give null although it begins with a valid number.
    ASSERT_TRUE(ayar_yaz(b(), "marina", metin).has_value());
    EXPECT_EQ(ayar_json(b(), "marina"), beklenen);
  }
}

// A failing read is the database's text, never "not set": taken for
// absence, a missing token would look like a computer that is not enrolled.
TEST_F(AyarTest, VeritabaniHatasiOkumadaDaYazmadaDaMetindir) {
  // The write succeeds first, so the errors below can only come from the dropped table.
  ASSERT_TRUE(ayar_yaz(b(), "imlec", "5").has_value());
  ASSERT_TRUE(b().toplu("DROP TABLE ayar").has_value());
  auto oku = ayar_oku(b(), "imlec");
  ASSERT_FALSE(oku.has_value());
  EXPECT_EQ(oku.error(), "no such table: ayar");
  auto j = ayar_json(b(), "imlec");
  ASSERT_FALSE(j.has_value());
  EXPECT_EQ(j.error(), "no such table: ayar");
  auto r = ayar_yaz(b(), "imlec", "6");
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error(), "no such table: ayar");
}

TEST(MetinAl, AlanlarinMetinHali) {
  // The number 18446744073709551615 is the largest unsigned 64-bit value: it would turn into -1 as
  // a signed integer and lose digits as a double. The no-break and ideographic spaces show that
  // trimming covers Unicode white space, while the space inside "abc d" stays.
  const json nesne = {
      {"bosluklu", " abc "},
      {"unicode_bosluk", "\u00a0\tabc d\u3000\n"},
      {"yalniz_bosluk", "  \t"},
      {"bos", ""},
      {"tamsayi", 12},
      {"eksi", -7},
      {"buyuk", 18446744073709551615ull},
      {"ondalik", 2.5},
      {"dogru", true},
      {"yanlis", false},
      {"null", nullptr},
      {"liste", json::array({"a"})},
      {"nesne", json::object({{"a", "b"}})},
  };
  const std::vector<std::pair<std::string, std::optional<std::string>>> durumlar = {
      {"bosluklu", "abc"},
      {"unicode_bosluk", "abc d"},
      {"yalniz_bosluk", std::nullopt},
      {"bos", std::nullopt},
      {"tamsayi", "12"},
      {"eksi", "-7"},
      {"buyuk", "18446744073709551615"},
      {"ondalik", "2.5"},
      {"dogru", std::nullopt},
      {"yanlis", std::nullopt},
      {"null", std::nullopt},
      {"liste", std::nullopt},
      {"nesne", std::nullopt},
      {"olmayan", std::nullopt},
  };
  for (const auto& [alan, beklenen] : durumlar) EXPECT_EQ(metin_al(nesne, alan), beklenen) << alan;
  // A value that is not an object has no fields: "0" is not taken as an array index, and nothing
  // is thrown.
  EXPECT_EQ(metin_al(json::array({"abc"}), "0"), std::nullopt);
  EXPECT_EQ(metin_al(json("abc"), "abc"), std::nullopt);
}

TEST(JsonMetni, CozmeVeYazma) {
  EXPECT_EQ(json_metni_coz(std::nullopt), std::nullopt);
  EXPECT_EQ(json_metni_coz(std::string("[1")), std::nullopt);
  // The text "null" is valid JSON, so the result holds a JSON null and differs from nothing.
  EXPECT_EQ(json_metni_coz(std::string("null")), std::optional<json>(json()));
  EXPECT_EQ(json_metni_coz(std::string("{\"a\":1}")), std::optional<json>(json{{"a", 1}}));

  // Compact, keys sorted, and invalid UTF-8 replaced rather than thrown.
  EXPECT_EQ(json_yaz(json{{"b", {1, nullptr}}, {"a", "ş"}}), "{\"a\":\"ş\",\"b\":[1,null]}");
  // The literals are split because b is a hex digit and would be read as part of the escape before
  // it. The expected three bytes are U+FFFD in UTF-8.
  EXPECT_EQ(json_yaz(json("a\xff" "b")), "\"a\xef\xbf\xbd" "b\"");
  EXPECT_EQ(json_oku("{\"a\":"), std::nullopt);
}

}  // namespace
}  // namespace dokvara
