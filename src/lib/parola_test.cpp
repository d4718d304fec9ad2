// The password hash and the user-name rules: the stored form, that strings
// of the library verify here and ours there, which texts read as a PHC
// string at all, and the Unicode trim and lower case under any locale.
#include "lib/parola.h"

#include <clocale>
#include <regex>
#include <string>

#include <argon2.h>
#include <gtest/gtest.h>
#include <unicode/locid.h>

namespace dokvara {
namespace {

// The library's own encoded hash of `sifre` with small parameters.
std::string kutuphane_ozeti(argon2_type tur, uint32_t surum, const std::string& sifre,
                            const std::string& tuz = "tuz-tuz-tuz-tuz!") {
  std::string metin(argon2_encodedlen(1, 64, 1, tuz.size(), 16, tur), '\0');
  int rc = argon2_hash(1, 64, 1, sifre.data(), sifre.size(), tuz.data(), tuz.size(), nullptr, 16, metin.data(),
                       metin.size(), tur, surum);
  EXPECT_EQ(rc, ARGON2_OK) << argon2_error_message(rc);
  metin.resize(metin.find('\0'));
  return metin;
}

TEST(Parola, OzetSaklananBicimdeVeYalnizcaAyniSifreyleDogrulanir) {
  const std::string sifre = " Marina &=+% ğ 2026 ";
  auto ozet = sifre_ozeti_olustur(sifre);
  ASSERT_TRUE(ozet.has_value()) << ozet.error();
  EXPECT_TRUE(std::regex_match(
      *ozet, std::regex(R"(\$argon2id\$v=19\$m=19456,t=2,p=1\$[A-Za-z0-9+/]{22}\$[A-Za-z0-9+/]{43})")))
      << *ozet;
  // The library reads what we write.
  EXPECT_EQ(argon2_verify(ozet->c_str(), sifre.data(), sifre.size(), Argon2_id), ARGON2_OK);

  auto okunan = sifre_ozeti_coz(*ozet);
  ASSERT_TRUE(okunan.has_value());
  EXPECT_EQ(okunan->tur, Argon2Turu::id);
  EXPECT_EQ(okunan->surum, 0x13u);
  EXPECT_EQ(okunan->bellek_kib, 19456u);
  EXPECT_EQ(okunan->gecis, 2u);
  EXPECT_EQ(okunan->paralellik, 1u);
  EXPECT_EQ(okunan->tuz.size(), 16u);
  EXPECT_EQ(okunan->ozet.size(), 32u);

  EXPECT_TRUE(sifre_dogrula(*okunan, sifre));
  for (const std::string& yanlis : {std::string(" Marina &=+% ğ 2026"), std::string("Marina &=+% ğ 2026 "),
                                   std::string(" marina &=+% ğ 2026 "), std::string()})
    EXPECT_FALSE(sifre_dogrula(*okunan, yanlis)) << '"' << yanlis << '"';

  // A fresh salt each time.
  auto ikinci = sifre_ozeti_olustur(sifre);
  ASSERT_TRUE(ikinci.has_value());
  EXPECT_NE(*ikinci, *ozet);
}

TEST(Parola, KutuphaneninYazdigiHerTurVeSurumDogrulanir) {
  struct Durum {
    argon2_type tur;
    uint32_t surum;
    Argon2Turu beklenen;
  };
  for (const Durum& d : {Durum{Argon2_id, ARGON2_VERSION_13, Argon2Turu::id},
                         Durum{Argon2_i, ARGON2_VERSION_13, Argon2Turu::i},
                         Durum{Argon2_d, ARGON2_VERSION_13, Argon2Turu::d},
                         Durum{Argon2_id, ARGON2_VERSION_10, Argon2Turu::id}}) {
    const std::string metin = kutuphane_ozeti(d.tur, d.surum, "gizli");
    auto o = sifre_ozeti_coz(metin);
    ASSERT_TRUE(o.has_value()) << metin;
    EXPECT_EQ(o->tur, d.beklenen) << metin;
    EXPECT_EQ(o->surum, d.surum) << metin;
    EXPECT_TRUE(sifre_dogrula(*o, "gizli")) << metin;
    EXPECT_FALSE(sifre_dogrula(*o, "Gizli")) << metin;
  }

  // Without a version the string means version 16, as the library reads it.
  std::string eski = kutuphane_ozeti(Argon2_id, ARGON2_VERSION_10, "gizli");
  eski.erase(eski.find("v=16$"), 5);
  ASSERT_EQ(argon2_verify(eski.c_str(), "gizli", 5, Argon2_id), ARGON2_OK) << eski;
  auto o = sifre_ozeti_coz(eski);
  ASSERT_TRUE(o.has_value()) << eski;
  EXPECT_EQ(o->surum, 0x10u);
  EXPECT_TRUE(sifre_dogrula(*o, "gizli"));
}

TEST(Parola, BozukDizgeOkunmazDegisikOzetOkunurAmaTutmaz) {
  // A valid string to vary: m=64,t=1,p=1, 16-byte salt, 16-byte hash.
  const std::string iyi = kutuphane_ozeti(Argon2_id, ARGON2_VERSION_13, "gizli");
  ASSERT_TRUE(sifre_ozeti_coz(iyi).has_value()) << iyi;
  const std::string tuz_ozet = iyi.substr(iyi.find("p=1$") + 4);  // "<salt>$<hash>"

  const std::string bozuklar[] = {
      "",
      "argon2id",
      "$argon2id",
      "$argon2id$",
      "$argon2x$v=19$m=64,t=1,p=1$" + tuz_ozet,
      "$Argon2id$v=19$m=64,t=1,p=1$" + tuz_ozet,
      "$argon2id$v=18$m=64,t=1,p=1$" + tuz_ozet,
      "$argon2id$v=019$m=64,t=1,p=1$" + tuz_ozet,
      "$argon2id$v=19$t=1,m=64,p=1$" + tuz_ozet,   // parameters out of order
      "$argon2id$v=19$m=64,t=1$" + tuz_ozet,       // a parameter missing
      "$argon2id$v=19$m=064,t=1,p=1$" + tuz_ozet,  // leading zero
      "$argon2id$v=19$m=+64,t=1,p=1$" + tuz_ozet,
      "$argon2id$v=19$m=4294967296,t=1,p=1$" + tuz_ozet,
      "$argon2id$v=19$m=7,t=1,p=1$" + tuz_ozet,    // below 8 KiB per lane
      "$argon2id$v=19$m=64,t=0,p=1$" + tuz_ozet,
      "$argon2id$v=19$m=64,t=1,p=0$" + tuz_ozet,
      "$argon2id$v=19$m=64,t=1,p=1$" + tuz_ozet.substr(0, tuz_ozet.find('$')),  // no hash
      "$argon2id$v=19$m=64,t=1,p=1$c2FsdA$" + tuz_ozet.substr(tuz_ozet.find('$') + 1),  // 4-byte salt
      "$argon2id$v=19$m=64,t=1,p=1$" + tuz_ozet + "$",
      "$argon2id$v=19$m=64,t=1,p=1$" + tuz_ozet + "=",   // padding
      "$argon2id$v=19$m=64,t=1,p=1$" + tuz_ozet + "AAA",  // a length Base64 cannot have
      "$argon2id$v=19$m=64,t=1,p=1$" + tuz_ozet + "B",   // bits below the last byte set
      "$argon2id$v=19$m=64,t=1,p=1$" + tuz_ozet.substr(0, 5) + "*" + tuz_ozet.substr(6),
      " " + iyi,
  };
  for (const std::string& s : bozuklar) EXPECT_FALSE(sifre_ozeti_coz(s).has_value()) << '"' << s << '"';

  // One hash character changed: still a PHC string, but no password matches.
  std::string degisik = iyi;
  char& c = degisik[degisik.size() - 3];
  c = c == 'A' ? 'B' : 'A';
  auto o = sifre_ozeti_coz(degisik);
  ASSERT_TRUE(o.has_value()) << degisik;
  EXPECT_FALSE(sifre_dogrula(*o, "gizli"));
}

TEST(Parola, UnicodeBosluklariKirpilirIcKisimDokunulmaz) {
  struct Durum {
    std::string girdi, beklenen;
  };
  const Durum durumlar[] = {
      {"  ADMIN ", "ADMIN"},
      {"\t\n\v\f\r admin \r\n", "admin"},
      {"\u00a0ayşe\u3000", "ayşe"},
      {"\u0085\u1680\u2000\u200a\u2028\u2029\u202f\u205fofis\u0085", "ofis"},
      {" ofis yönetimi ", "ofis yönetimi"},
      {"\u200bofis\u200b", "\u200bofis\u200b"},  // a zero-width space is not white space
      {"   ", ""},
      {"", ""},
      {" \xff ", "\xff"},
  };
  for (const Durum& d : durumlar) EXPECT_EQ(unicode_kirp(d.girdi), d.beklenen) << '"' << d.girdi << '"';
}

void kucuk_harf_tablosu() {
  struct Durum {
    std::string girdi, beklenen;
  };
  const Durum durumlar[] = {
      {"ADMIN", "admin"},
      {"IŞIK", "işik"},
      {"İSTANBUL", "i\u0307stanbul"},
      {"ĞÜŞÖÇ", "ğüşöç"},
      {"ıi", "ıi"},
      {"Ofis.Yönetici@Marina", "ofis.yönetici@marina"},
      {"", ""},
  };
  for (const Durum& d : durumlar) EXPECT_EQ(unicode_kucuk(d.girdi), d.beklenen) << d.girdi;
}

TEST(Parola, KucukHarfKokYerelAyarinKurallariyla) { kucuk_harf_tablosu(); }

TEST(Parola, TurkceYerelAyarAltindaDaKucukHarfAyni) {
  const char* onceki = std::setlocale(LC_ALL, nullptr);
  const std::string geri = onceki ? onceki : "C";
  if (std::setlocale(LC_ALL, "tr_TR.UTF-8") == nullptr)
    GTEST_SKIP() << "the locale tr_TR.UTF-8 is not generated here (scripts/bootstrap makes it)";
  UErrorCode durum = U_ZERO_ERROR;
  const icu::Locale icu_onceki = icu::Locale::getDefault();
  icu::Locale::setDefault(icu::Locale("tr", "TR"), durum);
  ASSERT_TRUE(U_SUCCESS(durum));

  kucuk_harf_tablosu();

  icu::Locale::setDefault(icu_onceki, durum);
  std::setlocale(LC_ALL, geri.c_str());
}

}  // namespace
}  // namespace dokvara
