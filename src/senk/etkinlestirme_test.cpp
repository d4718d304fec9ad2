// Discovery and enrolment against the fake central service and marina server
// over real HTTPS, into a real encrypted database: the code and address
// rules, every refusal, the exact form, the end state of an enrolment and of
// a re-enrolment, and a failure part-way that leaves everything as it was.
#include "senk/etkinlestirme.h"

#include "lib/dagitici.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>

#include <gtest/gtest.h>

#include "lib/ayar.h"
#include "lib/gunluk.h"
#include "lib/kayit_test_ortak.h"
#include "lib/parola.h"
#include "lib/saat.h"
#include "lib/yerel_komutlar.h"
#include "lib/veritabani.h"
#include "platform/sahte/sahte_kabuk.h"
#include "platform/sahte/sahte_koruyucu.h"
#include "test/sahte_sunucu/sahte_marina.h"
#include "lib/saat_test_ortak.h"

namespace dokvara::senk {
namespace {

using nlohmann::json;
using test::Hizmet;
using test::SahteMarina;
using test::SahteYanit;

// A fixed instant for SabitSaat, so that the stored `son_eslesme` can be compared exactly instead
// of with a running clock.
const Zaman AN = std::chrono::sys_days{std::chrono::year{2026} / 5 / 4} + std::chrono::hours{7};

// The third group must begin with 4, the version, and the fourth with 8, 9, a or b, the variant.
// Upper-case hex does not match.
const std::regex UUID_V4("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");

// Gives each test a fake central service and marina server, a database, a fake shell and an HTTP
// client that reaches the fakes. A test enrols through etkinlestir_, then looks at the stored rows
// with dokum, ayarlar or ayar, at the requests through marina_ and at the events through kabuk_.
// GoogleTest builds a new fixture object for each test, so rows and queued replies do not leak
// between them.
class Etkinlestirme : public ::testing::Test {
 public:
  Etkinlestirme() {
    // Starts from the program's default HTTP settings and changes two: the CA file, so that the
    // fake's certificate can be verified, and the total time, so that a stuck request ends after
    // five seconds.
    HttpAyarlari a = varsayilan_http_ayarlari();
    a.ca_dosyasi = marina_->ca_dosyasi().string();
    a.toplam_sure = std::chrono::seconds(5);
    auto i = HttpIstemci::olustur(a);
    // ASSERT macros cannot be used in a constructor, so a client that cannot be built is reported
    // by an exception, which GoogleTest counts as a failure.
    if (!i) throw std::runtime_error(i.error());
    o_.u.istemci = *i;
  }

  // A computer that was enrolled before and has data of every kind.
  void eski_veri() {
    // `cihaz_uuid` is the value that has to come through a new enrolment. The old token,
    // `ilk_tamam` and the cursor 900 have to be gone or replaced.
    o_.sql(
        "INSERT INTO ayar (k, v) VALUES ('cihaz_uuid', '0d6f3a52-8c1e-4b7a-9f3d-2a5c6e7b8d90'), "
        "('anahtar', 'eski-belirtec'), ('ilk_tamam', '2026-01-01T00:00:00+03:00'), ('imlec', '900')");
    o_.ekle_kayit("members", "u1", 1, "{}", "{}");
    o_.giden("members", "u1", "guncelle", "{}");
    // One row for each remaining table, so a table missed by the wipe shows up as a count of one.
    // Only the gunluk row is meant to survive.
    o_.sql(
        "INSERT INTO akis (zaman, tablo, islem, kaynak) VALUES ('z', 'members', 'U', 'web');"
        "INSERT INTO cakisma (zaman, tablo, uuid, alan, kazanan) VALUES ('z', 'members', 'u1', 'phone', 'cihaz');"
        "INSERT INTO dosya (anahtar, veri, boyut, zaman) VALUES ('evrak:x', x'00', 1, 'z');"
        "INSERT INTO yukleme (id, tur, hedef, ad, mime, veri, boyut, zaman, durum) "
        "VALUES ('y1', 'evrak', 'e1', 'a.pdf', 'application/pdf', x'00', 1, 'z', 'bekliyor');"
        "INSERT INTO gunluk (zaman, tur, metin) VALUES ('z', 'Yedek', 'eski satır');");
  }

  // Every stored row, so that "nothing changed" can be compared.
  std::string dokum() {
    // Builds one text out of all the tables: a comma ends a column, a semicolon a row and a line
    // break a table. Two dumps are equal only if tables, rows and columns agree in order.
    return o_.ile([](vt::Baglanti& b) {
      std::string d;
      for (const char* t : {"ayar", "kayit", "giden", "akis", "cakisma", "dosya", "yukleme", "gunluk"}) {
        d += std::string(t) + ":";
        // Without an ORDER BY, SQLite promises no row order, and unchanged data could compare as
        // different.
        auto deyim = b.hazirla(std::string("SELECT * FROM ") + t + " ORDER BY rowid");
        // The error text stands in for the dump, so a table that cannot be read differs from an
        // earlier good dump instead of looking empty.
        if (!deyim) return deyim.error();
        while (deyim->adim().value_or(false)) {
          for (int i = 0; i < deyim->sutun_sayisi(); ++i)
            d += deyim->metin(i).value_or(std::nullopt).value_or("NULL") + ",";
          d += ";";
        }
        d += "\n";
      }
      return d;
    });
  }

