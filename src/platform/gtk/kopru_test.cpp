/*
 * Pins down the display-free rules of the page bridge through plain function calls: which message
 * texts are accepted and how they are sorted into kinds, how replies and refusals are worded,
 * which addresses may be navigated to, and how the token enters the injected script. Most tests
 * feed literal texts and compare the whole result, so a changed reply text fails here. No state is
 * shared between tests.
 */
#include "platform/gtk/kopru.h"

#include <set>
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

namespace dokvara::platform {
namespace {

using nlohmann::json;

// The refused near-misses in the table below differ from this by the case of the last letter or by
// its absence.
constexpr const char* JETON = "0123abcd";

TEST(KopruMesaji, OnlyWellFormedMessagesWithTheTokenAreTaken) {
  struct Durum {
    const char* metin;
    bool alinir;
  } durumlar[] = {
      {R"({"t":"0123abcd","ad":"durum","arg":{}})", true},
      {R"({"t":"0123abcd","ad":"durum"})", true},
      {R"({"t":"0123abcd","pencere":"kucult"})", true},
      {R"({"ad":"durum","arg":{}})", false},                 // no token (a frame)
      {R"({"t":"0123abcD","ad":"durum"})", false},           // another token
      {R"({"t":"0123abc","ad":"durum"})", false},            // a prefix of it
      {R"({"t":["0123abcd"],"ad":"durum"})", false},
      {R"({"t":"0123abcd","ad":7})", false},
      {R"({"t":"0123abcd"})", false},
      {R"({"t":"0123abcd","pencere":true})", false},
      {R"({"t":"0123abcd","guncelleme":"denetle"})", true},
      {R"({"t":"0123abcd","surec":"yeniden_baslat"})", true},
      {R"({"t":"0123abcd","guncelleme":null,"ad":"durum"})", false},  // never falls back to a command
      {R"({"t":"0123abcd","surec":["yeniden_baslat"]})", false},
      {R"({"guncelleme":"kur","arg":{"surum":"1.0.11"}})", false},
      {R"(["0123abcd","durum"])", false},
      {R"("0123abcd")", false},
      {"not json", false},
      {"", false},
  };
  for (const auto& d : durumlar) {
    // The message text is streamed into the failure, since the loop gives every row the same line.
    EXPECT_EQ(mesaj_coz(d.metin, JETON).has_value(), d.alinir) << d.metin;
  }
}

TEST(KopruMesaji, CarriesNameKindAndArguments) {
  auto komut = mesaj_coz(R"({"t":"0123abcd","ad":"kaydet","arg":{"tablo":"uyeler","n":[1,2]}})", JETON);
  // Stops the test here, because the lines below dereference the optional.
  ASSERT_TRUE(komut);
  EXPECT_EQ(komut->tur, KopruMesaji::Tur::komut);
  EXPECT_EQ(komut->ad, "kaydet");
  // The library reads a braced list of pairs that start with a string as an object, while {1, 2}
  // stays an array, so this equals {"tablo":"uyeler","n":[1,2]}.
  EXPECT_EQ(komut->arg, json({{"tablo", "uyeler"}, {"n", {1, 2}}}));

  // Missing or null arguments read as an empty object.
  for (const char* m : {R"({"t":"0123abcd","ad":"durum"})", R"({"t":"0123abcd","ad":"durum","arg":null})"}) {
    auto c = mesaj_coz(m, JETON);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->arg, json::object()) << m;
  }

  // A window operation wins over a command name in the same message.
  auto pencere = mesaj_coz(R"({"t":"0123abcd","pencere":"baslik","ad":"x","arg":{"metin":"A"}})", JETON);
  ASSERT_TRUE(pencere);
  EXPECT_EQ(pencere->tur, KopruMesaji::Tur::pencere);
  EXPECT_EQ(pencere->ad, "baslik");
  // On a non-const object a missing key would be inserted as null, so lost arguments show up as a
  // failed comparison.
  EXPECT_EQ(pencere->arg["metin"], "A");

