/*
 * Checks how the program's status object is built and sent. Table-driven tests call the parsers
 * and calculations directly, then DurumGirdisi values filled by hand go through durum_hesapla, so
 * the clock, the environment and the database play no part there. The DurumVt tests go the whole
 * way: SQL rows are written to a database in a temporary folder, and durum_bilgisi reads them back
 * through the Uygulama that the fixture shares with it. The object has two shapes, a short one
 * while not enrolled or when the data could not be read and a full one otherwise, so key sets are
 * compared whole.
 */
#include "lib/durum.h"

#include <stdlib.h>

#include <filesystem>
#include <limits>
#include <set>

#include <gtest/gtest.h>

#include "lib/ayar.h"
#include "lib/olay.h"
#include "lib/uygulama.h"
#include "lib/veritabani.h"
#include "platform/sahte/sahte_kabuk.h"
#include "platform/sahte/sahte_koruyucu.h"
#include "lib/saat_test_ortak.h"

namespace dokvara {
namespace {

using deneme::SabitSaat;

using nlohmann::json;
using namespace std::chrono;

// The two ends of int64_t: results that would run past them are expected to stop here instead of
// wrapping round.
constexpr int64_t EN_BUYUK = std::numeric_limits<int64_t>::max();
constexpr int64_t EN_KUCUK = std::numeric_limits<int64_t>::min();

// The short shape of the status object. Comparing complete sets catches an extra key as well as a
// missing one, so a key added to durum_hesapla has to be added here too.
const std::set<std::string> YEDI_ANAHTAR = {"etkin",   "acik",  "cevrimici", "esitleniyor",
                                            "son_hata", "surum", "bilgisayar"};
// The full shape: the seven keys above plus sixteen that come from the database.
const std::set<std::string> YIRMI_UC_ANAHTAR = {
    "etkin",     "acik",           "cevrimici",  "esitleniyor", "son_hata", "surum",
    "bilgisayar", "marina",        "kullanici",  "cihaz",       "web",      "son_eslesme",
    "sinir_saat", "kalan_dk",      "kayit_kapali", "bekleyen",  "bekleyen_dosya",
    "reddedilen", "cakisma",       "ilk_tamam",  "moduller_kapali", "silebilir", "yazilir"};

std::set<std::string> anahtarlar(const json& j) {
  std::set<std::string> s;
  for (const auto& [k, v] : j.items()) s.insert(k);
  return s;
}

// An instant given in UTC.
Zaman utc(int y, unsigned m, unsigned d, int sa, int dk, int sn, milliseconds ms = 0ms) {
  // The calendar date gives midnight UTC and the rest is added as durations, so nothing here
  // rejects a day that does not exist.
  return sys_days{year{y} / month{m} / day{d}} + hours{sa} + minutes{dk} + seconds{sn} + ms;
}

// ---- sinir_saat -------------------------------------------------------------

TEST(SinirSaat, YalnizIsaretVeRakam) {
  // An optional sign followed by ASCII digits up to the end is read; anything else gives the
  // default of 24. A number outside int64_t also gives 24 and is not clamped. The smallest int64_t
  // must be read exactly, although its magnitude is one more than the largest positive value, so
  // reading the digits as a positive int64_t and negating afterwards would lose it.
  struct {
    std::optional<std::string> metin;
    int64_t beklenen;
  } vakalar[] = {
      {"+12", 12},
      {"12", 12},
      {"-3", -3},
      {"0", 0},
      {"007", 7},
      {" 12", 24},
      {"12 ", 24},
      {"12.5", 24},
      {"abc", 24},
      {"12abc", 24},
      {"", 24},
      {"+", 24},
      {"-", 24},
      {"+-3", 24},
      {"--3", 24},
      {"١٢", 24},  // Arabic-Indic digits are not ASCII digits
      {"9223372036854775807", EN_BUYUK},
      {"9223372036854775808", 24},
      {"-9223372036854775808", EN_KUCUK},
      {"-9223372036854775809", 24},
      {std::nullopt, 24},
  };
  // The value is printed in quotes so that a leading or trailing space shows in a failure message.
  for (const auto& v : vakalar)
    EXPECT_EQ(sinir_saat_degeri(v.metin), v.beklenen) << (v.metin ? "\"" + *v.metin + "\"" : "yok");
}

// ---- RFC 3339 ---------------------------------------------------------------

TEST(Rfc3339, OkunanAnlar) {
  struct {
    const char* metin;
    // Whole seconds since 1970 rounded down, so the fraction stays positive before the epoch too:
    // half a second before it is -1 s plus 500000000 ns, not 0 s minus a half.
    int64_t saniye;
    int32_t ns;
    // True when a digit other than zero follows the ninth decimal. Ten digits ending in 1 set it,
    // while extra zeros lose nothing and leave it false.
    bool artik;
  } vakalar[] = {
      {"1970-01-01T00:00:00Z", 0, 0, false},
      {"1970-01-01t03:00:00+03:00", 0, 0, false},
      {"1970-01-01 00:00:00z", 0, 0, false},
      {"1969-12-31T23:59:59.5Z", -1, 500000000, false},
      {"1970-01-01T00:00:00.123456789Z", 0, 123456789, false},
      {"1970-01-01T00:00:00.1234567891Z", 0, 123456789, true},
      {"1970-01-01T00:00:00.1234567890000Z", 0, 123456789, false},
      {"1970-01-01T05:30:00+05:30", 0, 0, false},
      {"1969-12-31T20:00:00-04:00", 0, 0, false},
      {"2024-02-29T00:00:00Z", 1709164800, 0, false},
      {"2016-12-31T23:59:60Z", 1483228800, 0, false},  // a leap second
      {"2024-05-01T10:00:00+03:00", 1714546800, 0, false},
  };
  for (const auto& v : vakalar) {
    auto ani = rfc3339_coz(v.metin);
    // Must stop the test here, since the lines below dereference the result.
    ASSERT_TRUE(ani.has_value()) << v.metin;
    EXPECT_EQ(ani->saniye, v.saniye) << v.metin;
    EXPECT_EQ(ani->nanosaniye, v.ns) << v.metin;
    EXPECT_EQ(ani->artik, v.artik) << v.metin;
  }
}

// Each text breaks one rule of the format. The neighbouring accepted forms are in the test above:
// a space, T or t between date and time, Z or z as the zone, and second 60 but not 61.
TEST(Rfc3339, KatiBicimDisindakilerOkunmaz) {
  for (const char* metin : {
           "2024-05-01",                  // a date alone
           "2024-05-01T10:00:00",         // no zone
           "2024-05-01T10:00Z",           // no seconds
           "2024-05-01X10:00:00Z",        // another separator
           "2024-05-01T10:00:00.Z",       // a dot without digits
           "2024-05-01T10:00:00+0300",    // offset without a colon
           "2024-05-01T10:00:00+03",      // offset without minutes
           "2024-05-01T10:00:00Z ",       // trailing space
           " 2024-05-01T10:00:00Z",       // leading space
           "2024-5-01T10:00:00Z",         // a short month
           "2024-02-30T10:00:00Z",        // no such day
           "2023-02-29T10:00:00Z",        // not a leap year
           "2024-13-01T10:00:00Z",
           "2024-05-01T24:00:00Z",
           "2024-05-01T10:60:00Z",
           "2024-05-01T10:00:61Z",
           "2024-05-01T10:00:00+24:00",
           "2024-05-01T10:00:00+03:60",
           "2024-05-01T10:00:00UTC",
           "",
       })
    EXPECT_FALSE(rfc3339_coz(metin).has_value()) << metin;
}

// ---- kalan_dk -------------------------------------------------------------

TEST(KalanDakika, SonEslesmedenBuyanaGecenTamDakikalar) {
  // The expected value is the limit in minutes minus the whole minutes passed since the last pull.
  // For the first case 06:30 UTC the next day is 23.5 h later, so 24 * 60 - 1410 = 30. A last pull
  // in the future counts as negative time passed and adds to the result: 1440 + 1440 = 2880.
  const std::string son = "2024-05-01T10:00:00+03:00";  // 07:00:00 UTC
  struct {
    const char* aciklama;
    // In hours. The multiplication by 60 saturates first and the passed minutes are subtracted
    // afterwards, which is why the largest limit ends at EN_BUYUK - 1410 and not at EN_BUYUK.
    int64_t sinir;
    // Missing or unreadable text counts as no time passed, so the full limit remains: a date alone
    // still gives 1440 in the year 2030.
    std::optional<std::string> son_eslesme;
    Zaman simdi;
    int64_t beklenen;
  } vakalar[] = {
      {"30 dakika kaldi", 24, son, utc(2024, 5, 2, 6, 30, 0), 30},
      {"tam 24 saat", 24, son, utc(2024, 5, 2, 7, 0, 0), 0},
      {"23:59:59 sonra", 24, son, utc(2024, 5, 2, 6, 59, 59), 1},
      {"23:59:59.999 sonra da 1439 dakika", 24, son, utc(2024, 5, 2, 6, 59, 59, 999ms), 1},
      {"bosluk ayiraclı Z", 24, "2024-05-01 10:00:00Z", utc(2024, 5, 2, 9, 30, 0), 30},
      {"yalniz tarih okunmaz", 24, "2024-05-01", utc(2030, 1, 1, 0, 0, 0), 1440},
      {"hic eslesmemis", 24, std::nullopt, utc(2024, 5, 2, 0, 0, 0), 1440},
      {"gelecekteki zaman", 24, "2024-05-03T10:00:00+03:00", utc(2024, 5, 2, 7, 0, 0), 2880},
      // -59.5 s truncates to -59 s, and -59 / 60 to 0 (floor division would
      // give one minute more).
      {"gelecek 59.5 sn", 24, "2024-05-01T07:00:59.5Z", utc(2024, 5, 1, 7, 0, 0), 1440},
      // 60.5 s in the past: 60 s, 1 minute.
      {"gecmis 60.5 sn", 24, "2024-05-01T06:59:59.5Z", utc(2024, 5, 1, 7, 1, 0), 1439},
      // 0.4 s short of a minute: still no whole minute.
      {"kesirli son", 1, "2024-05-01T07:00:00.4Z", utc(2024, 5, 1, 7, 1, 0), 60},
      {"eksi sinir kapali", -3, std::nullopt, utc(2024, 5, 2, 0, 0, 0), -180},
      {"sifir sinir", 0, std::nullopt, utc(2024, 5, 2, 0, 0, 0), 0},
      // Saturation instead of overflow in both directions.
      {"cok buyuk sinir", EN_BUYUK / 2, std::nullopt, utc(2024, 5, 2, 0, 0, 0), EN_BUYUK},
      {"cok buyuk sinir, gecmis", EN_BUYUK, son, utc(2024, 5, 2, 6, 30, 0), EN_BUYUK - 1410},
      {"cok kucuk sinir", EN_KUCUK / 2, son, utc(2024, 5, 2, 6, 30, 0), EN_KUCUK},
      {"cok kucuk sinir, gelecek", EN_KUCUK, "2024-05-03T10:00:00+03:00", utc(2024, 5, 2, 7, 0, 0),
       EN_KUCUK + 1440},
      {"dokuz binli yil", 24, "9999-12-31T23:59:59Z", utc(2024, 5, 2, 0, 0, 0),
       1440 + (int64_t{253402300799} - 1714608000) / 60},
  };
  for (const auto& v : vakalar)
    EXPECT_EQ(kalan_dakika(v.sinir, v.son_eslesme, v.simdi), v.beklenen) << v.aciklama;
}

// ---- bilgisayar -----------------------------------------------------------

TEST(BilgisayarAdi, OrtamSonraHostAdiSonraVarsayilan) {
  // A candidate that is absent, empty or not valid UTF-8 is passed over and the next one is tried;
  // the fixed name is used when neither will do.
  struct {
    std::optional<std::string> computername;
    std::optional<std::string> host;
    std::string beklenen;
  } vakalar[] = {
      {"OFIS-3", "liman", "OFIS-3"},
      {"Büro-Ç", std::nullopt, "Büro-Ç"},
      {std::nullopt, "liman", "liman"},
      {std::nullopt, std::nullopt, "Ofis-PC1"},
      {"", "liman", "liman"},
      {"\xff\xfe", "liman", "liman"},             // not UTF-8
      {"\xed\xa0\x80", std::nullopt, "Ofis-PC1"},  // an encoded surrogate
      {"\xc0\xaf", std::nullopt, "Ofis-PC1"},      // an over-long form
      {std::nullopt, "\xe2\x82", "Ofis-PC1"},      // a cut sequence
  };
  for (const auto& v : vakalar)
    EXPECT_EQ(bilgisayar_adi({v.computername, v.host}), v.beklenen) << v.beklenen;
}

TEST(BilgisayarAdi, OrtamDegiskeniOkunur) {
  // The last argument overwrites a value the environment may already have. After unsetenv the name
  // must read as nothing, not as an empty string.
  ASSERT_EQ(setenv("COMPUTERNAME", "Marina-Ofis", 1), 0);
  EXPECT_EQ(durum_ortami_oku().computername, "Marina-Ofis");
  ASSERT_EQ(unsetenv("COMPUTERNAME"), 0);
  EXPECT_EQ(durum_ortami_oku().computername, std::nullopt);
}

// ---- durum_hesapla --------------------------------------------------------

DurumGirdisi etkin_girdi() {
  // The smallest input that gives the full object: etkin is set and veri is present, with no
  // settings stored and all counts at zero. The fixed time is 23.5 h after
  // 2024-05-01T10:00:00+03:00, the last pull several tests use, and the fixed name keeps the
  // result independent of the machine.
  DurumGirdisi g;
  g.etkin = true;
  g.acik = true;
  g.veri = DurumVerisi{};
  g.simdi = utc(2024, 5, 2, 6, 30, 0);
  g.ortam.computername = "OFIS-3";
  return g;
}

TEST(DurumHesapla, VeritabaniOlmadanYediAnahtar) {
  DurumGirdisi g;
  g.cevrimici = true;
  g.son_hata = "Sunucuya ulaşılamadı.";
  g.veri = DurumVerisi{};  // ignored while not enrolled
  json d = durum_hesapla(g);
  EXPECT_EQ(anahtarlar(d), YEDI_ANAHTAR);
  EXPECT_EQ(d["etkin"], false);
  EXPECT_EQ(d["acik"], false);
  EXPECT_EQ(d["cevrimici"], true);
  EXPECT_EQ(d["esitleniyor"], false);
  EXPECT_EQ(d["son_hata"], "Sunucuya ulaşılamadı.");
  // Nothing in the input carries a version, so this literal has to be changed together with the
  // program's version.
  EXPECT_EQ(d["surum"], "1.0.10");

  // Enrolled, but the database could not be read the second time.
  DurumGirdisi okunamadi = etkin_girdi();
  // etkin stays true while the object shrinks to the short shape, so a true etkin does not promise
  // that the other sixteen keys exist.
  okunamadi.veri.reset();
  json d2 = durum_hesapla(okunamadi);
  // The key set is compared before single values are read: operator[] on a json that is not const
  // adds a missing key as null, after which is_null could not tell an absent key from a null one.
  EXPECT_EQ(anahtarlar(d2), YEDI_ANAHTAR);
  EXPECT_EQ(d2["etkin"], true);
  EXPECT_TRUE(d2["son_hata"].is_null());
}

TEST(DurumHesapla, EtkinkenYirmiUcAnahtar) {
  DurumGirdisi g = etkin_girdi();
  DurumAyarlari& a = g.veri->ayarlar;
  a.marina = R"({"ad":"Mavi Koy","kod":"1234"})";
  // Damaged JSON in one setting must turn only that key into null and leave the rest of the object
  // as it is.
  a.kullanici = "{bozuk";
  a.web = "https://mavikoy.example";
  a.son_eslesme = "2024-05-01T10:00:00+03:00";
  a.ilk_tamam = "1";
  a.yazilir = R"({"members":["phone"]})";
  g.veri->sayilar = {.giden_bekleyen = 2, .yukleme_bekleyen = 1, .reddedilen = 4, .cakisma = 5};

  json d = durum_hesapla(g);
  EXPECT_EQ(anahtarlar(d), YIRMI_UC_ANAHTAR);
  EXPECT_EQ(d["marina"], json({{"ad", "Mavi Koy"}, {"kod", "1234"}}));
  EXPECT_TRUE(d["kullanici"].is_null());  // not JSON
  EXPECT_TRUE(d["cihaz"].is_null());      // absent
  EXPECT_EQ(d["web"], "https://mavikoy.example");
  EXPECT_EQ(d["son_eslesme"], "2024-05-01T10:00:00+03:00");
  EXPECT_EQ(d["sinir_saat"], 24);
  // 1440 - 1410 minutes. At least one minute remains, hence kayit_kapali is false below.
  EXPECT_EQ(d["kalan_dk"], 30);
  EXPECT_EQ(d["kayit_kapali"], false);
  // Two waiting operations plus one waiting upload; bekleyen_dosya repeats the upload alone.
  EXPECT_EQ(d["bekleyen"], 3);
  EXPECT_EQ(d["bekleyen_dosya"], 1);
  EXPECT_EQ(d["reddedilen"], 4);
  EXPECT_EQ(d["cakisma"], 5);
  EXPECT_EQ(d["ilk_tamam"], true);
  EXPECT_TRUE(d["moduller_kapali"].is_null());
  EXPECT_EQ(d["silebilir"], false);
  // The nested braces build an object whose value is an array, {"members":["phone"]}, because a
  // list of pairs that start with a string becomes an object.
  EXPECT_EQ(d["yazilir"], json({{"members", {"phone"}}}));
  EXPECT_EQ(d["bilgisayar"], "OFIS-3");
}

TEST(DurumHesapla, HicEslesmemisVeSinirYok) {
  // With no limit stored the default of 24 h applies, and with no last pull none of it is used up,
  // so a newly enrolled computer is not closed.
  json d = durum_hesapla(etkin_girdi());
  EXPECT_EQ(d["sinir_saat"], 24);
  EXPECT_EQ(d["kalan_dk"], 1440);
  EXPECT_EQ(d["kayit_kapali"], false);
  EXPECT_TRUE(d["son_eslesme"].is_null());
  EXPECT_TRUE(d["web"].is_null());
  EXPECT_EQ(d["ilk_tamam"], false);
}

// Closed means kalan_dk is below 1. Now is 06:30 UTC, so a last pull at 09:30:00+03:00 is exactly
// 24 h old and leaves 0. One second later only 1439 whole minutes have passed, 1 is left and it
// stays open. The largest limit must stay open as well: times 60 it would wrap to -60 and close.
TEST(DurumHesapla, KayitKapaliKalanBirinAltinda) {
  struct {
    std::optional<std::string> sinir;
    std::optional<std::string> son;
    bool kapali;
  } vakalar[] = {
      {"-3", std::nullopt, true},
      {"0", std::nullopt, true},
      {"24", "2024-05-01T09:30:00+03:00", true},  // exactly 24 h
      {"24", "2024-05-01T09:30:01+03:00", false},
      {"+12", "2024-05-01T21:30:00+03:00", true},
      {"9223372036854775807", "2024-05-01T10:00:00+03:00", false},
  };
  for (const auto& v : vakalar) {
    DurumGirdisi g = etkin_girdi();
    g.veri->ayarlar.sinir_saat = v.sinir;
    g.veri->ayarlar.son_eslesme = v.son;
    // The label dereferences sinir, which every row sets; a row without one would need value_or
    // here.
    EXPECT_EQ(durum_hesapla(g)["kayit_kapali"], v.kapali) << *v.sinir;
  }
}

TEST(DurumHesapla, SilebilirYalnizcaBir) {
  // The text is compared exactly, without trimming or reading it as a number: "01" is false here,
  // whereas sinir_saat reads "007" as 7.
  struct {
    std::optional<std::string> deger;
    bool beklenen;
  } vakalar[] = {{"1", true},   {"0", false},  {"true", false},        {" 1", false},
                 {"1 ", false}, {"01", false}, {std::nullopt, false}};
  for (const auto& v : vakalar) {
    DurumGirdisi g = etkin_girdi();
    g.veri->ayarlar.silebilir = v.deger;
    EXPECT_EQ(durum_hesapla(g)["silebilir"], v.beklenen) << v.deger.value_or("yok");
  }
}

TEST(DurumHesapla, JsonMetniSiraliAnahtarli) {
  std::string metin = json_yaz(durum_hesapla(etkin_girdi()));
  std::size_t onceki = 0;
  for (const std::string& anahtar : YIRMI_UC_ANAHTAR) {  // std::set iterates sorted
    // The closing quote and colon belong to the search text; without them "bekleyen" could also
    // match the start of "bekleyen_dosya". They also require output without a space before the
    // colon.
    std::size_t yer = metin.find("\"" + anahtar + "\":");
    ASSERT_NE(yer, std::string::npos) << anahtar;
    // Strictly greater works for the first key too, because the opening brace takes position 0 and
    // "acik" begins at 1.
    EXPECT_GT(yer, onceki) << anahtar;
    onceki = yer;
  }
  EXPECT_TRUE(metin.starts_with(R"({"acik":true,"bekleyen":0,"bekleyen_dosya":0,"bilgisayar":)"))
      << metin;
}

// ---- events ----------------------------------------------------------------

TEST(Olay, AdDenetimi) {
  // Each name the program declares must pass its own check, so a new entry in HEPSI is covered
  // without a change here.
  for (std::string_view ad : olay::HEPSI) EXPECT_TRUE(olay_adi_gecerli(ad)) << ad;
  // What passes is lower-case ASCII words joined by single dashes; a dash at either end, a double
  // dash, an underscore, a space or a line break makes the name invalid.
  for (std::string_view ad : {"", "-", "Durum", "durum ", "ilk--ilerleme", "-veri", "veri-", "ilk_ilerleme",
                              "kamera durum", "olay\n", "ç"})
    EXPECT_FALSE(olay_adi_gecerli(ad)) << ad;
}

TEST(Olay, YayinlaVeBosOlay) {
  platform::SahteKabuk kabuk;
  // Quotes and angle brackets show that the payload survives being written and parsed again
  // unchanged.
  json yuk = {{"tablolar", {"members"}}, {"ad", "Kaptan \"Ali\" <b>"}};
  ASSERT_TRUE(olay_yayinla(kabuk, olay::VERI, yuk).has_value());
  ASSERT_TRUE(bos_olay_yayinla(kabuk, olay::KAPATMA_ISTEGI).has_value());
  auto gecersiz = olay_yayinla(kabuk, "Veri", yuk);
  EXPECT_FALSE(gecersiz.has_value());
  // A payload with a string that is not UTF-8 is still written (replaced).
  ASSERT_TRUE(olay_yayinla(kabuk, olay::KAMERA_DURUM, {{"bagli", false}, {"hata", "\xff"}}).has_value());

  auto olaylar = kabuk.olaylar();
  // Four events were published, but the one named "Veri" failed on its capital letter and must
  // leave no trace. Stopping here also guards the indexing below.
  ASSERT_EQ(olaylar.size(), 3u);
  EXPECT_EQ(olaylar[0].ad, "veri");
  EXPECT_EQ(json::parse(olaylar[0].json), yuk);
  EXPECT_EQ(olaylar[1].ad, "kapatma-istegi");
  // An event without a payload carries the JSON text null, not an empty string, so a receiver can
  // always parse it.
  EXPECT_EQ(olaylar[1].json, "null");
  EXPECT_EQ(olaylar[2].ad, "kamera-durum");
  // The invalid byte comes back as U+FFFD, the replacement character, in its three UTF-8 bytes.
  EXPECT_EQ(json::parse(olaylar[2].json)["hata"], "\xef\xbf\xbd");
}

// ---- with a real database ----------------------------------------------------

class DurumVt : public testing::Test {
 protected:
  // A fatal failure here makes the test framework skip the test body, so tests may count on an
  // open database.
  void SetUp() override {
    std::string sablon = (std::filesystem::temp_directory_path() / "dokvara-durum-XXXXXX").string();
    // mkdtemp writes the chosen name over the X characters in place, so it needs a writable
    // buffer, and the path is copied only afterwards.
    ASSERT_NE(::mkdtemp(sablon.data()), nullptr);
    klasor_ = sablon;
    // The folder and the protector have to be set before veritabani_ac, which gets nothing but u_.
    u_.veri_klasoru = klasor_;
    u_.koruyucu = std::make_shared<platform::SahteKoruyucu>();
    auto acildi = veritabani_ac(u_);
    ASSERT_TRUE(acildi.has_value()) << acildi.error();
  }
  void TearDown() override {
    // The connection is closed before its folder is deleted. One test breaks the lock on purpose,
    // so failing to get it is accepted here.
    if (auto t = u_.vt.al()) (**t).reset();
    std::error_code e;
    // The overload with an error code reports a failed deletion there instead of throwing out of
    // TearDown.
    std::filesystem::remove_all(klasor_, e);
  }

