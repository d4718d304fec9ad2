/*
 * Checks the record save and the outbox's state changes by their effect on the tables. Each test
 * builds its own VtOrtami, seeds `kayit` and `giden` rows, calls the routine and reads the result
 * back with SQL or through the view. For the save's failures an Iz snapshot taken before the call
 * is compared with one taken after it, and temporary triggers make one chosen statement fail. The
 * routines that take a connection are called inside o.ile, while kayit_islemi_yaz is called
 * directly because it takes the lock itself.
 */
#include "lib/giden.h"

#include <regex>

#include <gtest/gtest.h>

#include "lib/kayit.h"
#include "lib/kayit_test_ortak.h"
#include "lib/saat.h"
#include "lib/saat_test_ortak.h"
#include "lib/veritabani.h"

namespace dokvara {
namespace {

using deneme::SabitSaat;

using nlohmann::json;

// 2026-05-04T06:15:30.123Z
const Zaman AN = std::chrono::sys_days{std::chrono::year{2026} / 5 / 4} + std::chrono::hours{6} +
                 std::chrono::minutes{15} + std::chrono::seconds{30} +
                 std::chrono::milliseconds{123};

// json::parse throws on malformed text, so `alanlar` must be valid JSON here; a broken server copy
// is seeded in the store instead. `sonu` stays at its default, so the save fills in no
// KayitIslemiSonu.
Sonuc<std::string> yaz(deneme::VtOrtami& o, std::string_view tablo, std::string_view tur,
                       std::optional<std::string> uuid, const char* alanlar,
                       std::string_view ozet = "özet") {
  return kayit_islemi_yaz(o.u, tablo, tur, uuid, json::parse(alanlar), ozet);
}

// What a failed operation must leave as it was.
struct Iz {
  // The counts catch added or lost rows; the joined view texts catch a record changed in place,
  // which no count would show.
  int64_t giden, akis, kayit;
  std::string gorunumler;
  bool operator==(const Iz&) const = default;
};

// group_concat over no rows gives NULL, so value_or turns an empty `kayit` into an empty text and
// two empty stores compare equal.
Iz iz(deneme::VtOrtami& o) {
  return Iz{o.sayi("SELECT count(*) FROM giden"), o.sayi("SELECT count(*) FROM akis"),
            o.sayi("SELECT count(*) FROM kayit"),
            o.metin("SELECT group_concat(uuid || '=' || veri, ';') FROM kayit").value_or("")};
}

TEST(KayitIslemi, EkleYeniKayitVeGidenSatiri) {
  deneme::VtOrtami o;
  SabitSaat saat(AN);
  SaatDegisimi degisim(saat);
  // The member exists only on this computer, without a server id, so the boat's reference to it
  // has no number to resolve to. The view expected below therefore shows member_id as null and
  // keeps the uuid under `_ref`.
  o.ekle_kayit("members", "uye-yeni", std::nullopt, std::nullopt, "{}");

  // A uuid is passed on purpose: for `ekle` the save must ignore it and make its own.
  auto uuid = yaz(o, "boats", "ekle", "verilen-uuid",
                  R"({"name":"Mavi","member_id":{"uuid":"uye-yeni"}})", "Tekne eklendi");
  ASSERT_TRUE(uuid) << uuid.error();
  EXPECT_NE(*uuid, "verilen-uuid");
  // The pattern is that of a random (version 4) UUID in lower case: the third group begins with 4
  // and the fourth with 8, 9, a or b.
  EXPECT_TRUE(std::regex_match(*uuid, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")));

  const std::string nerede = " WHERE tablo = 'boats' AND uuid = '" + *uuid + "'";
  EXPECT_EQ(o.sayi("SELECT count(*) FROM kayit" + nerede + " AND sunucu IS NULL AND sunucu_id IS NULL"), 1);
  EXPECT_EQ(*o.gorunum("boats", *uuid),
            json({{"uuid", *uuid},
                  {"created_at", yerel_metin(AN)},
                  {"name", "Mavi"},
                  {"member_id", nullptr},
                  {"_ref", {{"member_id", "uye-yeni"}}}}));

  // The outbox keeps the fields exactly as they came, references by uuid.
  EXPECT_EQ(o.sayi("SELECT count(*) FROM giden" + nerede), 1);
  // In SQL, joining NULL with || makes the whole text NULL, so the columns that must be NULL are
  // tested in the WHERE clause instead of being joined. The fields come out with member_id before
  // name, since nlohmann's json keeps its keys sorted.
  EXPECT_EQ(o.metin("SELECT tur || '|' || alanlar || '|' || zaman || '|' || ozet || '|' || durum || "
                    "'|' || goruldu FROM giden" + nerede + " AND onceki IS NULL AND hata IS NULL "
                    "AND gonderim IS NULL AND sonuc IS NULL"),
            std::string(R"(ekle|{"member_id":{"uuid":"uye-yeni"},"name":"Mavi"}|)") +
                "2026-05-04T06:15:30.123Z|Tekne eklendi|bekliyor|0");
  EXPECT_EQ(o.metin("SELECT tablo || '|' || uuid || '|' || islem || '|' || kaynak || '|' || ozet "
                    "FROM akis"),
            "boats|" + *uuid + "|ekle|bu_cihaz|Tekne eklendi");
}

// One edit of the record m1: the server copy it starts from, the fields sent and the `onceki` text
// the outbox row must then hold.
struct OncekiDurumu {
  const char* ad;
  std::optional<std::string> sunucu;  // nothing: created on this computer
  const char* alanlar;
  std::optional<std::string> onceki;  // nothing: NULL
};

class Onceki : public ::testing::TestWithParam<OncekiDurumu> {};

// Runs one edit per case and checks the queued previous values, the queued fields, the view and
// the feed entry.
TEST_P(Onceki, GuncelleSunucuDegerleriniSaklar) {
  const auto& p = GetParam();
  deneme::VtOrtami o;
  o.ekle_kayit("members", "m1", p.sunucu ? std::optional<int64_t>(3) : std::nullopt, p.sunucu,
               R"({"name":"A","uuid":"m1"})");
  // A record without a server copy gets its waiting creation as well, the state a local `ekle`
  // leaves behind before any sync.
  if (!p.sunucu) (void)o.giden("members", "m1", "ekle", R"({"name":"A"})");

  auto r = yaz(o, "members", "guncelle", "m1", p.alanlar);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(*r, "m1");
  // The filter on `tur` is needed because the local case has an `ekle` row in the outbox too.
  EXPECT_EQ(o.metin("SELECT onceki FROM giden WHERE tur = 'guncelle'"), p.onceki);
  EXPECT_EQ(o.metin("SELECT alanlar FROM giden WHERE tur = 'guncelle'"), json_yaz(json::parse(p.alanlar)));
  // The view shows the new values at once.
  auto gorunum = *o.gorunum("members", "m1");
  const json alanlar = json::parse(p.alanlar);
  for (const auto& [alan, deger] : alanlar.items()) EXPECT_EQ(gorunum[alan], deger) << alan;
  EXPECT_EQ(o.metin("SELECT islem FROM akis"), "guncelle");
}

// EksikAlanNull edits name and email while the copy holds name and phone: email is missing there
// and is saved as null, and the untouched phone is not saved at all. A copy that does not parse, a
// copy that is no object, an edit without fields and a record without a copy all leave `onceki`
// NULL, not an empty object.
INSTANTIATE_TEST_SUITE_P(
    Durumlar, Onceki,
    ::testing::Values(
        OncekiDurumu{"EksikAlanNull", R"({"name":"A","phone":"1"})", R"({"name":"B","email":"x"})",
                     R"({"email":null,"name":"A"})"},
        OncekiDurumu{"BozukKopya", "{bozuk", R"({"name":"B"})", std::nullopt},
        OncekiDurumu{"KopyaNesneDegil", "[1]", R"({"name":"B"})", std::nullopt},
        OncekiDurumu{"BosAlanlar", R"({"name":"A"})", "{}", std::nullopt},
        OncekiDurumu{"YerelKayit", std::nullopt, R"({"name":"B"})", std::nullopt}),
    [](const auto& bilgi) { return std::string(bilgi.param.ad); });

// The previous value of an edit is what the user saw when making it: the
// second edit of a field before a sync carries the first edit's value.
TEST(KayitIslemi, OncekiGorunumdekiDeger) {
  deneme::VtOrtami o;
  o.sunucu_kaydi("members", "m1", 3, R"({"name":"A","phone":"1"})");
  ASSERT_TRUE(yaz(o, "members", "guncelle", "m1", R"({"name":"B"})"));
  ASSERT_TRUE(yaz(o, "members", "guncelle", "m1", R"({"name":"C","phone":"2"})"));
  // The first edit touches only name, so its row holds A and no phone. The second touches both and
  // holds B, the value left by the first edit, and phone 1. The inner query fixes the order in
  // which group_concat meets the rows.
  EXPECT_EQ(o.metin("SELECT group_concat(onceki, ' ') FROM (SELECT onceki FROM giden ORDER BY sira)"),
            R"({"name":"A"} {"name":"B","phone":"1"})");
}

// An edit of a record still waiting to be created is queued as a row of its own behind the `ekle`;
// it is not merged into it.
TEST(KayitIslemi, YerelKayittaGuncelleEkledenSonraSiralanir) {
  deneme::VtOrtami o;
  auto uuid = yaz(o, "members", "ekle", std::nullopt, R"({"name":"A","phone":"1"})");
  ASSERT_TRUE(uuid) << uuid.error();
  ASSERT_TRUE(yaz(o, "members", "guncelle", *uuid, R"({"name":"B"})"));
  EXPECT_EQ(o.metin("SELECT group_concat(tur, ',') FROM (SELECT tur FROM giden ORDER BY sira)"),
            "ekle,guncelle");
  auto gorunum = *o.gorunum("members", *uuid);
  EXPECT_EQ(gorunum["name"], "B");
  // The edit named only name, so phone and created_at must survive from the creation: the new
  // fields are laid over the view and do not replace it.
  EXPECT_EQ(gorunum["phone"], "1");
  EXPECT_TRUE(gorunum.contains("created_at"));
}

// Refusals that come before anything is written: a missing uuid, an unknown record, a broken lock
// and, at the end, a store with no open connection.
TEST(KayitIslemi, HatalardaHicbirSeyDegismez) {
  struct Durum {
    const char* ad;
    std::function<void(deneme::VtOrtami&)> hazirla;
    const char* tur;
    std::optional<std::string> uuid;
    std::string beklenen;
  };
  // BaskaTablodaVar asks for a uuid that exists, but under boats while the call names members, so
  // a record must be looked up by table and uuid together.
  const std::vector<Durum> durumlar = {
      {"UuidYok", [](deneme::VtOrtami&) {}, "guncelle", std::nullopt, KAYIT_BELIRTILMEDI},
      {"SilUuidYok", [](deneme::VtOrtami&) {}, "sil", std::nullopt, KAYIT_BELIRTILMEDI},
      {"KayitYok", [](deneme::VtOrtami&) {}, "sil", "yok", KAYIT_BULUNAMADI},
      {"BaskaTablodaVar", [](deneme::VtOrtami&) {}, "guncelle", "m1-boats", KAYIT_BULUNAMADI},
      {"KilitBozuk", [](deneme::VtOrtami& o) { o.u.vt.test_icin_kir(); }, "ekle", std::nullopt,
       KILIT_BOZUK},
  };
  for (const auto& d : durumlar) {
    SCOPED_TRACE(d.ad);
    deneme::VtOrtami o;
    o.sunucu_kaydi("members", "m1", 1, R"({"name":"A"})");
    o.sunucu_kaydi("boats", "m1-boats", 2, "{}");
    // The snapshot is taken before `hazirla`, because one case breaks the lock through which the
    // store is read.
    Iz once = iz(o);
    d.hazirla(o);
    auto r = yaz(o, "members", d.tur, d.uuid, R"({"name":"B"})");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), d.beklenen);
    // With a broken lock the tables are not read again, so that case checks only the error text.
    if (!o.u.vt.kirik()) {
      EXPECT_EQ(iz(o), once);
    }
  }

  deneme::VtOrtami o;
  // Empties the connection behind the lock. The hold `t` ends with the if statement, before `yaz`,
  // which has to take the same lock itself.
  if (auto t = o.u.vt.al()) (**t).reset();
  auto r = yaz(o, "members", "ekle", std::nullopt, "{}");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), ETKIN_DEGIL);
}