  // The updater and the process service are kinds of their own, whatever
  // command name rides along.
  struct Hizmet {
    const char* metin;
    KopruMesaji::Tur tur;
    const char* ad;
  } hizmetler[] = {
      {R"({"t":"0123abcd","guncelleme":"kur","ad":"programi_kapat","arg":{"surum":"1.0.11","kimlik":3}})",
       KopruMesaji::Tur::guncelleme, "kur"},
      {R"({"t":"0123abcd","surec":"yeniden_baslat","ad":"durum"})", KopruMesaji::Tur::surec, "yeniden_baslat"},
  };
  for (const auto& h : hizmetler) {
    auto m = mesaj_coz(h.metin, JETON);
    ASSERT_TRUE(m) << h.metin;
    EXPECT_EQ(m->tur, h.tur) << h.metin;
    EXPECT_EQ(m->ad, h.ad) << h.metin;
  }
}

TEST(KopruZarfi, ValueTextGoesAsItStandsAndErrorIsPlainText) {
  // An ASCII text is the answer itself: moved, not copied.
  std::string buyuk = R"({"a":[)" + std::string(1 << 20, '1') + "]}";
  // A text of about a million bytes lives on the heap, and moving it hands over the same buffer. A
  // short string would prove nothing, as it can be stored inside the object itself.
  const char* yer = buyuk.data();
  const std::string y = deger_yaniti(std::move(buyuk));
  EXPECT_EQ(y.data(), yer);
  EXPECT_EQ(deger_yaniti(""), "null");

  // Beyond ASCII: escaped, the same value, nothing but ASCII left.
  for (const std::string metin : {R"({"ad":"Şükrü Çağlar","not":"İ ı ğ € 😀","x":[1,"a\"b"]})",
                                  R"(["\u00e7ç",{"ö":"ü"}])", R"("😀")"}) {
    // The input is const and stays intact, so the escaped answer can be compared with it below.
    const std::string a = deger_yaniti(metin);
    EXPECT_EQ(json::parse(a), json::parse(metin)) << metin;
    // Without the cast, bytes from 0x80 up are negative where char is signed and would pass the
    // comparison.
    EXPECT_TRUE(std::all_of(a.begin(), a.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        << a;
  }

  // An error text is passed as it is; broken UTF-8 in it is mended.
  const std::string metin = "Oturum kilitli. \"tırnak\" \\ \n </script>";
  // An error is not a JSON string: quotes, backslash and newline come back without escapes.
  EXPECT_EQ(hata_yaniti(metin), metin);
  EXPECT_EQ(hata_yaniti("ab\xff"), "ab\xEF\xBF\xBD");
}

TEST(KopruZarfi, NotFoundText) {
  EXPECT_EQ(bulunamadi_metni("Durum"), "Command Durum not found");
  EXPECT_EQ(bulunamadi_metni(" durum"), "Command  durum not found");
  // A page's name is cut at a character boundary and loses its controls.
  EXPECT_EQ(bulunamadi_metni(std::string(1000000, 'x')), "Command " + std::string(ADIN_EN_UZUNU, 'x') + " not found");
  // The length 6 is explicit because a string built from the pointer alone would end at the NUL.
  // NUL, newline, DEL and ESC go; "a", "b" and the "ş" after them stay.
  EXPECT_EQ(bulunamadi_metni(std::string("a\0b\n\x7f\x1b", 6) + "ş"), "Command abş not found");
  // "ş" takes two bytes, so the kept name has ADIN_EN_UZUNU characters but one byte more than
  // that. A cut by bytes would split the first "ş".
  EXPECT_EQ(bulunamadi_metni(std::string(ADIN_EN_UZUNU - 1, 'x') + "şş"),
            "Command " + std::string(ADIN_EN_UZUNU - 1, 'x') + "ş not found");
}

TEST(KopruMesaji, DeeplyNestedMessageIsNotOurs) {
  const std::string jeton = "j";
  // The same shape at a small depth is taken, so the refusal below comes from the depth and not
  // from the form.
  ASSERT_TRUE(mesaj_coz(R"({"t":"j","ad":"yanki","arg":{"a":[[[1]]]}})", jeton));
  for (std::size_t derinlik : {std::size_t{1000}, std::size_t{1000000}}) {
    const std::string ic(derinlik, '[');
    // The brackets balance and the token is right, which leaves depth as the only reason to
    // refuse. At a million levels, code that recursed once per level could exhaust the stack.
    EXPECT_FALSE(mesaj_coz(R"({"t":"j","ad":"yanki","arg":)" + ic + std::string(derinlik, ']') + "}", jeton));
    EXPECT_FALSE(mesaj_coz(ic + std::string(derinlik, ']'), jeton));
  }
}

TEST(Gezinme, OnlyOurOriginBlobDataAndBlank) {
  struct Durum {
    const char* uri;
    bool izinli;
  } durumlar[] = {
      {"dokvara://app/index.html", true},
      {"dokvara://app/assets/index-1.js?v=2#x", true},
      {"DOKVARA://APP/index.html", true},
      {"blob:dokvara://app/6f1c0b8e-2d1e-4c1e-9a55-0c3d5e7f9a10", true},
      {"data:text/html,<p>x</p>", true},
      {"about:blank", true},
      {"dokvara://app", false},  // never a real request: WebKit adds the "/"
      {"dokvara://app.evil/index.html", false},
      {"dokvara://app@evil/index.html", false},
      {"dokvara://app:8080/index.html", false},
      {"dokvara://baska/index.html", false},
      {"file:///home/kullanici/belge.pdf", false},
      {"https://example.com/", false},
      {"http://127.0.0.1/", false},
      {"javascript:alert(1)", false},
      {"about:srcdoc", false},
      {"about:blank#x", false},
      {"", false},
  };
  for (const auto& d : durumlar) EXPECT_EQ(gezinme_izinli(d.uri), d.izinli) << d.uri;
}

TEST(Gezinme, MainFrameShowsOnlyOurOrigin) {
  EXPECT_TRUE(ana_cercevede_izinli("dokvara://app/index.html"));
  EXPECT_TRUE(ana_cercevede_izinli("DOKVARA://APP/assets/x.js"));
  // The first three addresses pass gezinme_izinli in the test above, so the main frame's rule is
  // the narrower one.
  for (const char* uri : {"blob:dokvara://app/6f1c0b8e-2d1e-4c1e-9a55-0c3d5e7f9a10", "data:text/html,<p>x</p>",
                          "about:blank", "dokvara://app.evil/index.html", "https://example.com/", ""})
    EXPECT_FALSE(ana_cercevede_izinli(uri)) << uri;
}

TEST(KopruBetigi, TokenIsFreshAndTakesThePlaceholder) {
  std::set<std::string> gorulen;
  for (int i = 0; i < 8; ++i) {
    auto j = jeton_uret();
    // A token may fail to be produced, so the result is checked before it is read.
    ASSERT_TRUE(j);
    EXPECT_EQ(j->size(), 64u);
    EXPECT_EQ(j->find_first_not_of("0123456789abcdef"), std::string::npos);
    gorulen.insert(*j);
  }
  // The set drops duplicates, so eight entries mean that no two calls gave the same token.
  EXPECT_EQ(gorulen.size(), 8u);

  const std::string betik = kopru_betigi("JETONJETON");
  EXPECT_EQ(betik.find("__DOKVARA_JETON__"), std::string::npos);
  // The token lands inside a single-quoted script string, which hexadecimal digits cannot end
  // early.
  EXPECT_NE(betik.find("'JETONJETON'"), std::string::npos);
}

}  // namespace
}  // namespace dokvara::platform
