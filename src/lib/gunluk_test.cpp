/*
 * Checks the trimming of both tables, the storing of absent values as NULL, and the conversion of
 * rows to JSON along with its failures. Each test opens its own VtOrtami, so ids start at 1 and
 * can be compared with fixed numbers. Writes and reads under test go through `ile`, which hands
 * the lambda a connection; `sayi` and `metin` then look at the stored rows with plain SQL.
 */
#include "lib/gunluk.h"

#include <gtest/gtest.h>

#include "lib/kayit_test_ortak.h"

namespace dokvara {
namespace {

using nlohmann::json;

// One table's case: its name for the SQL, its limit, and an append that takes a running number to
// tell the rows apart.
struct BudamaDurumu {
  const char* tablo;
  int64_t sinir;
  std::function<void(vt::Baglanti&, int)> ekle;
};

class Budama : public ::testing::TestWithParam<BudamaDurumu> {};

// Filling the table to its limit keeps everything; the next append removes
// exactly the oldest row.
TEST_P(Budama, SinirdaEnEskiSatirGider) {
  deneme::VtOrtami o;
  const auto& p = GetParam();
  const std::string tablo = p.tablo;
  // Appends exactly up to the limit, where the trim must not yet remove anything: for 500 rows it
  // deletes ids up to 0.
  o.ile([&](vt::Baglanti& b) {
    for (int i = 1; i <= p.sinir; ++i) p.ekle(b, i);
  });
  EXPECT_EQ(o.sayi("SELECT count(*) FROM " + tablo), p.sinir);
  EXPECT_EQ(o.sayi("SELECT min(id) FROM " + tablo), 1);

  // One row more, for example id 501 in a table of 500, makes the trim delete ids up to 1. The
  // count alone would not show which row went, so the lowest and highest ids are checked too.
  o.ile([&](vt::Baglanti& b) { p.ekle(b, static_cast<int>(p.sinir) + 1); });
  EXPECT_EQ(o.sayi("SELECT count(*) FROM " + tablo), p.sinir);
  EXPECT_EQ(o.sayi("SELECT min(id) FROM " + tablo), 2);
  EXPECT_EQ(o.sayi("SELECT max(id) FROM " + tablo), p.sinir + 1);
}

// The last lambda names each case after its table, so a failure shows which one broke.
INSTANTIATE_TEST_SUITE_P(
    Tablolar, Budama,
    ::testing::Values(
        BudamaDurumu{"gunluk", GUNLUK_SINIRI,
                     [](vt::Baglanti& b, int i) {
                       gunluk_yaz(b, GUNLUK_ALINDI, "satır " + std::to_string(i));
                     }},
        BudamaDurumu{"akis", AKIS_SINIRI, [](vt::Baglanti& b, int i) {
                       akis_ekle(b, "members", "u" + std::to_string(i), "guncelle",
                                 KAYNAK_BU_CIHAZ, std::nullopt);
                     }}),
    [](const auto& bilgi) { return std::string(bilgi.param.tablo); });

// The first entry leaves out both uuid and summary; the second passes an empty summary, which must
// stay distinct from an absent one.
TEST(Akis, EksikUuidVeOzetNullOlur) {
  deneme::VtOrtami o;
  o.ile([](vt::Baglanti& b) {
    akis_ekle(b, "komut:tahsilat", std::nullopt, "ekle", KAYNAK_BU_CIHAZ, std::nullopt);
    akis_ekle(b, "members", "u1", "sil", KAYNAK_BU_CIHAZ, "");
  });
  EXPECT_EQ(o.sayi("SELECT count(*) FROM akis WHERE id = 1 AND uuid IS NULL AND ozet IS NULL"), 1);
  // An empty summary is a text, not NULL.
  EXPECT_EQ(o.sayi("SELECT count(*) FROM akis WHERE id = 2 AND uuid = 'u1' AND ozet = ''"), 1);
  EXPECT_EQ(o.metin("SELECT zaman FROM akis WHERE id = 1"),
            o.metin("SELECT zaman FROM akis WHERE id = 2"));
}

// One row covers each branch of satir_json. 9e999 is too large for a double and SQLite reads it as
// infinity, which JSON cannot hold, so both signs must come out as null.
TEST(SatirJson, DegerTablosu) {
  deneme::VtOrtami o;
  auto satirlar = o.ile([](vt::Baglanti& b) {
    return satirlari_json(b, "SELECT NULL, 42, -7, 1.5, 9e999, -9e999, 'metin', '', x'00ff'",
                          {"bos", "tam", "eksi", "ondalik", "sonsuz", "eksi_sonsuz", "yazi",
                           "bos_yazi", "blob"});
  });
  ASSERT_TRUE(satirlar) << satirlar.error();
  ASSERT_EQ(satirlar->size(), 1u);
  EXPECT_EQ(satirlar->front(), json::parse(R"({"bos":null,"tam":42,"eksi":-7,"ondalik":1.5,
      "sonsuz":null,"eksi_sonsuz":null,"yazi":"metin","bos_yazi":"","blob":null})"));
}

// The key \"komut\" stands for the column `tablo`, showing that position decides and not the
// column's name. The descending order puts id 2 first, so a reader that reordered rows would fail.
TEST(SatirJson, AnahtarlarSutunlariSiraylaAdlandirir) {
  deneme::VtOrtami o;
  o.ile([](vt::Baglanti& b) {
    akis_ekle(b, "komut:sms", std::nullopt, "ekle", KAYNAK_BU_CIHAZ, std::nullopt);
    akis_ekle(b, "members", "u1", "guncelle", KAYNAK_BU_CIHAZ, std::nullopt);
  });
  auto satirlar = o.ile([](vt::Baglanti& b) {
    return satirlari_json(b, "SELECT id, tablo FROM akis ORDER BY id DESC", {"id", "komut"});
  });
  ASSERT_TRUE(satirlar) << satirlar.error();
  ASSERT_EQ(satirlar->size(), 2u);
  EXPECT_EQ((*satirlar)[0], json::parse(R"({"id":2,"komut":"members"})"));
  EXPECT_EQ((*satirlar)[1], json::parse(R"({"id":1,"komut":"komut:sms"})"));
}

// Failures of the reader: what SQLite would run silently with NULLs or
// out-of-range columns is ours to refuse.
TEST(SatirJson, Hatalar) {
  deneme::VtOrtami o;
  o.ile([](vt::Baglanti& b) { gunluk_yaz(b, GUNLUK_YEDEK, "bir"); });

  // Left unbound, ?1 would be NULL and the query would succeed with no rows, looking just like an
  // empty table.
  auto parametreli = o.ile([](vt::Baglanti& b) {
    return satirlari_json(b, "SELECT id FROM gunluk WHERE id = ?1", {"id"});
  });
  ASSERT_FALSE(parametreli);
  EXPECT_NE(parametreli.error().find("parametre"), std::string::npos);

  // More keys than columns: the row cannot be read as asked and is left out.
  auto fazla = o.ile([](vt::Baglanti& b) {
    return satirlari_json(b, "SELECT id FROM gunluk", {"id", "tur"});
  });
  ASSERT_TRUE(fazla) << fazla.error();
  EXPECT_TRUE(fazla->empty());

  // An unknown column already fails while the statement is prepared, so here the whole call fails
  // and SQLite's own message comes through.
  auto bozuk = o.ile([](vt::Baglanti& b) {
    return satirlari_json(b, "SELECT nope FROM gunluk", {"id"});
  });
  ASSERT_FALSE(bozuk);
  EXPECT_NE(bozuk.error().find("no such column"), std::string::npos);
}

}  // namespace
}  // namespace dokvara