// One statement failing inside the transaction (a temporary trigger) takes
// the whole operation back: no outbox row, no feed entry, no view change.
TEST(KayitIslemi, TekDeyimBasarisizsaHepsiGeriAlinir) {
  struct Durum {
    const char* ad;
    const char* tetik;  // the statement that fails
    const char* tur;
    const char* uuid;
  };
  // Each case picks a statement its operation must run. An edit, and a deletion of the
  // server-backed m1, update the record's row; deleting `yerel`, which was never sent, deletes
  // from both `kayit` and `giden`.
  const std::vector<Durum> durumlar = {
      {"EkleGidenYazilamaz", "BEFORE INSERT ON giden", "ekle", nullptr},
      {"GuncelleYenilemeYazilamaz", "BEFORE UPDATE ON kayit", "guncelle", "m1"},
      {"SilYenilemeYazilamaz", "BEFORE UPDATE ON kayit", "sil", "m1"},
      {"YerelSilKayitSilinemez", "BEFORE DELETE ON kayit", "sil", "yerel"},
      {"YerelSilGidenSilinemez", "BEFORE DELETE ON giden", "sil", "yerel"},
  };
  for (const auto& d : durumlar) {
    SCOPED_TRACE(d.ad);
    deneme::VtOrtami o;
    o.sunucu_kaydi("members", "m1", 1, R"({"name":"A"})");
    // No server id, no copy and a waiting, unmarked creation: the conditions under which a
    // deletion is done only locally, so the two DELETE triggers are reached.
    o.ekle_kayit("members", "yerel", std::nullopt, std::nullopt, R"({"name":"Y","uuid":"yerel"})");
    (void)o.giden("members", "yerel", "ekle", R"({"name":"Y"})");
    (void)o.giden("members", "yerel", "guncelle", R"({"name":"Z"})");
    Iz once = iz(o);
    // RAISE(ABORT) undoes only the failing statement and leaves the transaction open, so the rows
    // written before it vanish only if the save itself rolls back.
    o.sql(std::string("CREATE TEMP TRIGGER bozan ") + d.tetik +
          " BEGIN SELECT RAISE(ABORT, 'test-hatasi'); END;");

    auto r = yaz(o, "members", d.tur, d.uuid ? std::optional<std::string>(d.uuid) : std::nullopt,
                 R"({"name":"B"})");
    ASSERT_FALSE(r);
    // The trigger's message must reach the caller, which also proves that the intended statement
    // failed and not an earlier check.
    EXPECT_NE(r.error().find("test-hatasi"), std::string::npos) << r.error();
    EXPECT_EQ(iz(o), once);
    // The connection is usable again: no transaction was left open.
    o.sql("DROP TRIGGER temp.bozan");
    EXPECT_TRUE(yaz(o, "members", "guncelle", "m1", R"({"name":"C"})"));
  }
}