  // The settings in the order they were written.
  std::vector<std::pair<std::string, std::string>> ayarlar() {
    return o_.ile([](vt::Baglanti& b) {
      std::vector<std::pair<std::string, std::string>> l;
      // After the wipe each inserted setting gets a higher rowid than the one before, so this
      // order is the order in which yerel_kaydet wrote them.
      auto d = b.hazirla("SELECT k, v FROM ayar ORDER BY rowid");
      while (d && d->adim().value_or(false)) l.emplace_back(*d->metin(0).value(), d->metin(1).value().value_or(""));
      return l;
    });
  }
  // "<yok>" keeps a missing setting apart from one stored as an empty text.
  std::string ayar(const std::string& k) { return o_.metin("SELECT v FROM ayar WHERE k = '" + k + "'").value_or("<yok>"); }

  // Calls etkinlestir directly with the fake's central address, so neither the environment
  // variable nor the command table plays a part.
  Sonuc<json> etkinlestir_(EtkinlestirmeGirdisi g) { return etkinlestir(kabuk_, o_.u, marina_->merkez_adresi(), g); }
  // Input the fake accepts as it stands. Tests that need a refusal change one field or queue a
  // reply.
  EtkinlestirmeGirdisi dogru() const { return {"4821", "ofis", "Marina2026!", "Ofis bilgisayarı"}; }

  // A reply of the marina's enrolment shaped as the real one, with changes.
  json kabul_yaniti(const json& degisiklik = json::object()) {
    // The limit of 12 hours and the cursor 2500 differ from the fallbacks 24 and 0, so a stored
    // "12" or "2500" shows that the reply was read.
    json y = {{"anahtar", "belirtec-1"},
              {"kullanici", {{"ad", "Selin Aydemir"}, {"kullanici_adi", "ofis"}}},
              {"marina", {{"id", 1}, {"ad", "Yakamoz"}}},
              {"cihaz", {{"id", 7}, {"ad", "Ofis-PC1"}}},
              {"imlec_son", 2500},
              {"cevrimdisi_sinir_saat", 12}};
    for (const auto& [k, v] : degisiklik.items()) {
      // The marker removes the key altogether. A null in `degisiklik` keeps the key with a null
      // value, which is a separate case in the tables below.
      if (v.is_string() && v == "<sil>") y.erase(k);
      else y[k] = v;
    }
    return y;
  }

