/*
 * Runs `kaydet` and `tablolar` through the real dispatcher against a test database and a fake
 * shell, and checks answers, stored rows and published events. The fixture first brings the
 * program into a state where a save passes the checks; a test then spoils or widens one setting
 * and calls a command by name with JSON arguments, as a page would. Database, shell and wake-up
 * flag are shared by the calls within one test, so rows and events pile up there, and a test that
 * needs the newest event takes the last one.
 */
#include "lib/kayit_komutlari.h"

#include "lib/dagitici.h"

#include <gtest/gtest.h>

#include "lib/giden.h"
#include "lib/kayit_test_ortak.h"
#include "lib/saat.h"
#include "platform/sahte/sahte_kabuk.h"

namespace dokvara {
namespace {

using nlohmann::json;
using platform::sahte_cagri;

// An enrolled, unlocked program whose last exchange was just now, with the
// record commands' bodies in the dispatcher.
class KayitKomutlari : public ::testing::Test {
 public:
  // Sets what the checks of `kaydet` look at: the lock, the age of the last exchange and the
  // writable fields. Just `name` and `phone` of `members` are writable here, so a test that saves
  // another table or field has to rewrite `yazilir` first.
  KayitKomutlari() {
    o_.u.acik = true;
    ayar("anahtar", "belirtec");
    // Taken from the clock, since a fixed date would grow older than the allowed hours and close
    // record entry for the tests that save.
    ayar("son_eslesme", yerel_simdi());
    ayar("yazilir", R"({"members":["name","phone"]})");
  }

  // The ASSERT returns from the lambda alone: a failed write marks the test as failed, but the
  // test body runs on.
  void ayar(const std::string& k, const std::string& v) {
    o_.ile([&](vt::Baglanti& b) { ASSERT_TRUE(ayar_yaz(b, k, v)); });
  }

  // Calls the command; answers its value's JSON or its error text.
  struct Cevap {
    std::optional<json> deger;
    std::optional<std::string> hata;
  };
  // Builds a new call with its own channel each time, so the count of one answer holds per call,
  // while events gather in `kabuk_` across calls.
  Cevap cagir(const char* ad, json argumanlar) {
    auto c = sahte_cagri(ad, std::move(argumanlar));
    EXPECT_TRUE(komut_dagitici(tablo_, kabuk_, o_.u, c.cagri));
    EXPECT_EQ(c.kanal->yanit_sayisi(), 1);
    if (auto h = c.kanal->hata_metni()) return {std::nullopt, *h};
    return {c.kanal->deger_json(), std::nullopt};
  }

  // Leaves `uuid` out of the arguments when none is given, instead of sending null, which is how a
  // page omits the optional argument. The table is fixed to `members`; tests on other tables use
  // `cagir`.
  Cevap kaydet(const char* tur, json alanlar, std::optional<std::string> uuid = std::nullopt) {
    json a = {{"tablo", "members"}, {"tur", tur}, {"alanlar", std::move(alanlar)}, {"ozet", "Üye"}};
    if (uuid) a["uuid"] = *uuid;
    return cagir("kaydet", std::move(a));
  }

