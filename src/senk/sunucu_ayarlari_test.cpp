// The settings refresh against the fake marina: what each reply field
// becomes, the marina merge, and what a failure leaves behind.
#include "senk/sunucu_ayarlari.h"

#include <gtest/gtest.h>

#include "senk/senk_test_ortak.h"

namespace dokvara::senk {
namespace {

using deneme::SabitSaat;
using deneme::SenkOrtami;
using nlohmann::json;
using test::SahteYanit;

// Runs the settings refresh against queued replies and reads the result back from the settings
// table. A test stores the old values it cares about, queues a reply for the settings path, calls
// the refresh and compares the stored texts. The clock is fixed, so even the time stamp has a
// known value. Because the refresh has no transaction around its writes, the last test also checks
// which settings have changed after it breaks off halfway.
constexpr const char* AYAR_YOLU = "/api/sync/ayarlar";
// Stored as whole Unix seconds, so a finished refresh leaves `ayar_zamani` as "1778000000".
const Zaman SIMDI = Zaman(std::chrono::seconds(1778000000));

class SunucuAyarlariTest : public ::testing::Test {
 protected:
  // Builds the context anew for each call, so it carries the `veri_kusagi` that is current at that
  // moment.
  SenkSonuc<void> al() {
    SenkBaglami s = o_.baglam();
    return ayarlari_al(s);
  }
  // Reads the six keys the refresh writes. A key with no row stays in the map as an empty
  // optional, so comparing whole maps also notices a setting that was never written.
  std::map<std::string, std::optional<std::string>> ayarlar() {
    std::map<std::string, std::optional<std::string>> m;
    for (const char* k : {"marina", "ayarlar", "moduller_kapali", "silebilir", "yazilir", "ayar_zamani"})
      m[k] = o_.ayar_oku(k);
    return m;
  }

  // The order of these members matters. The environment stores its own `ayar_zamani` before the
  // fixed clock is in place, so the fixed time found later can only come from a refresh.
  // `degisim_` is given `saat_`, which therefore has to be built before it and destroyed after it.
  SenkOrtami o_;
  SabitSaat saat_{SIMDI};
  SaatDegisimi degisim_{saat_};
};

TEST_F(SunucuAyarlariTest, StoresEachFieldAndSetsTheMarinaFieldsOverTheStoredOnes) {
  // Covers each way a field can go: `kisa_ad` is replaced, `il` is new and gets added, `kod` and
  // `tam_ad` are not in the reply and stay.
  o_.ayar("marina", R"({"kisa_ad":"Eski","kod":"4821","tam_ad":"Yakamoz Marina"})");
  struct Durum {
    json silebilir;
    const char* beklenen;
  };
  // Only the JSON value true allows deleting; the number 1 and the string "true" do not. True
  // comes first so that the next row has to turn a stored "1" back into "0", and the last row
  // leaves the "0" the map below expects.
  for (const Durum& d : {Durum{true, "1"}, Durum{1, "0"}, Durum{"true", "0"}, Durum{false, "0"}}) {
    o_.marina->yanit_sirala(AYAR_YOLU, SahteYanit::json_ile(200, {{"marina", {{"kisa_ad", "Yeni"}, {"il", "Muğla"}}},
                                                                 {"ayarlar", {{"b", 1}, {"a", 2}}},
                                                                 {"moduller_kapali", {"kamera"}},
                                                                 {"silebilir", d.silebilir},
                                                                 {"yazilir", {{"members", {"phone"}}}}}));
    ASSERT_TRUE(al().has_value());
    EXPECT_EQ(o_.ayar_oku("silebilir"), d.beklenen) << d.silebilir;
  }
  EXPECT_EQ(ayarlar(), (std::map<std::string, std::optional<std::string>>{
                           {"marina", R"({"il":"Muğla","kisa_ad":"Yeni","kod":"4821","tam_ad":"Yakamoz Marina"})"},
                           {"ayarlar", R"({"a":2,"b":1})"},
                           {"moduller_kapali", R"(["kamera"])"},
                           {"silebilir", "0"},
                           {"yazilir", R"({"members":["phone"]})"},
                           {"ayar_zamani", "1778000000"}}));
}

TEST_F(SunucuAyarlariTest, AReplyThatIsNoObjectKeepsTheMarinaAndClearsTheRest) {
  // The space after the colon is a marker. Writing the object out again would give compact JSON
  // without it, so finding it afterwards shows that the stored text was kept as it was.
  o_.ayar("marina", R"({"kod": "4821"})");
  // An empty body with status 200 is a success whose value is JSON null, so the refresh goes on to
  // its writes instead of returning an error.
  o_.marina->yanit_sirala(AYAR_YOLU, SahteYanit::ham(200, ""));
  ASSERT_TRUE(al().has_value());
  EXPECT_EQ(ayarlar(), (std::map<std::string, std::optional<std::string>>{{"marina", R"({"kod": "4821"})"},
                                                                          {"ayarlar", "null"},
                                                                          {"moduller_kapali", "null"},
                                                                          {"silebilir", "0"},
                                                                          {"yazilir", "null"},
                                                                          {"ayar_zamani", "1778000000"}}));
  // No stored marina, and a reply whose marina is not an object.
  o_.vt.sql("DELETE FROM ayar WHERE k = 'marina'");
  o_.marina->yanit_sirala(AYAR_YOLU, SahteYanit::json_ile(200, {{"marina", "Yakamoz"}}));
  ASSERT_TRUE(al().has_value());
  // With nothing stored there is no object to merge into, so the text "null" is written and not
  // the reply's string.
  EXPECT_EQ(o_.ayar_oku("marina"), "null");
}

TEST_F(SunucuAyarlariTest, AFailedRequestWritesNothingAndAFailedWriteStopsTheRest) {
  // Neither "5" nor "eski" is something a refresh could write here, so finding them later proves
  // that the setting was not touched.
  o_.ayar("ayar_zamani", "5");
  o_.ayar("yazilir", "eski");
  o_.marina->yanit_sirala(AYAR_YOLU, SahteYanit::json_ile(500, {{"hata", "Bakımda."}}));
  auto r = al();
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(senk_hata_metni(r.error()), "Bakımda.");
  EXPECT_EQ(o_.ayar_oku("ayar_zamani"), "5");
  // The environment does not store `ayarlar` itself, so a row here could only come from the
  // refresh.
  EXPECT_FALSE(o_.ayar_oku("ayarlar").has_value());

  // The fourth write fails: the three before it stand, the two after it keep
  // their old values.
  o_.vt.sql(
      "CREATE TRIGGER bozuk_ekle BEFORE INSERT ON ayar WHEN NEW.k = 'silebilir' "
      "BEGIN SELECT RAISE(ABORT, 'yazılamadı'); END;");
  // No reply is queued this time; the fake marina's own answer serves, and the request has to
  // succeed for the writes to be reached.
  r = al();
  ASSERT_FALSE(r.has_value());
  // VT_TRY turns the store's error text into a Red, so the trigger's message arrives unchanged as
  // the user's text.
  EXPECT_EQ(senk_hata_metni(r.error()), "yazılamadı");
  EXPECT_TRUE(o_.ayar_oku("ayarlar").has_value());
  EXPECT_TRUE(o_.ayar_oku("moduller_kapali").has_value());
  EXPECT_FALSE(o_.ayar_oku("silebilir").has_value());
  EXPECT_EQ(o_.ayar_oku("yazilir"), "eski");
  EXPECT_EQ(o_.ayar_oku("ayar_zamani"), "5");
}

}  // namespace
}  // namespace dokvara::senk