  // Runs a batch of statements and gives the lock back on return, so that durum_bilgisi can take
  // it next. A failed ASSERT leaves only this helper: the test is marked as failed but its body
  // goes on.
  void sql(const std::string& metin) {
    auto t = u_.vt.al();
    ASSERT_TRUE(t.has_value());
    auto sonuc = (**t)->toplu(metin);
    ASSERT_TRUE(sonuc.has_value()) << sonuc.error() << "\n" << metin;
  }

  std::filesystem::path klasor_;
  Uygulama u_;
};

TEST_F(DurumVt, AnahtarYokkenEtkinDegil) {
  // A new database has no 'anahtar' row in ayar; the later tests enrol the computer by inserting
  // one.
  EXPECT_FALSE(etkin_mi(u_));
  json d = durum_bilgisi(u_);
  EXPECT_EQ(anahtarlar(d), YEDI_ANAHTAR);
  EXPECT_EQ(d["etkin"], false);
}

TEST_F(DurumVt, KayitliBilgisayarinDurumu) {
  sql(R"sql(
    INSERT INTO ayar (k, v) VALUES
      ('anahtar', 'cihaz-jetonu'), ('sinir_saat', '12'), ('son_eslesme', '2024-05-01T10:00:00+03:00'),
      ('marina', '{"ad":"Mavi Koy"}'), ('web', 'https://mavikoy.example'), ('ilk_tamam', '1'),
      ('silebilir', '1'), ('yazilir', '{"members":["phone"]}'), ('moduller_kapali', '["kamera"]');
    INSERT INTO giden (id, tablo, tur, uuid, zaman, durum, goruldu) VALUES
      ('g1', 'members', 'ekle', 'u1', 'z', 'bekliyor', 0),
      ('g2', 'members', 'guncelle', 'u1', 'z', 'bekliyor', 0),
      ('g3', 'boats', 'ekle', 'u2', 'z', 'reddedildi', 0),
      ('g4', 'boats', 'ekle', 'u3', 'z', 'reddedildi', 1),
      ('g5', 'boats', 'ekle', 'u4', 'z', 'gonderildi', 0);
    INSERT INTO yukleme (id, tur, hedef, ad, mime, veri, boyut, zaman, durum) VALUES
      ('y1', 'evrak', 'u1', 'a.pdf', 'application/pdf', x'00', 1, 'z', 'bekliyor'),
      ('y2', 'evrak', 'u1', 'b.pdf', 'application/pdf', x'00', 1, 'z', 'reddedildi');
    INSERT INTO cakisma (zaman, tablo, uuid, alan, kazanan, cozuldu) VALUES
      ('z', 'members', 'u1', 'phone', 'sunucu', 0),
      ('z', 'members', 'u1', 'email', 'sunucu', 1);
  )sql");
  u_.acik = true;
  son_hata_yaz(u_, "Sunucuya ulaşılamadı.");
  SabitSaat saat(utc(2024, 5, 1, 17, 30, 0));  // 10.5 h after the last pull
  // durum_bilgisi takes no time argument, so the clock itself is replaced; otherwise kalan_dk
  // would depend on the day of the run. Being declared after saat, this object is destroyed before
  // it.
  SaatDegisimi degisim(saat);

  EXPECT_TRUE(etkin_mi(u_));
  json d = durum_bilgisi(u_);
  EXPECT_EQ(anahtarlar(d), YIRMI_UC_ANAHTAR);
  EXPECT_EQ(d["etkin"], true);
  EXPECT_EQ(d["acik"], true);
  EXPECT_EQ(d["son_hata"], "Sunucuya ulaşılamadı.");
  EXPECT_EQ(d["sinir_saat"], 12);
  // 12 * 60 = 720 minutes allowed, 630 passed.
  EXPECT_EQ(d["kalan_dk"], 90);
  EXPECT_EQ(d["kayit_kapali"], false);
  // The waiting upload counts in both; the dismissed refusal and the solved
  // conflict do not count.
  EXPECT_EQ(d["bekleyen"], 3);
  // Only y1 waits; y2 was refused. With g1 and g2 it makes the three above.
  EXPECT_EQ(d["bekleyen_dosya"], 1);
  // This is g3. g4 has goruldu set, and the refused upload y2 is not added either, since only
  // operations in giden count here.
  EXPECT_EQ(d["reddedilen"], 1);
  EXPECT_EQ(d["cakisma"], 1);
  EXPECT_EQ(d["marina"], json({{"ad", "Mavi Koy"}}));
  EXPECT_EQ(d["web"], "https://mavikoy.example");
  EXPECT_EQ(d["moduller_kapali"], json({"kamera"}));
  EXPECT_EQ(d["yazilir"], json({{"members", {"phone"}}}));
  EXPECT_EQ(d["ilk_tamam"], true);
  EXPECT_EQ(d["silebilir"], true);
}

TEST_F(DurumVt, BozukKilitlerVeKapaliBaglanti) {
  sql("INSERT INTO ayar (k, v) VALUES ('anahtar', 'cihaz-jetonu');");
  ASSERT_TRUE(etkin_mi(u_));

  // A broken `son_hata` lock reads as null, the rest stays.
  u_.son_hata.test_icin_kir();
  json d = durum_bilgisi(u_);
  EXPECT_EQ(anahtarlar(d), YIRMI_UC_ANAHTAR);
  EXPECT_TRUE(d["son_hata"].is_null());

  // No connection: the seven keys, not enrolled.
  {
    // The block ends the hold on the lock before etkin_mi asks for it.
    auto t = u_.vt.al();
    ASSERT_TRUE(t.has_value());
    (**t).reset();
  }
  // The 'anahtar' row is still in the database file, but without a connection it cannot be read,
  // and that counts as not enrolled.
  EXPECT_FALSE(etkin_mi(u_));
  EXPECT_EQ(anahtarlar(durum_bilgisi(u_)), YEDI_ANAHTAR);

  // A broken database lock: the same.
  u_.vt.test_icin_kir();
  // Comes last because the steps above still need to reach the connection through this lock.
  EXPECT_FALSE(etkin_mi(u_));
  json kirik = durum_bilgisi(u_);
  EXPECT_EQ(anahtarlar(kirik), YEDI_ANAHTAR);
  EXPECT_EQ(kirik["etkin"], false);
}

TEST_F(DurumVt, BozukTabloSayilmazSifirSayar) {
  sql("INSERT INTO ayar (k, v) VALUES ('anahtar', 'cihaz-jetonu');"
      "INSERT INTO yukleme (id, tur, hedef, ad, mime, veri, boyut, zaman, durum) "
      "VALUES ('y1', 'evrak', 'u1', 'a', 'm', x'00', 1, 'z', 'bekliyor');"
      "DROP TABLE cakisma;");
  // The count that fails on the dropped table becomes 0 without taking the object or the other
  // counts with it: y1 is still counted as waiting.
  json d = durum_bilgisi(u_);
  EXPECT_EQ(d["cakisma"], 0);
  EXPECT_EQ(d["bekleyen"], 1);
}

TEST_F(DurumVt, DurumOlayiDurumNesnesiniTasir) {
  platform::SahteKabuk kabuk;
  // The event carries the same object durum_bilgisi gives, here the short shape because no
  // computer was enrolled, and it is published exactly once.
  durum_yayinla(kabuk, u_);
  auto yukler = kabuk.olay_yukleri(olay::DURUM);
  ASSERT_EQ(yukler.size(), 1u);
  EXPECT_EQ(anahtarlar(yukler[0]), YEDI_ANAHTAR);
  EXPECT_EQ(yukler[0]["etkin"], false);
}

}  // namespace
}  // namespace dokvara