// The feed entry is the one write whose failure is tolerated: the outbox row and the new view are
// still committed.
TEST(KayitIslemi, AkisYazilamazsaIslemYineBasarili) {
  deneme::VtOrtami o;
  o.sunucu_kaydi("members", "m1", 1, R"({"name":"A"})");
  o.sql("CREATE TEMP TRIGGER bozan BEFORE INSERT ON akis BEGIN SELECT RAISE(ABORT, 'x'); END;");
  auto r = yaz(o, "members", "guncelle", "m1", R"({"name":"B"})");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(o.sayi("SELECT count(*) FROM giden"), 1);
  EXPECT_EQ(o.sayi("SELECT count(*) FROM akis"), 0);
  EXPECT_EQ((*o.gorunum("members", "m1"))["name"], "B");
}

// A deletion is done only locally while the server never saw the record;
// once the creation was accepted or was ever put on the wire, it is queued.
TEST(KayitIslemi, SilmeKurali) {
  // The same view text serves the first three blocks; what differs is the server id, the state of
  // the creation and its mark.
  const std::string yeni_kayit = R"({"name":"Y","uuid":"k"})";

  {
    SCOPED_TRACE("creation still waiting, unsent");
    deneme::VtOrtami o;
    o.ekle_kayit("boats", "k", std::nullopt, std::nullopt, yeni_kayit);
    (void)o.giden("boats", "k", "ekle", R"({"name":"Y"})");
    (void)o.giden("boats", "k", "guncelle", R"({"name":"Z"})");
    (void)o.giden("boats", "baska", "guncelle", "{}");
    // Both waiting rows of k must go with the record, while the row of `baska` in the same table
    // must stay; it is the single row counted below.
    auto r = yaz(o, "boats", "sil", "k", "{}", "Tekne silindi");
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(*r, "k");
    EXPECT_FALSE(o.gorunum("boats", "k").has_value());
    EXPECT_EQ(o.sayi("SELECT count(*) FROM giden WHERE uuid = 'k'"), 0);
    EXPECT_EQ(o.sayi("SELECT count(*) FROM giden"), 1);
    EXPECT_EQ(o.metin("SELECT islem || '|' || ozet FROM akis WHERE uuid = 'k'"), "sil|Tekne silindi");
  }
  {
    SCOPED_TRACE("creation accepted: server id, no server copy yet");
    deneme::VtOrtami o;
    // Server id 12 without a server copy is a record whose creation was accepted but whose data
    // has not been pulled yet. The id alone is enough to make the deletion a queued one.
    o.ekle_kayit("boats", "k", 12, std::nullopt, yeni_kayit);
    (void)o.giden("boats", "k", "ekle", R"({"name":"Y"})", "gonderildi");
    auto r = yaz(o, "boats", "sil", "k", "{}");
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(o.sayi("SELECT count(*) FROM giden WHERE uuid = 'k' AND tur = 'sil' AND durum = "
                     "'bekliyor' AND alanlar = '{}' AND onceki IS NULL"),
              1);
    // The row is still in `kayit` until the server confirms, but the table's list must already
    // leave it out.
    auto satirlar = o.ile([](vt::Baglanti& b) { return tablo_gorunumleri(b, "boats"); });
    ASSERT_TRUE(satirlar);
    EXPECT_TRUE(satirlar->empty()) << satirlar->dump();
  }
  {
    // The push marks a batch before its request, and the mark outlives the
    // program: a creation whose answer was lost may be on the server.
    SCOPED_TRACE("creation put on the wire, the program started again since");
    deneme::VtOrtami o;
    o.ekle_kayit("boats", "k", std::nullopt, std::nullopt, yeni_kayit);
    std::string ekle_id = o.giden("boats", "k", "ekle", R"({"name":"Y"})");
    // Only the id is filled in, which is enough to set the mark.
    ASSERT_TRUE(o.ile([&](vt::Baglanti& b) {
      GidenIslem g;
      g.id = ekle_id;
      return gonderime_cikti_yaz(b, std::span<const GidenIslem>(&g, 1));
    }));
    // Opening the store again stands for the restart, so the deletion below can rely only on what
    // was stored.
    ASSERT_TRUE(veritabani_ac(o.u));
    auto r = yaz(o, "boats", "sil", "k", "{}");
    ASSERT_TRUE(r) << r.error();
    // The creation stays waiting and keeps its mark 1, the deletion is queued behind it with 0.
    // Dropping both rows here could leave the record on the server for good.
    EXPECT_EQ(o.metin("SELECT group_concat(tur || ':' || durum || ':' || denendi, ',') FROM "
                      "(SELECT tur, durum, denendi FROM giden WHERE uuid = 'k' ORDER BY sira)"),
              "ekle:bekliyor:1,sil:bekliyor:0");
    EXPECT_EQ((*o.gorunum("boats", "k"))["_silindi"], true);
    auto satirlar = o.ile([](vt::Baglanti& b) { return tablo_gorunumleri(b, "boats"); });
    ASSERT_TRUE(satirlar);
    EXPECT_TRUE(satirlar->empty()) << satirlar->dump();
  }
  {
    SCOPED_TRACE("server-backed record");
    deneme::VtOrtami o;
    o.sunucu_kaydi("boats", "k", 3, R"({"name":"S"})");
    auto r = yaz(o, "boats", "sil", "k", R"({"reason":"x"})");
    ASSERT_TRUE(r) << r.error();
    // Fields given with a deletion, such as a reason, are queued as they came, while `onceki`
    // stays NULL because only a `guncelle` carries previous values.
    EXPECT_EQ(o.sayi("SELECT count(*) FROM giden WHERE tur = 'sil' AND alanlar = '{\"reason\":\"x\"}' "
                     "AND onceki IS NULL"),
              1);
    EXPECT_EQ((*o.gorunum("boats", "k"))["_silindi"], true);
  }
}