  // Member initialisers run before the constructor's body, so the server is up and its CA file can
  // be asked for there. Members are destroyed in reverse order, so the server also goes last.
  std::unique_ptr<SahteMarina> marina_ = SahteMarina::baslat();
  deneme::VtOrtami o_;
  platform::SahteKabuk kabuk_;
};

// ---- Discovery ----------------------------------------------------------------

TEST(MarinaKodu, DortAsciiRakam) {
  EXPECT_TRUE(marina_kodu_gecerli("4821"));
  // The code is a text and not a number, so leading zeros count.
  EXPECT_TRUE(marina_kodu_gecerli("0000"));
  // The Arabic-Indic and full-width codes have four characters but eight and twelve bytes, so they
  // fail on length. "12a4" and "12.4" have four bytes and fail on the digit check.
  for (const char* k : {"", "123", "12345", "12a4", " 1234", "١٢٣٤", "１２３４", "12.4"})
    EXPECT_FALSE(marina_kodu_gecerli(k)) << k;
}

TEST(MarinaAdresi, SondakiEgikCizgilerVeMobilApiAtilirYalnizcaHttps) {
  struct Durum {
    json api;
    std::optional<std::string> base;
  };
  const Durum durumlar[] = {
      {"https://marina.example", "https://marina.example"},
      {"https://marina.example/api/mobile/", "https://marina.example"},
      {"https://marina.example/api/mobile", "https://marina.example"},
      {"https://marina.example///", "https://marina.example"},
      {"https://marina.example/api/mobile/api/mobile", "https://marina.example"},
      {"https://marina.example/panel/api", "https://marina.example/panel/api"},
      {"https://marina.example/api/mobile//api/mobile", "https://marina.example/api/mobile/"},
      {"http://marina.example", std::nullopt},
      {"HTTPS://marina.example", std::nullopt},
      {" https://marina.example", std::nullopt},
      {"/api/mobile/", std::nullopt},
      {"", std::nullopt},
      {5, std::nullopt},
      {nullptr, std::nullopt},
  };
  for (const Durum& d : durumlar) EXPECT_EQ(marina_adresi(d.api), d.base) << d.api.dump();
}

TEST(FormGovdesi, YalnizcaGuvenliBaytlarOlduguGibi) {
  // The value shows each rule: the blanks become "+", the separators "&", "=", "+" and "%" become
  // %26, %3D, %2B and %25, and ğ becomes its two UTF-8 bytes C4 9F. "~" is escaped, and an empty
  // value still keeps its "=".
  EXPECT_EQ(form_govdesi({{"kod", "4821"}, {"sifre", " &=+% ğ"}, {"a-b._*~", ""}}),
            "kod=4821&sifre=+%26%3D%2B%25+%C4%9F&a-b._*%7E=");
}

TEST(MerkezAdresi, OrtamDegiskeniYalnizcaHttpsIkenGecerli) {
  const char* onceki = std::getenv("DOKVARA_MERKEZ_ADRESI");
  // Copied into a string, because the pointer from getenv may no longer be valid once the variable
  // is changed.
  const std::optional<std::string> geri = onceki ? std::optional<std::string>(onceki) : std::nullopt;

  ::unsetenv("DOKVARA_MERKEZ_ADRESI");
  EXPECT_EQ(merkez_adresi(), DOKVARA_MERKEZ_ADRESI_VARSAYILAN);
  EXPECT_TRUE(merkez_adresi().starts_with("https://"));
  ::setenv("DOKVARA_MERKEZ_ADRESI", "https://127.0.0.1:9443", 1);
  // Seen without a restart, because merkez_adresi reads the environment on each call.
  EXPECT_EQ(merkez_adresi(), "https://127.0.0.1:9443");
  ::setenv("DOKVARA_MERKEZ_ADRESI", "http://127.0.0.1:9080", 1);
  EXPECT_EQ(merkez_adresi(), DOKVARA_MERKEZ_ADRESI_VARSAYILAN);

  // The environment belongs to the whole process, so the earlier value is put back for later
  // tests. A variable that was not set is removed, not set to an empty text.
  if (geri) ::setenv("DOKVARA_MERKEZ_ADRESI", geri->c_str(), 1);
  else ::unsetenv("DOKVARA_MERKEZ_ADRESI");
}

TEST_F(Etkinlestirme, KesifSonucuVeIstegi) {
  // The logo is an object here, which shows that discovery hands it on without looking at its
  // type.
  marina_->ayarla([](test::SunucuAyarlari& a) { a.logo = {{"yol", "/depo/logo"}}; });
  auto r = kesif_sorgula(*o_.u.istemci, marina_->merkez_adresi(), "4821");
  ASSERT_TRUE(r.has_value()) << r.error();
  // Compared as a whole object, so an additional key in the result would fail too.
  EXPECT_EQ(*r, json({{"ad", "Yakamoz Koyu Yat Limanı"},
                      {"base", marina_->adres()},
                      {"kisa_ad", "Yakamoz Koyu"},
                      {"kod", "4821"},
                      {"logo", {{"yol", "/depo/logo"}}}}));

  auto istekler = marina_->istekler("/api/v1/kesif", Hizmet::merkez);
  ASSERT_EQ(istekler.size(), 1u);
  EXPECT_EQ(istekler[0].yontem, "POST");
  EXPECT_EQ(istekler[0].govde, "kod=4821");
  EXPECT_EQ(istekler[0].baslik("Accept"), "application/json");
  EXPECT_EQ(istekler[0].baslik("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_FALSE(istekler[0].baslik_var("Authorization"));

  // Absent fields are null; the address is normalised.
  marina_->yanit_sirala(Hizmet::merkez, "/api/v1/kesif",
                        SahteYanit::json_ile(200, {{"api", marina_->adres() + "/api/mobile/"}}));
  r = kesif_sorgula(*o_.u.istemci, marina_->merkez_adresi(), "4821");
  ASSERT_TRUE(r.has_value()) << r.error();
  // `kod` is null although "4821" was asked for: the result takes it from the reply and not from
  // the argument.
  EXPECT_EQ(*r, json({{"ad", nullptr}, {"base", marina_->adres()}, {"kisa_ad", nullptr}, {"kod", nullptr},
                      {"logo", nullptr}}));
}

TEST_F(Etkinlestirme, KesifHataTablosu) {
  // A row without `yanit` leaves the answer to the fake itself. `istek` tells whether a request
  // may go out at all for that code.
  struct Durum {
    const char* ad;
    std::string kod;
    std::optional<SahteYanit> yanit;
    std::string beklenen;
    bool istek = true;
  };
  // The first four rows fail the code check before anything is sent. A 200 whose body is no
  // object, cannot be parsed or has no usable `api` ends as an invalid address, while a reply that
  // never arrives in full ends as a missing connection.
  const std::vector<Durum> durumlar = {
      {"letter", "12a4", std::nullopt, MARINA_KODU_GECERSIZ, false},
      {"three digits", "123", std::nullopt, MARINA_KODU_GECERSIZ, false},
      {"Arabic-Indic digits", "٤٨٢١", std::nullopt, MARINA_KODU_GECERSIZ, false},
      {"untrimmed", " 4821", std::nullopt, MARINA_KODU_GECERSIZ, false},
      {"unknown code", "1111", std::nullopt, MARINA_BULUNAMADI},
      {"429", "4821", SahteYanit::json_ile(429, {{"message", "Too Many Attempts."}}), KESIF_COK_DENEME},
      {"500", "4821", SahteYanit::ham(500, "<h1>hata</h1>"), MARINA_BULUNAMADI},
      {"201 is not 200", "4821", SahteYanit::json_ile(201, {{"api", "https://marina.example"}}), MARINA_BULUNAMADI},
      {"http address", "4821", SahteYanit::json_ile(200, {{"api", "http://marina.example"}}), MARINA_ADRESI_GECERSIZ},
      {"no address", "4821", SahteYanit::json_ile(200, {{"kod", "4821"}}), MARINA_ADRESI_GECERSIZ},
      {"not JSON", "4821", SahteYanit::ham(200, "https://marina.example"), MARINA_ADRESI_GECERSIZ},
      {"a list", "4821", SahteYanit::json_ile(200, json::array({{{"api", "https://m.example"}}})),
       MARINA_ADRESI_GECERSIZ},
      {"answer lost", "4821", SahteYanit::kopar(), ILK_GIRIS_INTERNET_YOK},
      // A hostile name nested a hundred thousand deep: the reply is unreadable.
      {"nested name", "4821",
       SahteYanit::ham(200, R"({"api":"https://m.example","ad":)" + std::string(100000, '[') + std::string(100000, ']') + "}",
                       "application/json"),
       MARINA_ADRESI_GECERSIZ},
      {"a terabyte announced", "4821", SahteYanit::yalanci_uzunluk(200, "{}", 1ull << 40), ILK_GIRIS_INTERNET_YOK},
  };
  for (const Durum& d : durumlar) {
    SCOPED_TRACE(d.ad);
    // Cleared for each row, so the count at the end of the loop belongs to this row alone.
    marina_->istekleri_temizle();
    // The rows that send no request queue no reply either; a queued one would be left over for the
    // next row.
    if (d.yanit) marina_->yanit_sirala(Hizmet::merkez, "/api/v1/kesif", *d.yanit);
    auto r = kesif_sorgula(*o_.u.istemci, marina_->merkez_adresi(), d.kod);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error(), d.beklenen);
    EXPECT_EQ(marina_->istekler("/api/v1/kesif", Hizmet::merkez).size(), d.istek ? 1u : 0u);
  }

  // Nobody listening.
  std::string kapali = marina_->merkez_adresi();
  // The address is taken before the stop, so the request goes to a port where the service was
  // listening a moment ago. This comes last because the fake answers nothing from here on.
  marina_->durdur();
  auto r = kesif_sorgula(*o_.u.istemci, kapali, "4821");
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error(), ILK_GIRIS_INTERNET_YOK);
}

// The commands as the page calls them: the code trimmed, the central service
// named by the environment.
TEST_F(Etkinlestirme, KomutlarKoduKirparMerkezOrtamdanGelir) {
  const char* onceki = std::getenv("DOKVARA_MERKEZ_ADRESI");
  const std::optional<std::string> geri = onceki ? std::optional<std::string>(onceki) : std::nullopt;
  ::setenv("DOKVARA_MERKEZ_ADRESI", marina_->merkez_adresi().c_str(), 1);
  // Built from giris_komutlari alone, so the calls below go through the real names, argument
  // tables and command bodies.
  auto tablo = KomutTablosu::olustur({giris_komutlari()}).value();

  // Sends one command through the dispatcher and waits for its answer, since both commands are
  // declared to run as tasks. The returned channel holds either the value or the error text.
  auto cagir = [&](const char* ad, json argumanlar) {
    auto c = platform::sahte_cagri(ad, std::move(argumanlar));
    EXPECT_TRUE(komut_dagitici(tablo, kabuk_, o_.u, c.cagri));
    // Twenty seconds leave room for the two requests of an enrolment, at most five seconds each,
    // and for the password hash.
    EXPECT_TRUE(c.kanal->bekle(std::chrono::seconds(20)));
    return c.kanal;
  };
  auto kesif = cagir("kesif", {{"kod", " 4821\t"}});
  EXPECT_EQ(kesif->deger_json()["base"], marina_->adres()) << kesif->hata_metni().value_or("");
  // Only the ends are trimmed, so the inner blank leaves five bytes and the code is refused.
  EXPECT_EQ(cagir("kesif", {{"kod", "48 21"}})->hata_metni(), MARINA_KODU_GECERSIZ);

  auto e = cagir("etkinlestir", {{"kod", "4821 "}, {"kullanici", "ofis"}, {"sifre", "Marina2026!"}, {"cihazAdi", ""}});
  // The cursor the fake sent is a real 0, which is passed on as a number. Null would mean that no
  // usable count came.
  EXPECT_EQ(e->deger_json(), json({{"ad", "Selin Aydemir"}, {"hedef", 0}})) << e->hata_metni().value_or("");
  // One request from the first `kesif` and one from the discovery inside `etkinlestir`.
  EXPECT_EQ(marina_->istekler("/api/v1/kesif", Hizmet::merkez).size(), 2u);  // none for "48 21"

  if (geri) ::setenv("DOKVARA_MERKEZ_ADRESI", geri->c_str(), 1);
  else ::unsetenv("DOKVARA_MERKEZ_ADRESI");
}

// ---- Enrolment --------------------------------------------------------------------

// The form as sent: six fields in order, the password untouched, the names
// trimmed of Unicode white space, no token.
TEST_F(Etkinlestirme, FormAlanlariSirasiylaSifreDokunulmadan) {
  // Has blanks at both ends and the characters a form body must escape. The fake expects exactly
  // this text, so trimming or wrong encoding would turn the login into a refusal.
  const std::string sifre = "  &=+% ğ  Şifre\t";
  marina_->ayarla([&](test::SunucuAyarlari& a) { a.sifre = sifre; });
  // The no-break space and the ideographic space are Unicode blanks that an ASCII trim would leave
  // in place. The device name consists of blanks only, so it trims to an empty text.
  auto r = etkinlestir_({" \u00a04821 ", "\u3000ofis \n", sifre, "  \u00a0 "});
  ASSERT_TRUE(r.has_value()) << r.error();

  auto istekler = marina_->istekler("/api/sync/etkinlestir");
  ASSERT_EQ(istekler.size(), 1u);
  const auto form = istekler[0].form();
  ASSERT_EQ(form.size(), 6u);
  // The UUID is random on a first enrolment, so it is taken from the form, checked for its shape
  // and then used in the expected list.
  const std::string uuid = form[2].second;
  EXPECT_TRUE(std::regex_match(uuid, UUID_V4)) << uuid;
  EXPECT_EQ(form, (std::vector<std::pair<std::string, std::string>>{{"kullanici", "ofis"},
                                                                   {"sifre", sifre},
                                                                   {"cihaz_uuid", uuid},
                                                                   {"cihaz_adi", "Ofis-PC1"},
                                                                   {"platform", "linux"},
                                                                   {"surum", "1.0.10"}}));
  // Encoding the decoded fields again must give the very bytes that were sent, which fixes the
  // order and the escaping together.
  EXPECT_EQ(istekler[0].govde, form_govdesi(form));
  EXPECT_EQ(istekler[0].baslik("Accept"), "application/json");
  EXPECT_EQ(istekler[0].baslik("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_FALSE(istekler[0].baslik_var("Authorization"));

  // The name as given, without the default; the device UUID sent is the one kept.
  EXPECT_EQ(o_.metin("SELECT metin FROM gunluk ORDER BY id DESC"), "Program etkinleştirildi · ");
  EXPECT_EQ(ayar("cihaz_uuid"), uuid);
  // The login is stored in its trimmed form, the same one that was sent.
  EXPECT_EQ(json::parse(ayar("kullanici"))["giris"], "ofis");
}

TEST_F(Etkinlestirme, BasariliEtkinlestirmeninSonDurumu) {
  ::dokvara::deneme::SabitSaat saat{AN};
  // The fixed clock stands in for the real one while `degisim` lives, so it has to be in place
  // before the enrolment stamps `son_eslesme`.
  SaatDegisimi degisim(saat);
  eski_veri();
  // The two records move the server's cursor, so the expected `hedef` comes from the fake's data
  // and not from a fallback.
  marina_->kayit_ekle("members", {{"first_name", "Deniz"}});
  marina_->kayit_ekle("members", {{"first_name", "Eda"}});
  son_hata_yaz(o_.u, "Bu bilgisayarın bağlantısı web panelinden kaldırılmış.");

  auto r = etkinlestir_(dogru());
  ASSERT_TRUE(r.has_value()) << r.error();
  const int64_t son_imlec = marina_->veri([](test::MarinaVerisi& v) { return v.son_imlec(); });
  EXPECT_EQ(*r, json({{"ad", "Selin Aydemir"}, {"hedef", son_imlec}}));

  auto cihazlar = marina_->cihazlar();
  ASSERT_EQ(cihazlar.size(), 1u);
  const test::Cihaz& c = cihazlar[0];
  EXPECT_EQ(c.uuid, "0d6f3a52-8c1e-4b7a-9f3d-2a5c6e7b8d90");  // re-enrolment keeps the device UUID
  EXPECT_EQ(c.ad, "Ofis bilgisayarı");

  // Built as etkinlestir does it: the server's object first, then the three discovery values on
  // top.
  json marina = test::SunucuAyarlari::varsayilan().marina;
  marina["kod"] = "4821";
  marina["kisa_ad"] = "Yakamoz Koyu";
  marina["tam_ad"] = "Yakamoz Koyu Yat Limanı";
  json kullanici = test::SunucuAyarlari::varsayilan().kullanici_bilgisi;
  kullanici["giris"] = "ofis";
  const std::string base = marina_->adres();
  const std::string ozet = ayar("sifre_ozeti");
  EXPECT_EQ(ayarlar(), (std::vector<std::pair<std::string, std::string>>{
                           {"cihaz_uuid", c.uuid},
                           {"anahtar", c.anahtar},
                           {"base", base},
                           {"web", base.substr(8)},
                           {"marina", json_yaz(marina)},
                           {"kullanici", json_yaz(kullanici)},
                           {"cihaz", json_yaz({{"id", c.id}, {"uuid", c.uuid}, {"ad", c.ad},
                                               {"platform", "linux"}, {"surum", "1.0.10"}})},
                           {"sifre_ozeti", ozet},
                           {"imlec", "0"},
                           {"hedef_imlec", std::to_string(son_imlec)},
                           {"sinir_saat", "24"},
                           {"son_eslesme", yerel_metin(saat.an)}}));
  // An Argon2id hash has a random salt, so there is no fixed text to compare it with; it is
  // decoded and checked against the password instead.
  auto okunan = sifre_ozeti_coz(ozet);
  ASSERT_TRUE(okunan.has_value()) << ozet;
  EXPECT_TRUE(sifre_dogrula(*okunan, "Marina2026!"));

  for (const char* t : {"kayit", "giden", "akis", "cakisma", "dosya", "yukleme"})
    EXPECT_EQ(o_.sayi(std::string("SELECT count(*) FROM ") + t), 0) << t;
  // The journal is the one table the wipe leaves alone: the old line stays and the new one follows
  // it.
  EXPECT_EQ(o_.metin("SELECT group_concat(tur || ':' || metin, '|') FROM gunluk ORDER BY id"),
            "Yedek:eski satır|Bağlantı:Program etkinleştirildi · Ofis bilgisayarı");

  EXPECT_TRUE(o_.u.acik.load());
  EXPECT_TRUE(o_.u.cevrimici.load());
  // The reason the earlier enrolment ended does not follow the new one.
  EXPECT_EQ(son_hata_oku(o_.u), std::nullopt);
  auto olaylar = kabuk_.olaylar();
  // Exactly one event, sent at the end; the steps in between publish nothing.
  ASSERT_EQ(olaylar.size(), 1u);
  EXPECT_EQ(olaylar[0].ad, "durum");
  const json durum = json::parse(olaylar[0].json);
  EXPECT_EQ(durum["etkin"], true);
  EXPECT_EQ(durum["ilk_tamam"], false);

  // The password kept unlocks offline, exactly as typed.
  kilitle(kabuk_, o_.u);
  // The login is accepted in another case and with blanks around it, but one blank after the
  // password is enough for a refusal.
  auto yanlis = yerel_giris_yap(kabuk_, o_.u, " OFIS ", "Marina2026! ");
  ASSERT_FALSE(yanlis.has_value());
  EXPECT_EQ(yanlis.error(), GIRIS_HATALI);
  EXPECT_TRUE(yerel_giris_yap(kabuk_, o_.u, " OFIS ", "Marina2026!").has_value());
}

TEST_F(Etkinlestirme, IlkEtkinlestirmeYeniCihazKimligiUretir) {
  // There is no eski_veri here, so cihaz_uuid finds nothing stored and makes a new UUID.
  ASSERT_TRUE(etkinlestir_(dogru()).has_value());
  const std::string uuid = ayar("cihaz_uuid");
  EXPECT_TRUE(std::regex_match(uuid, UUID_V4)) << uuid;
  EXPECT_EQ(marina_->cihazlar().at(0).uuid, uuid);

  // Again: the same UUID goes out and stays, the journal grows.
  ASSERT_TRUE(etkinlestir_(dogru()).has_value());
  EXPECT_EQ(ayar("cihaz_uuid"), uuid);
  EXPECT_EQ(marina_->istekler("/api/sync/etkinlestir").at(1).form_alani("cihaz_uuid"), uuid);
  // Two enrolments leave two lines, because the second wipe spares the journal.
  EXPECT_EQ(o_.sayi("SELECT count(*) FROM gunluk"), 2);
}

// Integers the server sends, and objects it may leave out.
TEST_F(Etkinlestirme, YanitAlanlarininSaklanmasi) {
  // An absent `marina` or `kullanici` means the object kabul_yaniti sends is expected, and an
  // empty `cihaz` means that setting is not checked.
  struct Durum {
    const char* ad;
    json degisiklik;
    std::string hedef_imlec, sinir_saat;
    json hedef;
    std::optional<json> marina, kullanici;
    std::string cihaz;
  };
  // The fields that come from discovery. They are expected in every row, even where the server
  // sent no marina or something that is no object.
  const json kesif_marina = {{"kod", "4821"},
                             {"kisa_ad", "Yakamoz Koyu"},
                             {"tam_ad", "Yakamoz Koyu Yat Limanı"}};
  // A float such as 12.0 does not count as an integer, and neither does the text "12".
  // 9223372036854775807 is the largest int64_t and is kept, while one more is out of range and
  // falls back. A limit of 0 is valid and is stored as "0", not replaced by 24.
  const std::vector<Durum> durumlar = {
      {"as sent", json::object(), "2500", "12", 2500, std::nullopt, std::nullopt, R"({"ad":"Ofis-PC1","id":7})"},
      {"absent", {{"imlec_son", "<sil>"}, {"cevrimdisi_sinir_saat", "<sil>"}, {"marina", "<sil>"},
                  {"kullanici", "<sil>"}, {"cihaz", "<sil>"}},
       "0", "24", nullptr, kesif_marina, json({{"giris", "ofis"}}), "null"},
      // `hedef` is a count the page computes with: anything but a
      // non-negative integer answers null, never the server's raw value.
      {"fractions", {{"imlec_son", 12.0}, {"cevrimdisi_sinir_saat", 12.5}}, "0", "24", nullptr},
      {"texts", {{"imlec_son", "abc"}, {"cevrimdisi_sinir_saat", "12"}, {"marina", "Yakamoz"}, {"kullanici", 5}},
       "0", "24", nullptr, kesif_marina, json({{"giris", "ofis"}})},
      {"above the signed range", {{"imlec_son", 9223372036854775808ull}, {"cevrimdisi_sinir_saat", 9223372036854775808ull}},
       "0", "24", nullptr},
      {"largest", {{"imlec_son", 9223372036854775807ll}, {"cevrimdisi_sinir_saat", 0}},
       "9223372036854775807", "0", 9223372036854775807ll},
      {"negative", {{"imlec_son", -1}, {"cevrimdisi_sinir_saat", -5}}, "0", "24", nullptr},
      {"nulls", {{"marina", nullptr}, {"kullanici", nullptr}, {"cihaz", nullptr}}, "2500", "12", 2500,
       kesif_marina, json({{"giris", "ofis"}}), "null"},
  };
  // Each row enrols the same computer again, so its settings must replace those of the row before.
  for (const Durum& d : durumlar) {
    SCOPED_TRACE(d.ad);
    marina_->yanit_sirala("/api/sync/etkinlestir", SahteYanit::json_ile(200, kabul_yaniti(d.degisiklik)));
    auto r = etkinlestir_(dogru());
    ASSERT_TRUE(r.has_value()) << r.error();
    // The answer and the setting part ways here: without a usable cursor the page gets null while
    // "0" is stored.
    EXPECT_EQ((*r)["hedef"], d.hedef);
    EXPECT_EQ(ayar("hedef_imlec"), d.hedef_imlec);
    EXPECT_EQ(ayar("sinir_saat"), d.sinir_saat);
    json beklenen_marina = d.marina.value_or(json({{"id", 1}, {"ad", "Yakamoz"}}));
    // Put on top of the server's object as in etkinlestir, which leaves its `id` and `ad` in
    // place.
    for (const auto& [k, v] : kesif_marina.items()) beklenen_marina[k] = v;
    EXPECT_EQ(ayar("marina"), json_yaz(beklenen_marina));
    EXPECT_EQ(ayar("kullanici"),
              json_yaz(d.kullanici.value_or(json({{"ad", "Selin Aydemir"}, {"kullanici_adi", "ofis"}, {"giris", "ofis"}}))));
    if (!d.cihaz.empty()) {
      EXPECT_EQ(ayar("cihaz"), d.cihaz);
    }
    EXPECT_EQ(ayar("anahtar"), "belirtec-1");
  }
}

TEST_F(Etkinlestirme, RetTablosuHicbirSeyiDegistirmez) {
  struct Durum {
    const char* ad;
    std::optional<SahteYanit> yanit;  // nothing: the fake's own answer to a wrong password
    std::string beklenen;
  };
  // A 200 is still a refusal when its token is missing, is a number or sits in a body that cannot
  // be read; the text then names the status 200. A 429 gets its own message even though the reply
  // carries a `hata`.
  const std::vector<Durum> durumlar = {
      {"wrong password", std::nullopt, "Kullanıcı adı veya şifre hatalı."},
      {"429", SahteYanit::json_ile(429, {{"hata", "yavaş"}}), ETKINLESTIRME_COK_DENEME},
      {"422 message", SahteYanit::json_ile(422, {{"message", "The given data was invalid."}}),
       "Girilen bilgiler eksik ya da hatalı."},
      // The framework's `message` is never the user's text; the server's
      // own words come in `hata`.
      {"403 message", SahteYanit::json_ile(403, {{"message", "This action is unauthorized."}}),
       "Sunucu hatası (403)."},
      {"403 hata", SahteYanit::json_ile(403, {{"hata", "Bu marina masaüstü kullanmıyor."}}),
       "Bu marina masaüstü kullanmıyor."},
      {"200 with a numeric token", SahteYanit::json_ile(200, {{"anahtar", 5}}), "Sunucu hatası (200)."},
      {"200 without a token", SahteYanit::json_ile(200, {{"kullanici", {{"ad", "x"}}}}), "Sunucu hatası (200)."},
      {"200 not JSON", SahteYanit::ham(200, "tamam"), "Sunucu hatası (200)."},
      {"500 page", SahteYanit::ham(500, "<h1>Server Error</h1>"), "Sunucu hatası (500)."},
      {"answer lost", SahteYanit::kopar(), ILK_GIRIS_INTERNET_YOK},
      {"user nested a hundred thousand deep",
       SahteYanit::ham(200, R"({"anahtar":"b","kullanici":)" + std::string(100000, '[') + std::string(100000, ']') + "}",
                       "application/json"),
       "Sunucu hatası (200)."},
  };
  eski_veri();
  // Taken once before the loop, so a change made by one row would also fail every row after it.
  const std::string once = dokum();
  for (const Durum& d : durumlar) {
    SCOPED_TRACE(d.ad);
    EtkinlestirmeGirdisi g = dogru();
    // A row with its own reply keeps the right password, so the refusal comes from that reply
    // alone.
    if (d.yanit) marina_->yanit_sirala("/api/sync/etkinlestir", *d.yanit);
    else g.sifre = "yanlış";
    auto r = etkinlestir_(g);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error(), d.beklenen);
    // The dump includes the journal, so a refused attempt must not leave a line there either.
    EXPECT_EQ(dokum(), once);
    EXPECT_FALSE(o_.u.acik.load());
    EXPECT_FALSE(o_.u.cevrimici.load());
    EXPECT_TRUE(kabuk_.olaylar().empty());
  }
}

TEST_F(Etkinlestirme, KesifHatasiVeVeritabaniKorumalariIstekGondermez) {
  marina_->yanit_sirala(Hizmet::merkez, "/api/v1/kesif", SahteYanit::json_ile(404, json::object()));
  EXPECT_EQ(etkinlestir_(dogru()).error(), MARINA_BULUNAMADI);

  Uygulama bos;  // no database open
  bos.istemci = o_.u.istemci;
  // Discovery succeeds here and the missing database stops the enrolment before the login is sent.
  EXPECT_EQ(etkinlestir(kabuk_, bos, marina_->merkez_adresi(), dogru()).error(), ETKIN_DEGIL);
  o_.u.vt.test_icin_kir();
  EXPECT_EQ(etkinlestir_(dogru()).error(), KILIT_BOZUK);
  // None of the three attempts got as far as the marina server, so no device token was asked for.
  EXPECT_TRUE(marina_->istekler("/api/sync/etkinlestir").empty());
}

// A write that fails after the wipe and the token: everything is rolled
// back, so the computer is not left enrolled without what it needs.
TEST_F(Etkinlestirme, YaridaKalanYazmaHerSeyiOncekiHalindeBirakir) {
  eski_veri();
  // `sifre_ozeti` is the eighth of the twelve settings, so the tables are already empty and the
  // new token is written when the trigger aborts.
  o_.sql(
      "CREATE TRIGGER ozet_yazilamaz BEFORE INSERT ON ayar WHEN NEW.k = 'sifre_ozeti' "
      "BEGIN SELECT RAISE(ABORT, 'disk dolu'); END;");
  const std::string once = dokum();

  auto r = etkinlestir_(dogru());
  ASSERT_FALSE(r.has_value());
  // The database's own message comes back unchanged as the error of the whole enrolment.
  EXPECT_EQ(r.error(), "disk dolu");
  EXPECT_EQ(dokum(), once);
  // The old token is back, although the wipe and the new token had both gone through inside the
  // transaction.
  EXPECT_EQ(ayar("anahtar"), "eski-belirtec");
  EXPECT_FALSE(o_.u.acik.load());
  EXPECT_TRUE(kabuk_.olaylar().empty());

  // The journal line is bookkeeping: when it cannot be written, the
  // enrolment still stands.
  o_.sql("DROP TRIGGER ozet_yazilamaz;"
         "CREATE TRIGGER gunluk_yazilamaz BEFORE INSERT ON gunluk BEGIN SELECT RAISE(ABORT, 'x'); END;");
  r = etkinlestir_(dogru());
  ASSERT_TRUE(r.has_value()) << r.error();
  EXPECT_EQ(ayar("anahtar"), marina_->cihazlar().at(0).anahtar);
  // Only the old line is there: the trigger stopped the new one, and the settings were committed
  // all the same.
  EXPECT_EQ(o_.metin("SELECT group_concat(metin, '|') FROM gunluk"), "eski satır");
}

// The keyring was reset (another protector stands for it now): the key file
// no longer unseals. A new enrolment sets the old database, key file and
// backups aside under a dated name, byte for byte, and they open again with
// the old keyring.
TEST_F(Etkinlestirme, AcilamayanVeritabaniYanaAyrilirSilinmez) {
  namespace fs = std::filesystem;
  eski_veri();
  fs::create_directories(o_.klasor / "yedek" / "gunluk");
  std::ofstream(o_.klasor / "yedek" / "gunluk" / "eski.db") << "yedek";
  // Kept because only the old protector can unseal the old key file, which the end of the test
  // relies on.
  const auto eski_koruyucu = o_.u.koruyucu;
  // Closes the open connection, so the enrolment has to open the database again and meets the key
  // file it cannot unseal.
  if (auto t = o_.u.vt.al()) (**t).reset();
  o_.u.koruyucu = std::make_shared<platform::SahteKoruyucu>();
  // Confirms the starting point: the failure is the unsealing of the key, not a missing file.
  ASSERT_EQ(veritabani_ac(o_.u).error(), ANAHTAR_COZULEMEDI);

  auto r = etkinlestir_(dogru());
  ASSERT_TRUE(r.has_value()) << r.error();
  EXPECT_EQ(ayar("anahtar"), marina_->cihazlar().at(0).anahtar);
  EXPECT_EQ(o_.sayi("SELECT count(*) FROM kayit"), 0);

  std::map<std::string, fs::path> ayrilan;  // original name -> where it went
  // Matches the whole name: one of the three originals, then the suffix with eight and six digits.
  // The first group gives the original name, which becomes the key of the map.
  const std::regex ad(R"((marina\.db|anahtar\.bin|yedek)\.acilamayan-\d{8}-\d{6})");
  for (const auto& g : fs::directory_iterator(o_.klasor)) {
    std::smatch m;
    const std::string n = g.path().filename().string();
    if (std::regex_match(n, m, ad)) ayrilan[m[1]] = g.path();
  }
  // Database, key file and backup folder are each found once; the new files keep their plain names
  // and do not match.
  ASSERT_EQ(ayrilan.size(), 3u);
  EXPECT_TRUE(fs::exists(ayrilan["yedek"] / "gunluk" / "eski.db"));
  EXPECT_TRUE(fs::exists(o_.klasor / "marina.db"));  // the new one

  // Put back under their names elsewhere, the old files open with the old keyring.
  const fs::path geri = o_.klasor / "geri";
  // A separate folder is needed because the new database and key file now hold the plain names in
  // the old one.
  fs::create_directory(geri);
  fs::copy_file(ayrilan["marina.db"], geri / "marina.db");
  fs::copy_file(ayrilan["anahtar.bin"], geri / "anahtar.bin");
  auto b = veritabani_baglan(geri, *eski_koruyucu);
  ASSERT_TRUE(b.has_value()) << b.error();
  // The one record from eski_veri is still readable. A failed query gives -1 and cannot pass for a
  // count.
  EXPECT_EQ(b->tek_tamsayi("SELECT count(*) FROM kayit").value_or(-1), 1);
}

TEST(AcilamayanlariAyir, HicbirAdUzerineYazilmaz) {
  namespace fs = std::filesystem;
  // mkdtemp replaces the six X in place, so it needs a writable buffer that ends in them.
  std::string sablon = (fs::temp_directory_path() / "dokvara-ayir-XXXXXX").string();
  ASSERT_NE(::mkdtemp(sablon.data()), nullptr);
  const fs::path k = sablon;
  // Both rounds use the same stamp, which forces the second to find its names already taken.
  for (int tur = 1; tur <= 2; ++tur) {
    std::ofstream(k / "marina.db") << "vt" << tur;
    std::ofstream(k / "anahtar.bin") << "anahtar" << tur;
    ASSERT_TRUE(acilamayanlari_ayir(k, "20261227-061500"));
  }
  auto oku = [](const fs::path& p) {
    std::ifstream f(p);
    return std::string(std::istreambuf_iterator<char>(f), {});
  };
  // The first round keeps the plain suffix and the second gets "-2"; the contents show that
  // neither file replaced the other.
  EXPECT_EQ(oku(k / "marina.db.acilamayan-20261227-061500"), "vt1");
  EXPECT_EQ(oku(k / "marina.db.acilamayan-20261227-061500-2"), "vt2");
  // The key file carries the same "-2" as the database of its round, so the two can still be
  // matched.
  EXPECT_EQ(oku(k / "anahtar.bin.acilamayan-20261227-061500-2"), "anahtar2");
  EXPECT_FALSE(fs::exists(k / "marina.db"));
  // With both files already moved, the call has nothing to do and reports success.
  EXPECT_TRUE(acilamayanlari_ayir(k, "20261227-061500"));  // nothing left to move
  fs::remove_all(k);
}

}  // namespace
}  // namespace dokvara::senk
