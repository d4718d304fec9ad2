/*
 * Pins down which argument values are accepted and how refusals read. One table of cases runs
 * through denetle, each row pairing a JSON call with an argument definition and an expected
 * outcome; a separate test then uses the typed readers on one call, to show that values come back
 * with their types. Where a reason ends in the wanted kind, only the text before those words is
 * compared, so rewording the wanted kind does not break a row.
 */
#include "lib/arguman.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace dokvara {
namespace {

using nlohmann::json;
using Tur = ArgumanTuru;

// Table rows that name this shape store a span over it, so the array has to outlive them; at
// namespace scope it does.
constexpr AlanTanimi DOSYA[] = {{"ad", Tur::Metin}, {"mime", Tur::Metin}, {"b64", Tur::Metin}};

// The text up to and including "expected ": what the bridge fixes of the
// invalid-type reason, with the found kind in our own words.
std::string tur_hatasi_basi(std::string_view komut, std::string_view arguman, std::string_view bulunan) {
  // For kaydet, tablo and number 7 the reason part is: invalid type: number 7, expected. The space
  // after the last word is part of the compared text.
  return arguman_hatasi(komut, arguman, "invalid type: " + std::string(bulunan) + ", expected ");
}

// Compares with a literal, since the rows below that build their expected text with arguman_hatasi
// would follow a change in its wording unnoticed.
TEST(ArgumanHatasi, ParcalariSabitSirada) {
  EXPECT_EQ(arguman_hatasi("kaydet", "tablo", "command kaydet missing required key tablo"),
            "invalid args `tablo` for command `kaydet`: command kaydet missing required key tablo");
}

// One row of the table. The last two members have defaults, so a row that stops after tanim
// expects acceptance.
struct Vaka {
  const char* aciklama;
  const char* komut;
  json argumanlar;
  ArgumanTanimi tanim;
  // Nothing: accepted. Otherwise the whole error text, or its beginning when
  // `bas` is set.
  std::optional<std::string> hata = std::nullopt;
  bool bas = false;
};

// Found by gtest through the namespace of Vaka, so a failing case prints its description and JSON
// instead of raw bytes.
void PrintTo(const Vaka& v, std::ostream* os) { *os << v.aciklama << ": " << v.argumanlar.dump(); }

class ArgumanDenetimi : public testing::TestWithParam<Vaka> {};

TEST_P(ArgumanDenetimi, KabulYaDaHataMetni) {
  const Vaka& v = GetParam();
  auto sonuc = Argumanlar(v.komut, v.argumanlar).denetle(v.tanim);
  if (!v.hata) {
    // The streamed error is evaluated only when the expectation fails, that is, when there is an
    // error to read.
    EXPECT_TRUE(sonuc.has_value()) << sonuc.error();
    return;
  }
  // ASSERT, not EXPECT: the lines after it read error(), which needs a failed result.
  ASSERT_FALSE(sonuc.has_value());
  if (v.bas)
    EXPECT_TRUE(sonuc.error().starts_with(*v.hata)) << sonuc.error();
  else
    EXPECT_EQ(sonuc.error(), *v.hata);
}

// Shared by two rows, an empty object and a JSON null in place of the arguments, because both must
// read as the key being absent.
const std::string KAYDET_TABLO_EKSIK =
    "invalid args `tablo` for command `kaydet`: command kaydet missing required key tablo";

// The length limit is tested from both sides: DIZI_EN_UZUN names pass and 1001 objects are
// refused. The 1000 in the expected texts is a literal, so a changed limit must be changed here
// too. 9223372036854775808 is 2 to the power 63, one above the signed maximum; parsed from text,
// it is held as unsigned and so reaches the range test. Cases are named by position, v0, v1 and
// on, because gtest names cannot hold the spaces of the descriptions; inserting a row renumbers
// those after it.
INSTANTIATE_TEST_SUITE_P(
    Tablo, ArgumanDenetimi,
    testing::Values(
        Vaka{"eksik zorunlu", "kaydet", json::object(), {"tablo", Tur::Metin}, KAYDET_TABLO_EKSIK},
        Vaka{"nesne olmayan argumanlar", "kaydet", json(), {"tablo", Tur::Metin}, KAYDET_TABLO_EKSIK},
        Vaka{"zorunluda null", "kaydet", {{"tablo", nullptr}}, {"tablo", Tur::Metin},
             tur_hatasi_basi("kaydet", "tablo", "null"), true},
        Vaka{"metin yerine sayi", "kaydet", {{"tablo", 7}}, {"tablo", Tur::Metin},
             tur_hatasi_basi("kaydet", "tablo", "number 7"), true},
        Vaka{"fazla anahtar yok sayilir", "kaydet", {{"tablo", "members"}, {"fazla", 1}},
             {"tablo", Tur::Metin}},
        Vaka{"secimli yok", "kaydet", json::object(), {"uuid", Tur::Metin, true}},
        Vaka{"secimli null", "kaydet", {{"uuid", nullptr}}, {"uuid", Tur::Metin, true}},
        Vaka{"secimli yanlis tur", "kaydet", {{"uuid", false}}, {"uuid", Tur::Metin, true},
             tur_hatasi_basi("kaydet", "uuid", "boolean false"), true},
        Vaka{"tamsayi", "cakisma_coz", {{"id", 3}}, {"id", Tur::Tamsayi}},
        Vaka{"negatif tamsayi", "cakisma_coz", {{"id", -3}}, {"id", Tur::Tamsayi}},
        Vaka{"kesirli", "cakisma_coz", {{"id", 3.5}}, {"id", Tur::Tamsayi},
             tur_hatasi_basi("cakisma_coz", "id", "number 3.5"), true},
        Vaka{"kesirsiz ondalik", "cakisma_coz", json::parse(R"({"id": 3.0})"), {"id", Tur::Tamsayi},
             tur_hatasi_basi("cakisma_coz", "id", "number 3.0"), true},
        Vaka{"64 bite sigmayan", "cakisma_coz", json::parse(R"({"id": 9223372036854775808})"),
             {"id", Tur::Tamsayi}, tur_hatasi_basi("cakisma_coz", "id", "number 9223372036854775808"), true},
        Vaka{"metin icinde sayi", "cakisma_coz", {{"id", "3"}}, {"id", Tur::Tamsayi},
             tur_hatasi_basi("cakisma_coz", "id", "string"), true},
        Vaka{"bos nesne", "dosya_yukle", {{"alanlar", json::object()}}, {"alanlar", Tur::Nesne}},
        Vaka{"nesnede null", "dosya_yukle", {{"alanlar", nullptr}}, {"alanlar", Tur::Nesne},
             tur_hatasi_basi("dosya_yukle", "alanlar", "null"), true},
        Vaka{"nesne yerine dizi", "dosya_yukle", {{"alanlar", json::array()}}, {"alanlar", Tur::Nesne},
             tur_hatasi_basi("dosya_yukle", "alanlar", "array"), true},
        Vaka{"mantiksal", "komut", {{"bekle", true}}, {"bekle", Tur::Mantiksal}},
        Vaka{"mantiksal yerine metin", "komut", {{"bekle", "true"}}, {"bekle", Tur::Mantiksal},
             tur_hatasi_basi("komut", "bekle", "string"), true},
        Vaka{"metin dizisi", "tablolar", {{"adlar", {"members", "boats"}}}, {"adlar", Tur::MetinDizisi}},
        Vaka{"bos metin dizisi", "tablolar", {{"adlar", json::array()}}, {"adlar", Tur::MetinDizisi}},
        Vaka{"metin dizisinde sayi", "tablolar", {{"adlar", {"members", 1}}}, {"adlar", Tur::MetinDizisi},
             tur_hatasi_basi("tablolar", "adlar", "number 1"), true},
        Vaka{"en uzun dizi", "tablolar", {{"adlar", json(std::vector<std::string>(DIZI_EN_UZUN, "members"))}},
             {"adlar", Tur::MetinDizisi}},
        Vaka{"yuz bin ad", "tablolar", {{"adlar", json(std::vector<std::string>(100000, "members"))}},
             {"adlar", Tur::MetinDizisi},
             arguman_hatasi("tablolar", "adlar", "invalid length 100000, expected at most 1000 elements")},
        Vaka{"uzun nesne dizisi", "kamera_hucreler", {{"hucreler", json(std::vector<json>(DIZI_EN_UZUN + 1, json::object()))}},
             {"hucreler", Tur::NesneDizisi},
             arguman_hatasi("kamera_hucreler", "hucreler", "invalid length 1001, expected at most 1000 elements")},
        Vaka{"dizi yerine metin", "tablolar", {{"adlar", "members"}}, {"adlar", Tur::MetinDizisi},
             tur_hatasi_basi("tablolar", "adlar", "string"), true},
        Vaka{"tamsayi dizisinde kesir", "kamera_kayit_zaman", {{"idler", {1, 2.5}}},
             {"idler", Tur::TamsayiDizisi}, tur_hatasi_basi("kamera_kayit_zaman", "idler", "number 2.5"),
             true},
        Vaka{"sekle uyan nesneler, fazla alan yok sayilir", "yediemin_kaydet",
             {{"dosyalar", {{{"ad", "a.pdf"}, {"mime", "application/pdf"}, {"b64", "QQ=="}, {"x", 1}}}}},
             {"dosyalar", Tur::NesneDizisi, false, DOSYA}},
        Vaka{"sekilde eksik alan", "yediemin_kaydet",
             {{"dosyalar", {{{"ad", "a.pdf"}, {"mime", "application/pdf"}}}}},
             {"dosyalar", Tur::NesneDizisi, false, DOSYA},
             arguman_hatasi("yediemin_kaydet", "dosyalar", "missing required key b64")},
        Vaka{"sekilde null alan", "yediemin_kaydet",
             {{"dosyalar", {{{"ad", nullptr}, {"mime", "m"}, {"b64", ""}}}}},
             {"dosyalar", Tur::NesneDizisi, false, DOSYA},
             tur_hatasi_basi("yediemin_kaydet", "dosyalar", "null"), true},
        Vaka{"nesne dizisinde nesne olmayan", "kamera_hucreler", {{"hucreler", {1}}},
             {"hucreler", Tur::NesneDizisi}, tur_hatasi_basi("kamera_hucreler", "hucreler", "number 1"),
             true},
        Vaka{"secimli nesne null", "panel_ayar_kaydet", {{"logo", nullptr}},
             {"logo", Tur::Nesne, true, DOSYA}},
        Vaka{"secimli nesne sekle uymaz", "panel_ayar_kaydet", {{"logo", json::object()}},
             {"logo", Tur::Nesne, true, DOSYA},
             arguman_hatasi("panel_ayar_kaydet", "logo", "missing required key ad")},
        Vaka{"herhangi deger", "panel_ayar_kaydet", {{"veri", {1, "iki"}}}, {"veri", Tur::Herhangi}},
        Vaka{"herhangi ama zorunlu: null", "panel_ayar_kaydet", {{"veri", nullptr}}, {"veri", Tur::Herhangi},
             tur_hatasi_basi("panel_ayar_kaydet", "veri", "null"), true}),
    [](const testing::TestParamInfo<Vaka>& i) { return "v" + std::to_string(i.index); });

TEST(ArgumanOkuma, DegerlerTuruyleGelir) {
  // uuid is present but null and logo is left out, which gives the two ways an optional argument
  // can have no value.
  json a = {{"tablo", "members"},
            {"uuid", nullptr},
            {"id", 3},
            {"bekle", true},
            {"alanlar", {{"ad", "Deniz"}, {"no", 4}}},
            {"adlar", {"members", "boats"}},
            {"idler", {5, -1}},
            {"dosyalar", {{{"ad", "a"}, {"mime", "m"}, {"b64", "QQ=="}}}},
            {"veri", {{"x", 1}}}};
  // The reader keeps a reference to a, so a has to stay alive and unchanged through the test.
  Argumanlar r("deneme", a);
  EXPECT_EQ(r.metin("tablo").value(), "members");
  EXPECT_EQ(r.secimli_metin("uuid").value(), std::nullopt);
  EXPECT_EQ(r.secimli_metin("tablo").value(), "members");
  EXPECT_EQ(r.tamsayi("id").value(), 3);
  EXPECT_TRUE(r.mantiksal("bekle").value());
  // Without a shape, the fields may be of mixed kinds and both come back.
  JsonNesnesi alanlar = r.nesne("alanlar").value();
  EXPECT_EQ(alanlar.size(), 2u);
  EXPECT_EQ(alanlar.at("ad"), "Deniz");
  EXPECT_EQ(r.metin_dizisi("adlar").value(), (std::vector<std::string>{"members", "boats"}));
  EXPECT_EQ(r.tamsayi_dizisi("idler").value(), (std::vector<int64_t>{5, -1}));
  auto dosyalar = r.nesne_dizisi("dosyalar", DOSYA).value();
  ASSERT_EQ(dosyalar.size(), 1u);
  EXPECT_EQ(dosyalar[0].at("b64"), "QQ==");
  EXPECT_EQ(r.herhangi("veri").value(), json({{"x", 1}}));
  // The shape is not applied when the key is absent; an empty object under logo would be refused
  // for its missing ad.
  EXPECT_EQ(r.secimli_nesne("logo", DOSYA).value(), std::nullopt);

  // A reader refuses what its kind does not allow, with the argument's name.
  auto yanlis = r.metin("id");
  // id holds 3, which tamsayi accepted above, so the refusal comes from the kind asked for and not
  // from a missing value.
  ASSERT_FALSE(yanlis.has_value());
  EXPECT_TRUE(yanlis.error().starts_with("invalid args `id` for command `deneme`: invalid type: "));
  EXPECT_EQ(r.tamsayi("yok").error(),
            "invalid args `yok` for command `deneme`: command deneme missing required key yok");
}

}  // namespace
}  // namespace dokvara