// Checks both sides of the trimming limit and that only accepted rows are trimmed.
TEST(Giden, BudamaSinirlari) {
  deneme::VtOrtami o;
  // The newest row (of any state) is at 1003: accepted rows at or below 3 go.
  const std::vector<std::pair<int, const char*>> satirlar = {
      {1, "gonderildi"}, {2, "reddedildi"}, {3, "gonderildi"},
      {4, "gonderildi"}, {5, "bekliyor"},   {1003, "bekliyor"}};
  for (const auto& [sira, durum] : satirlar)
    o.sql("INSERT INTO giden (sira, id, tablo, tur, uuid, zaman, durum) VALUES (" +
          std::to_string(sira) + ", 'id" + std::to_string(sira) + "', 't', 'guncelle', 'u', 'z', '" +
          durum + "')");
  // 1003 - 1000 = 3, so accepted row 3 goes and accepted row 4 stays. The newest row is a waiting
  // one and still sets the limit.
  ASSERT_TRUE(o.ile([](vt::Baglanti& b) { return gonderilenleri_buda(b); }));
  EXPECT_EQ(o.metin("SELECT group_concat(sira, ',') FROM (SELECT sira FROM giden ORDER BY sira)"),
            "2,4,5,1003");
  // Refused rows of any age stay, also far behind.
  o.sql("UPDATE giden SET durum = 'gonderildi' WHERE sira = 1003");
  // The limit moves to 5000 - 1000 = 4000, which now takes the accepted rows 4 and 1003; refused
  // row 2 and waiting row 5 stay.
  o.sql("INSERT INTO giden (sira, id, tablo, tur, uuid, zaman, durum) VALUES (5000, 'son', 't', 'sil', 'u', 'z', 'bekliyor')");
  ASSERT_TRUE(o.ile([](vt::Baglanti& b) { return gonderilenleri_buda(b); }));
  EXPECT_EQ(o.metin("SELECT group_concat(sira, ',') FROM (SELECT sira FROM giden ORDER BY sira)"),
            "2,5,5000");
}

