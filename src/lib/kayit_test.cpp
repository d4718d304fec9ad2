/*
 * Exercises the recompute of a record's stored view (`kayit_yenile`), the field merge
 * (`alanlari_birlestir`) and the listing of a table's views as JSON or as text. Each test builds
 * its own `VtOrtami`, seeds `kayit`, `giden` and sometimes `yukleme` rows, runs the routine inside
 * `ile` so that the connection lock is held, and compares the resulting JSON. The helpers that
 * seed or read rows take that lock themselves, so they are called before or after `ile`, not from
 * inside its callback.
 */
#include "lib/kayit.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "lib/kayit_test_ortak.h"

namespace dokvara {
namespace {

using nlohmann::json;

// The case tables below repeat these three uuids literally inside their JSON, so changing a
// constant means changing those texts too.
constexpr const char* U = "U";
constexpr const char* UYE = "uye-7";
constexpr const char* YENI_UYE = "uye-yeni";

struct GidenSatiri {
  const char* tur;
  // A waiting row whose fields are NULL or not an object, such as "[1,2]", adds nothing to the
  // view and does not fail the recompute.
  const char* alanlar;  // nullptr for NULL
  // Only "bekliyor" rows shape the view, so cases name a state just to show that a rejected or
  // sent row is ignored.
  const char* durum = "bekliyor";
};

struct YenilemeDurumu {
  // Becomes the suffix of the test's name, so it must be unique in its suite and use only letters,
  // digits and underscores.
  const char* ad;
  // The record's row before the recompute; no row when `veri` is nullptr.
  const char* sunucu;
  const char* veri;
  // Inserted in this order, which matters: two updates setting name to "A" and then "B" must end
  // as "B".
  std::vector<GidenSatiri> giden;
  // With no server copy and no waiting "ekle", a waiting upload is what keeps the row from being
  // deleted.
  bool yukleme_bekliyor;
  // The view afterwards; nullptr when the row must be gone.
  const char* beklenen;
};

// Carries only the parameter. The plain `TEST(Yenileme, ...)` cases below share the name but not
// this fixture; the parameterised ones run under the prefix `Durumlar/`.
class Yenileme : public ::testing::TestWithParam<YenilemeDurumu> {};

TEST_P(Yenileme, GorunumKurallari) {
  const auto& p = GetParam();
  deneme::VtOrtami o;
  // A member with a server id and one without, for the reference cases.
  o.sunucu_kaydi("members", UYE, 7, R"({"name":"Ayşe"})");
  // Having no server id, this member makes a reference resolve to null while `_ref` still
  // remembers its uuid.
  o.ekle_kayit("members", YENI_UYE, std::nullopt, std::nullopt, R"({"name":"Can"})");
  // Server id and server copy go together here: a case without `sunucu` gets neither, which makes
  // the record local only.
  if (p.veri != nullptr)
    o.ekle_kayit("boats", U, p.sunucu ? std::optional<int64_t>(40) : std::nullopt,
                 p.sunucu ? std::optional<std::string>(p.sunucu) : std::nullopt, p.veri);
  for (const auto& g : p.giden)
    (void)o.giden("boats", U, g.tur, g.alanlar ? std::optional<std::string>(g.alanlar) : std::nullopt,
                  g.durum);
  // Another record's edit must not leak into this view.
  (void)o.giden("boats", "baska", "guncelle", R"({"name":"Başka"})");
  // The upload's `hedef` is the record's uuid, which ties the waiting file to the row under test.
  if (p.yukleme_bekliyor)
    o.sql(std::string("INSERT INTO yukleme (id, tur, hedef, ad, mime, veri, boyut, zaman, durum) "
                      "VALUES ('y1', 'evrak', '") +
          U + "', 'a.pdf', 'application/pdf', x'00', 1, 'z', 'bekliyor')");

  auto r = o.ile([](vt::Baglanti& b) { return kayit_yenile(b, "boats", U); });
  ASSERT_TRUE(r) << r.error();

  // Read only after `ile` has returned, because `gorunum` takes the same lock.
  auto gorunum = o.gorunum("boats", U);
  if (p.beklenen == nullptr) {
    // The streamed `dump()` is evaluated only when the expectation fails, that is when a value
    // exists, so the empty optional is not dereferenced.
    EXPECT_FALSE(gorunum.has_value()) << gorunum->dump();
  } else {
    ASSERT_TRUE(gorunum.has_value());
    EXPECT_EQ(*gorunum, json::parse(p.beklenen));
  }
}

// The view is rebuilt from the server copy plus the waiting edits, not from the old view:
// {"eski":1} disappears, and the copy's own uuid gives way to "U". A waiting "ekle" without a
// server copy supplies the fields, yet `created_at` survives from the old view. A "sil" sets
// `_silindi`, and a later update still applies on top. An unreadable server copy counts as empty.
// Without a server copy, a waiting update alone does not save the row, and a recompute does not
// create a missing row even when an "ekle" waits.
INSTANTIATE_TEST_SUITE_P(
    Durumlar, Yenileme,
    ::testing::Values(
        YenilemeDurumu{"SunucuKopyasiYalniz", R"({"name":"Mavi","uuid":"sunucunun","len":9})",
                       R"({"eski":1})", {}, false, R"({"name":"Mavi","len":9,"uuid":"U"})"},
        YenilemeDurumu{"BekleyenEkle",
                       nullptr,
                       R"({"uuid":"U","created_at":"2026-05-04T09:15:30+03:00","name":"eski"})",
                       {{"ekle", R"({"name":"Yeni","len":7})"}},
                       false,
                       R"({"name":"Yeni","len":7,"created_at":"2026-05-04T09:15:30+03:00","uuid":"U"})"},
        YenilemeDurumu{"SiraylaGuncelle",
                       R"({"name":"Mavi","len":9})",
                       "{}",
                       {{"guncelle", R"({"name":"A"})"}, {"guncelle", R"({"name":"B","len":10})"}},
                       false,
                       R"({"name":"B","len":10,"uuid":"U"})"},
        YenilemeDurumu{"SilSonraGuncelle",
                       R"({"name":"Mavi"})",
                       "{}",
                       {{"sil", "{}"}, {"guncelle", R"({"name":"Son"})"}},
                       false,
                       R"({"name":"Son","_silindi":true,"uuid":"U"})"},
        YenilemeDurumu{"ReddedilenDuser",
                       R"({"name":"Mavi","len":9})",
                       "{}",
                       {{"guncelle", R"({"name":"Red"})", "reddedildi"},
                        {"guncelle", R"({"name":"Gitti"})", "gonderildi"},
                        {"guncelle", R"({"len":11})"}},
                       false,
                       R"({"name":"Mavi","len":11,"uuid":"U"})"},
        YenilemeDurumu{"ReferansSunucuIdli",
                       R"({"member_id":1})",
                       "{}",
                       {{"guncelle", R"({"member_id":{"uuid":"uye-7"}})"}},
                       false,
                       R"({"member_id":7,"_ref":{"member_id":"uye-7"},"uuid":"U"})"},
        YenilemeDurumu{"ReferansSunucuIdsiz",
                       R"({"member_id":1})",
                       "{}",
                       {{"guncelle", R"({"member_id":{"uuid":"uye-yeni"}})"}},
                       false,
                       R"({"member_id":null,"_ref":{"member_id":"uye-yeni"},"uuid":"U"})"},
        YenilemeDurumu{"BozukSunucuKopyasi",
                       "{bozuk",
                       "{}",
                       {{"guncelle", R"({"name":"A"})"}, {"guncelle", "[1,2]"}, {"guncelle", nullptr}},
                       false,
                       R"({"name":"A","uuid":"U"})"},
        YenilemeDurumu{"YerelEklesizYuklemeli", nullptr, R"({"_yukleme":"y1","uuid":"U"})", {}, true,
                       R"({"_yukleme":"y1","uuid":"U"})"},
        YenilemeDurumu{"YerelEklesizSilinir", nullptr, R"({"name":"x"})",
                       {{"ekle", R"({"name":"x"})", "gonderildi"}, {"guncelle", R"({"name":"y"})"}},
                       false, nullptr},
        YenilemeDurumu{"SatirYokEkleVar", nullptr, nullptr, {{"ekle", R"({"name":"x"})"}}, false,
                       nullptr}),
    [](const auto& bilgi) { return std::string(bilgi.param.ad); });

// A reference given by the uuid of a record without a server id becomes the
// number at the first recompute after that record received one.
TEST(Yenileme, ReferansSonradanSunucuIdAlir) {
  deneme::VtOrtami o;
  o.ekle_kayit("members", YENI_UYE, std::nullopt, std::nullopt, "{}");
  o.sunucu_kaydi("boats", U, 40, R"({"member_id":null})");
  (void)o.giden("boats", U, "guncelle", R"({"member_id":{"uuid":"uye-yeni"}})");

  ASSERT_TRUE(o.ile([](vt::Baglanti& b) { return kayit_yenile(b, "boats", U); }));
  EXPECT_EQ((*o.gorunum("boats", U))["member_id"], json());

  // Changes only the member's row. The boat's edit is still waiting with its uuid reference, so
  // the next recompute resolves it again and finds 8.
  o.sql("UPDATE kayit SET sunucu_id = 8 WHERE uuid = 'uye-yeni'");
  ASSERT_TRUE(o.ile([](vt::Baglanti& b) { return kayit_yenile(b, "boats", U); }));
  EXPECT_EQ((*o.gorunum("boats", U))["member_id"], 8);
  // The uuid stays in `_ref` even once the number is known.
  EXPECT_EQ((*o.gorunum("boats", U))["_ref"], json::parse(R"({"member_id":"uye-yeni"})"));
}

// A failing count of waiting uploads is an error, never a reason to delete a
// row that an upload may still need.
TEST(Yenileme, YuklemeSayilamazsaSatirKalir) {
  deneme::VtOrtami o;
  // Local only and without a waiting "ekle", so whether the row may go depends on the upload
  // count.
  o.ekle_kayit("member_documents", U, std::nullopt, std::nullopt, R"({"_yukleme":"y1"})");
  // Makes the count query fail instead of answering zero.
  o.sql("DROP TABLE yukleme");
  auto r = o.ile([](vt::Baglanti& b) { return kayit_yenile(b, "member_documents", U); });
  ASSERT_FALSE(r);
  EXPECT_NE(r.error().find("yukleme"), std::string::npos) << r.error();
  EXPECT_TRUE(o.gorunum("member_documents", U).has_value());
}

struct BirlestirmeDurumu {
  const char* ad;
  const char* hedef;
  const char* alanlar;
  const char* beklenen;
};

class Birlestirme : public ::testing::TestWithParam<BirlestirmeDurumu> {};

TEST_P(Birlestirme, Kurallar) {
  const auto& p = GetParam();
  deneme::VtOrtami o;
  o.sunucu_kaydi("members", UYE, 7, "{}");
  o.ekle_kayit("members", YENI_UYE, std::nullopt, std::nullopt, "{}");
  // The merge changes this object in place, so it holds both the starting state and the result.
  json hedef = json::parse(p.hedef);
  o.ile([&](vt::Baglanti& b) { alanlari_birlestir(b, hedef, json::parse(p.alanlar)); });
  EXPECT_EQ(hedef, json::parse(p.beklenen));
}

// A plain value, null included, removes its field's entry from `_ref` and leaves the others; an
// emptied `_ref` stays as {}. A {"uuid": text} value in a reference field becomes the server id,
// or null if the record is unknown or has none, and the uuid goes into `_ref`. For example,
// "uye-7" gives 7 for `member_id` but null for `boat_id`, since it exists only in members. A
// `_ref` that is not an object is left alone, though the number is still resolved.
INSTANTIATE_TEST_SUITE_P(
    Durumlar, Birlestirme,
    ::testing::Values(
        BirlestirmeDurumu{"SayiRefGirdisiniSiler",
                          R"({"member_id":null,"_ref":{"member_id":"uye-yeni","boat_id":"b"}})",
                          R"({"member_id":5})", R"({"member_id":5,"_ref":{"boat_id":"b"}})"},
        BirlestirmeDurumu{"NullRefGirdisiniSiler", R"({"_ref":{"member_id":"uye-yeni"}})",
                          R"({"member_id":null})", R"({"member_id":null,"_ref":{}})"},
        BirlestirmeDurumu{"ReferansOlmayanAlanOldugugibi", "{}", R"({"foo_id":{"uuid":"uye-7"}})",
                          R"({"foo_id":{"uuid":"uye-7"}})"},
        BirlestirmeDurumu{"UuidMetinDegil", R"({"_ref":{"member_id":"uye-7"}})",
                          R"({"member_id":{"uuid":123}})", R"({"member_id":{"uuid":123},"_ref":{}})"},
        BirlestirmeDurumu{"RefNesneDegilseDokunulmaz", R"({"_ref":"x"})",
                          R"({"member_id":{"uuid":"uye-7"}})", R"({"member_id":7,"_ref":"x"})"},
        BirlestirmeDurumu{"RefNullIseDokunulmaz", R"({"_ref":null})",
                          R"({"member_id":{"uuid":"uye-7"}})", R"({"member_id":7,"_ref":null})"},
        BirlestirmeDurumu{"BilinmeyenKayitNull", "{}", R"({"member_id":{"uuid":"yok"}})",
                          R"({"member_id":null,"_ref":{"member_id":"yok"}})"},
        BirlestirmeDurumu{"BaskaTablodaAranmaz", "{}", R"({"boat_id":{"uuid":"uye-7"}})",
                          R"({"boat_id":null,"_ref":{"boat_id":"uye-7"}})"},
        BirlestirmeDurumu{"DegerlerKopyalanir", R"({"a":0,"z":"kalir"})",
                          R"({"a":[1,{"b":2}],"c":true,"d":"x","e":1.5,"f":null})",
                          R"({"a":[1,{"b":2}],"c":true,"d":"x","e":1.5,"f":null,"z":"kalir"})"}),
    [](const auto& bilgi) { return std::string(bilgi.param.ad); });

// Each reference field looks its record up in its own table.
TEST(Birlestirme, OnUcAlaninTablolari) {
  const std::vector<std::pair<std::string, std::string>> beklenen = {
      {"member_id", "members"},
      {"assigned_member_id", "members"},
      {"reporter_member_id", "members"},
      {"boat_id", "boats"},
      {"pier_id", "piers"},
      {"due_id", "member_dues"},
      {"meter_id", "meters"},
      {"receipt_id", "payment_receipts"},
      {"work_order_id", "work_orders"},
      {"collection_id", "member_collections"},
      {"transaction_id", "financial_transactions"},
      {"member_feedback_id", "member_feedback"},
      {"pier_reservation_id", "pier_reservations"},
  };
  // Makes a field added to `REFERANS_ALANLARI` fail here until its table is listed above.
  ASSERT_EQ(REFERANS_ALANLARI.size(), beklenen.size());
  deneme::VtOrtami o;
  json alanlar = json::object();
  json sonuc = json::object();
  int64_t sid = 100;
  for (const auto& [alan, tablo] : beklenen) {
    // Each uuid exists in one table only, so a lookup in a wrong table yields null instead of the
    // expected number. The first record gets 101, and `sonuc` below reuses the same value.
    o.sunucu_kaydi(tablo, "r-" + alan, ++sid, "{}");
    alanlar[alan] = {{"uuid", "r-" + alan}};
    sonuc[alan] = sid;
  }
  json hedef = json::object();
  o.ile([&](vt::Baglanti& b) { alanlari_birlestir(b, hedef, alanlar); });
  EXPECT_EQ(hedef["_ref"].size(), beklenen.size());
  // Its size has been checked, so dropping it leaves just the resolved numbers to compare.
  hedef.erase("_ref");
  EXPECT_EQ(hedef, sonuc);
}

TEST(TabloGorunumleri, AnahtarlarVeGizlenenler) {
  deneme::VtOrtami o;
  // The stored view carries its own `_u` and `_sid`; the listing must overwrite them with the
  // row's real uuid and 5.
  o.ekle_kayit("members", "s1", 5, R"({"name":"A"})", R"({"name":"A","_u":"sahte","_sid":99,"uuid":"s1"})");
  o.ekle_kayit("members", "y1", std::nullopt, std::nullopt, R"({"name":"B","uuid":"y1"})");
  (void)o.giden("members", "y1", "ekle", R"({"name":"B"})");
  // Only a boolean true hides a row. The next two, with false and the text "true", must stay
  // listed.
  o.ekle_kayit("members", "d1", 6, "{}", R"({"_silindi":true})");
  o.ekle_kayit("members", "f1", 7, "{}", R"({"_silindi":false})");
  o.ekle_kayit("members", "t1", 8, "{}", R"({"_silindi":"true"})");
  // A view that cannot be parsed, or is not an object as in the next row, is listed as an empty
  // object with the four added keys.
  o.ekle_kayit("members", "b1", 9, "{}", "{bozuk");
  o.ekle_kayit("members", "n1", 10, "{}", "[1,2]");
  o.ekle_kayit("members", "r1", 11, "{}", "{}");
  (void)o.giden("members", "r1", "guncelle", "{}", "reddedildi");
  // The same uuid waiting in another table does not mark this one.
  (void)o.giden("boats", "s1", "guncelle", "{}");
  o.ekle_kayit("boats", "s1", 1, "{}", "{}");

  auto satirlar = o.ile([](vt::Baglanti& b) { return tablo_gorunumleri(b, "members"); });
  ASSERT_TRUE(satirlar) << satirlar.error();
  std::map<std::string, json> uuidle;
  // Keyed by uuid so that the comparison does not depend on row order.
  for (const auto& s : *satirlar) uuidle[s["_u"].get<std::string>()] = s;

  const std::map<std::string, json> beklenen = {
      {"s1", json::parse(R"({"name":"A","uuid":"s1","_u":"s1","_sid":5,"_yeni":false,"_bekleyen":false})")},
      {"y1", json::parse(R"({"name":"B","uuid":"y1","_u":"y1","_sid":null,"_yeni":true,"_bekleyen":true})")},
      {"f1", json::parse(R"({"_silindi":false,"_u":"f1","_sid":7,"_yeni":false,"_bekleyen":false})")},
      {"t1", json::parse(R"({"_silindi":"true","_u":"t1","_sid":8,"_yeni":false,"_bekleyen":false})")},
      {"b1", json::parse(R"({"_u":"b1","_sid":9,"_yeni":false,"_bekleyen":false})")},
      {"n1", json::parse(R"({"_u":"n1","_sid":10,"_yeni":false,"_bekleyen":false})")},
      {"r1", json::parse(R"({"_u":"r1","_sid":11,"_yeni":false,"_bekleyen":false})")},
  };
  // Map equality also fails on extra rows, which is how the absence of "d1" is checked.
  EXPECT_EQ(uuidle, beklenen);
}

// The text is written in ASCII for the page's bridge, means the stored view
// plus the four keys, and fits in the room sized from the stored lengths
// (so that a whole answer is never grown and copied on the way).
TEST(TabloGorunumleri, MetinAsciiVeBoyuYeter) {
  deneme::VtOrtami o;
  const std::vector<std::pair<std::string, std::string>> gorunumler = {
      {"t1", R"({"name":"Şükrü Çağlar","not":"İğne ı ö € 😀","x":[{"y":"ç"}]})"},
      {"t2", R"({"name":"\u015e\u00fck","bos":""})"},
      {"ığ-3", R"({"a":1})"},
      {"t4", "{\"k\":\"\xC3\"}"},  // broken UTF-8: through the parser
  };
  int64_t sid = 1;
  for (const auto& [uuid, veri] : gorunumler) o.ekle_kayit("members", uuid, sid++, "{}", veri);

  std::string metin;
  std::size_t boy = 0;
  // `ASSERT_TRUE` needs a function returning void and leaves only this callback, not the whole
  // test.
  o.ile([&](vt::Baglanti& b) {
    ASSERT_TRUE(tablo_gorunumleri_yaz(b, "members", metin));
    auto tahmin = tablo_gorunumleri_boyu(b, "members");
    ASSERT_TRUE(tahmin);
    boy = *tahmin;
  });
  // The cast matters where `char` is signed: a byte such as 0xC3 would be negative and pass the
  // comparison.
  EXPECT_TRUE(std::all_of(metin.begin(), metin.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
      << metin;
  EXPECT_GE(boy, metin.size());

  std::map<std::string, json> uuidle;
  for (const auto& satir : json::parse(metin)) uuidle[satir["_u"].get<std::string>()] = satir;
  // Restarted so that the ids match the order of insertion above.
  sid = 1;
  for (const auto& [uuid, veri] : gorunumler) {
    // With exceptions off, the broken text yields a discarded value, replaced by {} on the next
    // line.
    json beklenen = json::parse(veri, nullptr, false);
    if (beklenen.is_discarded()) beklenen = json::object();
    beklenen.update(json{{"_u", uuid}, {"_sid", sid++}, {"_yeni", false}, {"_bekleyen", false}});
    EXPECT_EQ(uuidle[uuid], beklenen) << uuid;
  }
}

TEST(TabloGorunumleri, AdBaglanirBirlestirilmez) {
  deneme::VtOrtami o;
  o.sunucu_kaydi("members", "s1", 5, "{}");
  // Placed inside a quoted SQL literal, the first name would match every row; bound as a value, it
  // matches no table, so "s1" must not appear. An unknown table gives an empty array, not an
  // error.
  for (const char* ad : {"x' OR '1'='1", "yok"}) {
    auto satirlar = o.ile([&](vt::Baglanti& b) { return tablo_gorunumleri(b, ad); });
    ASSERT_TRUE(satirlar) << satirlar.error();
    EXPECT_EQ(*satirlar, json::array()) << ad;
  }
}
}  // namespace
}  // namespace dokvara