  deneme::VtOrtami o_;
  platform::SahteKabuk kabuk_;
  KomutTablosu tablo_ = KomutTablosu::olustur({kayit_komutlari()}).value();
};

// Each case breaks its own rule and every later one, so the answer shows
// which rule is checked first; nothing is written and no event is sent.
TEST_F(KayitKomutlari, KaydetKuralSirasi) {
  struct Durum {
    const char* ad;
    std::function<void(KayitKomutlari&)> hazirla;
    const char* tur;
    json alanlar;
    std::string beklenen;
  };
  // The later cases isolate one rule each. YazilirBosDizi uses `sil`, which needs no fields, so
  // its refusal can come from the table alone. YazilabilirAlanKalmadi sends `Name`, which differs
  // from `name` in case and is dropped along with `email`. DepoHatasi passes every check of
  // `kaydet_uygula` and is refused by the record save itself, because `guncelle` came without a
  // uuid.
  const std::vector<Durum> durumlar = {
      {"Kilitli",
       [](KayitKomutlari& t) {
         t.o_.u.acik = false;
         t.ayar("son_eslesme", "2020-01-01T00:00:00+03:00");
       },
       "Ekle", json::object(), OTURUM_KILITLI},
      {"KayitGirisiKapali",
       [](KayitKomutlari& t) {
         // An exchange 49 hours old is one hour past the limit of 48. The limit differs from the
         // fallback of 24, so the 48 in the expected text shows that the setting was read.
         t.ayar("sinir_saat", "48");
         t.ayar("son_eslesme", yerel_metin(simdi() - std::chrono::hours(49)));
         t.ayar("yazilir", "{}");
       },
       "Ekle", json::object(),
       "Kayıt girişi kapalı: 48 saattir sunucuyla eşitlenmedi. İnternete bağlanınca "
       "kendiliğinden açılır."},
      {"TurBuyukHarfle", [](KayitKomutlari& t) { t.ayar("yazilir", "{}"); }, "Ekle", json::object(),
       GECERSIZ_ISLEM},
      {"TurBilinmeyen", [](KayitKomutlari& t) { t.ayar("yazilir", "{}"); }, "komut", json::object(),
       GECERSIZ_ISLEM},
      {"YazilirBosDizi", [](KayitKomutlari& t) { t.ayar("yazilir", R"({"members":[]})"); }, "sil",
       json::object(), MASAUSTUNDEN_DEGISMEZ},
      {"YazilirMetinsiz", [](KayitKomutlari& t) { t.ayar("yazilir", R"({"members":[5,null]})"); },
       "ekle", json::object(), MASAUSTUNDEN_DEGISMEZ},
      {"YazilirDiziDegil", [](KayitKomutlari& t) { t.ayar("yazilir", R"({"members":"name"})"); },
       "ekle", json::object(), MASAUSTUNDEN_DEGISMEZ},
      {"YazilirYok", [](KayitKomutlari& t) { t.ayar("yazilir", "bozuk"); }, "ekle", json::object(),
       MASAUSTUNDEN_DEGISMEZ},
      {"YazilirBaskaTablo", [](KayitKomutlari& t) { t.ayar("yazilir", R"({"boats":["name"]})"); },
       "ekle", json::object(), MASAUSTUNDEN_DEGISMEZ},
      {"YazilabilirAlanKalmadi", [](KayitKomutlari&) {}, "guncelle", {{"Name", "x"}, {"email", "y"}},
       DEGISIKLIK_YOK},
      {"DepoHatasi", [](KayitKomutlari&) {}, "guncelle", {{"name", "x"}}, KAYIT_BELIRTILMEDI},
  };
  for (const auto& d : durumlar) {
    SCOPED_TRACE(d.ad);
    d.hazirla(*this);
    auto c = kaydet(d.tur, d.alanlar);
    EXPECT_EQ(c.hata, d.beklenen);
    // Counts cannot be negative, so a sum of 0 means both tables are empty. As the cases share one
    // database, a row left by one case would fail the following ones too.
    EXPECT_EQ(o_.sayi("SELECT count(*) FROM giden") + o_.sayi("SELECT count(*) FROM kayit"), 0);
    EXPECT_TRUE(kabuk_.olaylar().empty());
    EXPECT_FALSE(o_.u.uyandirma.bekleyen_var());
    // Back to the fixture's open state for the next case.
    o_.u.acik = true;
    ayar("son_eslesme", yerel_simdi());
    // The constructor does not write this setting; 24 equals the fallback, which undoes the 48 of
    // the closed-entry case.
    ayar("sinir_saat", "24");
    ayar("yazilir", R"({"members":["name","phone"]})");
  }
}

TEST_F(KayitKomutlari, KaydetYalnizYazilirAlanlariGecirir) {
  // The number 5 in the list is ignored, so the field named "5" does not become writable, and
  // `Phone` does not admit `phone`. Of the three fields sent, `name` alone is left.
  ayar("yazilir", R"({"members":["name",5,"Phone"]})");
  auto c = kaydet("ekle", {{"name", "Ayşe"}, {"phone", "1"}, {"5", "x"}});
  // The streamed part is evaluated just when the assertion fails, so the empty `hata` of a
  // successful call is not dereferenced.
  ASSERT_TRUE(c.deger) << *c.hata;
  EXPECT_EQ(o_.metin("SELECT alanlar FROM giden"), R"({"name":"Ayşe"})");
}

// A deletion goes on with nothing writable left; the page learns the table
// first, then the status, and the background loop is woken.
TEST_F(KayitKomutlari, KaydetBasarisindaUyandirirVeriSonraDurum) {
  o_.sunucu_kaydi("members", "m1", 4, R"({"name":"A"})");
  auto c = kaydet("sil", {{"email", "x"}}, "m1");
  ASSERT_TRUE(c.deger) << *c.hata;
  EXPECT_EQ(*c.deger, json({{"uuid", "m1"}}));
  // The kind and the fields joined: `sil` followed by `{}`, which shows that `email` was filtered
  // out before the operation was stored.
  EXPECT_EQ(o_.metin("SELECT tur || alanlar FROM giden"), "sil{}");
  EXPECT_TRUE(o_.u.uyandirma.bekleyen_var());

  // Read before the second save below, which publishes events of its own.
  auto olaylar = kabuk_.olaylar();
  ASSERT_EQ(olaylar.size(), 2u);
  EXPECT_EQ(olaylar[0].ad, "veri");
  EXPECT_EQ(json::parse(olaylar[0].json), json::parse(R"({"tablolar":["members"]})"));
  EXPECT_EQ(olaylar[1].ad, "durum");
  EXPECT_EQ(json::parse(olaylar[1].json)["bekleyen"], 1);

  auto yeni = kaydet("ekle", {{"name", "B"}});
  ASSERT_TRUE(yeni.deger) << *yeni.hata;
  EXPECT_NE((*yeni.deger)["uuid"], "m1");
}

// A save's `veri` carries the saved record's row exactly as `tablolar`
// answers it right after the save, whichever road the row is written by (the
// stored text spliced, or a view holding one of the keys the row sets); a
// save that takes the record out of view carries no row.
TEST_F(KayitKomutlari, KaydetinVeriOlayiTablolarinSatiriniTasir) {
  ayar("yazilir", R"({"members":["name","phone"],"boats":["name","member_id"]})");
  o_.sunucu_kaydi("members", "m1", 4, R"({"name":"A","phone":"1","member_no":"12"})");
  // Wrong values under keys the row sets itself: they force the road through the parser, and the
  // answer must carry the real uuid and server id in their place.
  o_.sunucu_kaydi("members", "m2", 5, R"({"name":"B","_u":"eski","_bekleyen":7,"_sid":"x"})");
  o_.sunucu_kaydi("members", "m3", 6, R"({"name":"C"})");
  o_.sunucu_kaydi("boats", "b1", 9, R"({"name":"Mavi","member_id":4})");
  o_.sunucu_kaydi("boats", "b2", 10, R"({"name":"Yeşil"})");

  // Saves one operation; answers the record's uuid, the event's payload and
  // the record's row in the table's `tablolar` answer (null when absent).
  struct Sonra {
    std::string uuid;
    json yuk;
    json satir;
  };
  // Reads the table straight after the save, with no other write in between, so the event's row
  // and the table's row describe the same state. The payload is the last `veri` event, as earlier
  // saves left theirs in the shell.
  auto kaydet_oku = [&](const char* tablo, const char* tur, std::optional<std::string> uuid, json alanlar) {
    json a = {{"tablo", tablo}, {"tur", tur}, {"alanlar", std::move(alanlar)}, {"ozet", "x"}};
    if (uuid) a["uuid"] = *uuid;
    auto c = cagir("kaydet", std::move(a));
    EXPECT_TRUE(c.deger) << c.hata.value_or("");
    Sonra s;
    if (!c.deger) return s;
    s.uuid = (*c.deger)["uuid"].get<std::string>();
    auto yukler = kabuk_.olay_yukleri("veri");
    if (!yukler.empty()) s.yuk = yukler.back();
    auto t = cagir("tablolar", {{"adlar", {tablo}}});
    EXPECT_TRUE(t.deger);
    if (t.deger)
      for (const auto& r : (*t.deger)[tablo])
        if (r["_u"] == s.uuid) s.satir = r;
    return s;
  };
  auto ayni = [](const Sonra& s, const char* tablo) {
    EXPECT_EQ(s.yuk["tablolar"], json::array({tablo}));
    // Checked before the comparison: a record missing from the answer leaves `satir` null, and
    // comparing against that would prove nothing about the row.
    ASSERT_TRUE(s.satir.is_object());
    EXPECT_EQ(s.yuk["kayit"], s.satir);
  };

  {
    SCOPED_TRACE("a server-backed record, its stored text spliced");
    // The quotes and the line break must be escaped in the stored text and survive the splice into
    // the event. `email` is not writable, so the save rests on `phone`.
    auto s = kaydet_oku("members", "guncelle", "m1", {{"phone", "0532 \"ev\"\n"}, {"email", "yok"}});
    ayni(s, "members");
    EXPECT_EQ(s.satir["phone"], "0532 \"ev\"\n");
    EXPECT_EQ(s.satir["_sid"], 4);
    EXPECT_EQ(s.satir["_bekleyen"], true);
    EXPECT_EQ(s.satir["_yeni"], false);
  }
  {
    SCOPED_TRACE("a view holding keys the row sets, through the parser");
    auto s = kaydet_oku("members", "guncelle", "m2", {{"name", "Bora"}});
    ayni(s, "members");
    EXPECT_EQ(s.satir["_u"], "m2");
    EXPECT_EQ(s.satir["_sid"], 5);
  }
  // Outlives its block because the later cases change, refer to and finally delete this same
  // record.
  std::string yerel;
  {
    SCOPED_TRACE("a record created here");
    auto s = kaydet_oku("members", "ekle", std::nullopt, {{"name", "Deniz"}});
    ayni(s, "members");
    EXPECT_EQ(s.satir["_sid"], json());
    EXPECT_EQ(s.satir["_yeni"], true);
    EXPECT_TRUE(s.satir.contains("created_at"));
    yerel = s.uuid;
  }
  {
    SCOPED_TRACE("a change of that record before it was sent");
    // With no server copy, the view is rebuilt from the pending operations alone; `name` survives
    // only if the creation is laid down before this change.
    auto s = kaydet_oku("members", "guncelle", yerel, {{"phone", "5"}});
    ayni(s, "members");
    EXPECT_EQ(s.satir["name"], "Deniz");
  }
  {
    SCOPED_TRACE("a reference given by the uuid of a record without server id");
    // `member_id` was 4. The referred record has no server id yet, so the field turns null and the
    // uuid is kept under `_ref`.
    auto s = kaydet_oku("boats", "guncelle", "b1", {{"member_id", {{"uuid", yerel}}}});
    ayni(s, "boats");
    EXPECT_EQ(s.satir["member_id"], json());
    EXPECT_EQ(s.satir["_ref"], json({{"member_id", yerel}}));
  }
  {
    SCOPED_TRACE("a new record referring by uuid to a server-backed one");
    auto s = kaydet_oku("boats", "ekle", std::nullopt, {{"name", "Lodos"}, {"member_id", {{"uuid", "m3"}}}});
    ayni(s, "boats");
    // The server id of m3, looked up from the uuid given.
    EXPECT_EQ(s.satir["member_id"], 6);
  }
  for (const auto& [ad, uuid] : {std::pair{"a server-backed record deleted", std::string("b2")},
                                 std::pair{"a record created here deleted", yerel}}) {
    SCOPED_TRACE(ad);
    const char* tablo = uuid == yerel ? "members" : "boats";
    auto s = kaydet_oku(tablo, "sil", uuid, json::object());
    EXPECT_EQ(s.yuk, json({{"tablolar", {tablo}}}));
    EXPECT_EQ(s.satir, json());
  }
}

TEST_F(KayitKomutlari, Tablolar) {
  o_.sunucu_kaydi("members", "m1", 4, R"({"name":"A"})");
  o_.sunucu_kaydi("boats", "b1", 9, R"({"name":"Mavi"})");
  auto yeni = kaydet("ekle", {{"name", "B"}});
  ASSERT_TRUE(yeni.deger) << *yeni.hata;
  const std::string u = (*yeni.deger)["uuid"].get<std::string>();

  // The repeated name is answered once, which leaves two keys, and `piers` has no rows but still
  // gets an empty array.
  auto c = cagir("tablolar", {{"adlar", {"members", "piers", "members"}}});
  ASSERT_TRUE(c.deger) << *c.hata;
  ASSERT_EQ(c.deger->size(), 2u);
  EXPECT_EQ((*c.deger)["piers"], json::array());
  // Keyed by uuid because the rows come in no defined order.
  std::map<std::string, json> uyeler;
  for (const auto& s : (*c.deger)["members"]) uyeler[s["_u"].get<std::string>()] = s;
  ASSERT_EQ(uyeler.size(), 2u);
  EXPECT_EQ(uyeler["m1"], json::parse(R"({"name":"A","uuid":"m1","_u":"m1","_sid":4,"_yeni":false,"_bekleyen":false})"));
  EXPECT_EQ(uyeler[u]["_sid"], json());
  EXPECT_EQ(uyeler[u]["_yeni"], true);
  EXPECT_EQ(uyeler[u]["_bekleyen"], true);

  auto bos = cagir("tablolar", {{"adlar", json::array()}});
  ASSERT_TRUE(bos.deger);
  EXPECT_EQ(*bos.deger, json::object());
}

TEST_F(KayitKomutlari, TablolarKorumalari) {
  o_.u.acik = false;
  EXPECT_EQ(cagir("tablolar", {{"adlar", {"members"}}}).hata, OTURUM_KILITLI);
  o_.u.acik = true;

  // A failing statement answers its text and no tables.
  o_.sql("DROP TABLE giden");
  // The outbox is needed for `_bekleyen`, so the read fails although the record table is still
  // there.
  auto c = cagir("tablolar", {{"adlar", {"members"}}});
  ASSERT_TRUE(c.hata);
  EXPECT_NE(c.hata->find("no such table: giden"), std::string::npos) << *c.hata;

  // `t` lives only as long as this statement, so the hold on the database is released before the
  // next call asks for it.
  if (auto t = o_.u.vt.al()) (**t).reset();
  EXPECT_EQ(cagir("tablolar", {{"adlar", {"members"}}}).hata, ETKIN_DEGIL);
  // Comes last: the connection is already gone, so this answer also shows that a broken lock is
  // reported ahead of a missing connection.
  o_.u.vt.test_icin_kir();
  EXPECT_EQ(cagir("tablolar", {{"adlar", {"members"}}}).hata, KILIT_BOZUK);
}

}  // namespace
}  // namespace dokvara