// Takes one row through each change of state and reads all of them at the end, so a change that
// touched a neighbouring row would show too.
TEST(Giden, DurumGecisleri) {
  deneme::VtOrtami o;
  std::string kayit = o.giden("members", "m1", "guncelle", "{}");
  std::string komut = o.giden("tahsilat", "k1", "komut", "{}");
  std::string red = o.giden("members", "m2", "ekle", "{}");
  std::string web_guncelle = o.giden("boats", "b1", "guncelle", "{}");
  // Record b1 has a waiting edit, a waiting deletion and an already accepted edit, because
  // webde_silineni_kapat treats each of the three differently.
  std::string web_sil = o.giden("boats", "b1", "sil", "{}");
  std::string web_eski = o.giden("boats", "b1", "guncelle", "{}", "gonderildi");
  o.ile([&](vt::Baglanti& b) {
    ASSERT_TRUE(gonderildi_yaz(b, kayit, "2026-05-04T09:00:00+03:00", std::nullopt));
    ASSERT_TRUE(gonderildi_yaz(b, komut, "2026-05-04T09:00:01+03:00", R"({"durum":"uygulandi"})"));
    ASSERT_TRUE(reddedildi_yaz(b, red, SUNUCU_KABUL_ETMEDI, "2026-05-04T09:00:02+03:00", std::nullopt));
    ASSERT_TRUE(webde_silineni_kapat(b, "boats", "b1"));
    ASSERT_TRUE(reddedileni_goruldu_yap(b, red));
    ASSERT_TRUE(reddedileni_goruldu_yap(b, kayit));  // not refused: unchanged
  });
  // ifnull puts a dash for NULL, since one NULL column would otherwise make the whole joined text
  // NULL.
  auto satir = [&](const std::string& id) {
    return o.metin("SELECT durum || '|' || ifnull(hata, '-') || '|' || ifnull(gonderim, '-') || '|' || "
                   "ifnull(sonuc, '-') || '|' || goruldu FROM giden WHERE id = '" + id + "'");
  };
  EXPECT_EQ(satir(kayit), "gonderildi|-|2026-05-04T09:00:00+03:00|-|0");
  EXPECT_EQ(satir(komut), R"(gonderildi|-|2026-05-04T09:00:01+03:00|{"durum":"uygulandi"}|0)");
  EXPECT_EQ(satir(red), "reddedildi|Sunucu işlemi kabul etmedi.|2026-05-04T09:00:02+03:00|-|1");
  // The refusal comes from the pull and not from an answer to this operation, so no answer time is
  // written.
  EXPECT_EQ(satir(web_guncelle), "reddedildi|Kayıt bu arada web panelinde silinmiş.|-|-|0");
  EXPECT_EQ(satir(web_sil), std::nullopt);
  EXPECT_EQ(satir(web_eski), "gonderildi|-|-|-|0");
}

TEST(Giden, GonderilecekSiraVeSinir) {
  deneme::VtOrtami o;
  // Rows 1 to 105 get the uuids m0 to m104. With row 1 accepted, 104 are waiting and the first 100
  // of them run from m1 to m100.
  for (int i = 0; i < 105; ++i) (void)o.giden("members", "m" + std::to_string(i), "guncelle", "{}");
  o.sql("UPDATE giden SET durum = 'gonderildi' WHERE sira = 1");
  auto liste = o.ile([](vt::Baglanti& b) { return gonderilecekler(b); });
  ASSERT_TRUE(liste) << liste.error();
  ASSERT_EQ(liste->size(), 100u);
  EXPECT_EQ(liste->front().uuid, "m1");
  EXPECT_EQ(liste->back().uuid, "m100");
  EXPECT_EQ(liste->front().alanlar, "{}");
  EXPECT_EQ(liste->front().onceki, std::nullopt);
}

}  // namespace
}  // namespace dokvara
