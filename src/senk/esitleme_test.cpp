// The sync cycle against the fake marina over real HTTPS and a real
// encrypted store: the push's batches and results, its all-or-nothing
// recording, resending after a lost answer, the withdrawal wipe, the flags,
// journal lines and events, the heartbeat, a replaced server data set, the
// settings refresh's age, and a wipe while a cycle runs.
#include "senk/esitleme.h"

#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "lib/durum.h"
#include "lib/giden.h"
#include "lib/olay.h"
#include "senk/cekme.h"
#include "senk/gonderim.h"
#include "senk/senk_test_ortak.h"
#include "senk/yerel_silme.h"
#include "temel/ana_iplik.h"
#include "test/tls_sertifika.h"

namespace dokvara::senk {
namespace {

using namespace std::chrono_literals;
using deneme::SabitSaat;
using deneme::SenkOrtami;
using nlohmann::json;
using test::SahteYanit;
using Satirlar = std::vector<std::string>;

constexpr const char* NABIZ = "/api/sync/nabiz";
constexpr const char* GONDER = "/api/sync/gonder";
constexpr const char* KOMUT = "/api/sync/komut";
constexpr const char* CEKME = "/api/sync/degisiklikler";
constexpr const char* AYARLAR = "/api/sync/ayarlar";

const std::string BAGLANTI_SATIRI = std::string("Bağlantı|") + BAGLANTI_GELDI;
const std::string CEVRIMDISI_SATIRI = std::string("Çevrimdışı|") + BAGLANTI_KESILDI;

// The heartbeat that confirms a withdrawal says it again (the cycle's own
// heartbeat before it passes).
void ikinci_nabiz_iptal(SenkOrtami& o) {
  o.marina->yanit_sirala(NABIZ, SahteYanit::olagan());
  o.marina->yanit_sirala(NABIZ, SahteYanit::json_ile(401, {{"kod", "cihaz_iptal"}}));
}

class EsitlemeTest : public ::testing::Test {
 protected:
  void tur(bool zorla = false) { esitleme_turu(o_.kabuk, o_.vt.u, zorla); }

  // The operation id of the newest outbox row of a record.
  std::string islem_id(const std::string& uuid) {
    return *o_.vt.metin("SELECT id FROM giden WHERE uuid = '" + uuid + "' ORDER BY sira DESC LIMIT 1");
  }
  std::string durum_of(const std::string& id) {
    return o_.vt.metin("SELECT durum || '|' || coalesce(hata, '') FROM giden WHERE id = '" + id + "'").value_or("-");
  }
  std::string ekle(const std::string& tablo, const json& alanlar, const std::string& ozet) {
    auto uuid = kayit_islemi_yaz(o_.vt.u, tablo, "ekle", std::nullopt, alanlar, ozet);
    if (!uuid) throw std::runtime_error(uuid.error());
    return *uuid;
  }
  // The ids of the operations a push request carried.
  static std::vector<std::string> gonderilen_idler(const test::GelenIstek& i) {
    std::vector<std::string> idler;
    json g = i.json_govde();
    for (const json& islem : g.contains("islemler") ? g["islemler"] : g["komutlar"]) idler.push_back(islem["id"]);
    return idler;
  }

  SenkOrtami o_{1500ms};
};

TEST_F(EsitlemeTest, BatchesKeepOneKindAndTheQueueOrder) {
  o_.vt.sunucu_kaydi("members", "m1", 1, R"({"phone":"1"})");
  const std::string a = o_.vt.giden("members", "a", "ekle", R"({"first_name":"A"})");
  const std::string b = o_.vt.giden("tahsilat", "b", "komut", R"({"tutar":"100"})");
  const std::string c = o_.vt.giden("members", "m1", "guncelle", R"({"phone":"2"})");
  o_.vt.sql("UPDATE giden SET onceki = '{\"phone\":\"1\"}' WHERE id = '" + c + "'");
  const std::string d = o_.vt.giden("members", "d", "ekle", "bozuk json");
  o_.marina->islem_karari_koy([](std::string_view, const json&) { return json{{"durum", "uygulandi"}}; });
  tur();

  EXPECT_EQ(o_.istek_yollari(), (Satirlar{"nabiz", "gonder", "komut", "gonder", "degisiklikler?sonra=0&limit=1000"}));
  auto gonder = o_.marina->istekler(GONDER);
  auto komut = o_.marina->istekler(KOMUT);
  ASSERT_EQ(gonder.size(), 2u);
  ASSERT_EQ(komut.size(), 1u);
  EXPECT_EQ(gonderilen_idler(gonder[0]), (Satirlar{a}));
  EXPECT_EQ(gonderilen_idler(komut[0]), (Satirlar{b}));
  EXPECT_EQ(gonderilen_idler(gonder[1]), (Satirlar{c, d}));
  EXPECT_EQ(o_.marina->istekler(NABIZ).at(0).govde, R"({"bekleyen":4})");
  EXPECT_EQ(gonder[0].govde, R"({"bekleyen":3,"islemler":[{"alanlar":{"first_name":"A"},"id":")" + a +
                                 R"(","onceki":null,"tablo":"members","tur":"ekle","uuid":"a","zaman":"z"}]})");
  EXPECT_EQ(komut[0].govde,
            R"({"bekleyen":2,"komutlar":[{"id":")" + b + R"(","komut":"tahsilat","veri":{"tutar":"100"},"zaman":"z"}]})");
  json ikinci = gonder[1].json_govde();
  EXPECT_EQ(ikinci["bekleyen"], 0);
  EXPECT_EQ(ikinci["islemler"][0]["onceki"], json({{"phone", "1"}}));
  EXPECT_TRUE(ikinci["islemler"][1]["alanlar"].is_null());
  for (const std::string& id : {a, b, c, d}) EXPECT_EQ(durum_of(id), "gonderildi|") << id;
}

TEST_F(EsitlemeTest, AtMostTenBatchesOfAHundredPerCycle) {
  for (int i = 0; i < 250; ++i) o_.vt.giden("members", "u" + std::to_string(i), "ekle", "{}");
  tur();
  auto gonder = o_.marina->istekler(GONDER);
  ASSERT_EQ(gonder.size(), 3u);
  std::vector<std::pair<std::size_t, int>> partiler;
  for (const auto& g : gonder) partiler.emplace_back(g.json_govde()["islemler"].size(), g.json_govde()["bekleyen"]);
  EXPECT_EQ(partiler, (std::vector<std::pair<std::size_t, int>>{{100, 150}, {100, 50}, {50, 0}}));
  EXPECT_EQ(o_.vt.sayi("SELECT count(*) FROM giden WHERE durum = 'gonderildi'"), 250);

  // A server that answers none of a batch does not get it ten times over:
  // the cycle fails at once, before the pull, and the row waits.
  o_.marina->istekleri_temizle();
  const std::string sessiz = o_.vt.giden("members", "sessiz", "ekle", "{}");
  o_.marina->islem_karari_koy([](std::string_view, const json&) { return json(nullptr); });
  tur();
  EXPECT_EQ(o_.istek_yollari(), (Satirlar{"nabiz", "gonder"}));
  EXPECT_EQ(son_hata_oku(o_.vt.u), SONUCSUZ_YANIT);
  EXPECT_EQ(durum_of(sessiz), "bekliyor|");
}

// A 200 whose body carries no results is no success: not for the push, not
// for the commands, and for the pull it is no "nothing changed". The rows
// stay waiting, nothing is sent twice in the cycle, and `son_hata` says so
// while the status stays what it was.
TEST_F(EsitlemeTest, AReplyWithoutResultsFailsTheCycle) {
  struct Yanit {
    const char* ne;
    SahteYanit yanit;
  };
  const Yanit yanitlar[] = {
      {"cut after the status", SahteYanit::cevabi_kaybet()},
      {"not JSON", SahteYanit::ham(200, "<html>tamam</html>")},
      {"empty", SahteYanit::ham(200, "", "application/json")},
      {"an empty object", SahteYanit::json_ile(200, json::object())},
      {"an empty list of results", SahteYanit::json_ile(200, {{"sonuclar", json::array()}})},
  };
  struct Uc {
    const char* yol;
    const char* tur;
    const char* metin;
  };
  for (const Uc& uc : {Uc{GONDER, "ekle", SONUCSUZ_YANIT}, Uc{KOMUT, "komut", SONUCSUZ_YANIT},
                       Uc{CEKME, nullptr, DEGISIKLIK_YANITI_YOK}}) {
    for (const Yanit& y : yanitlar) {
      if (uc.tur == nullptr && std::string_view(y.ne) == "an empty list of results") continue;
      SCOPED_TRACE(std::string(uc.yol) + ", " + y.ne);
      SenkOrtami o(1500ms);
      o.vt.u.cevrimici.store(true);
      std::optional<std::string> id;
      if (uc.tur) id = o.vt.giden("members", "u1", uc.tur, "{}");
      o.marina->islem_karari_koy([](std::string_view, const json&) { return json{{"durum", "uygulandi"}}; });
      o.marina->yanit_sirala(uc.yol, y.yanit);
      esitleme_turu(o.kabuk, o.vt.u, false);

      EXPECT_EQ(son_hata_oku(o.vt.u), uc.metin);
      EXPECT_EQ(o.marina->istekler(uc.yol).size(), 1u);
      if (id) {
        EXPECT_EQ(o.vt.metin("SELECT durum FROM giden WHERE id = '" + *id + "'"), "bekliyor");
        EXPECT_TRUE(o.marina->istekler(CEKME).empty());
      } else {
        EXPECT_EQ(o.ayar_oku("son_eslesme"), std::nullopt);
      }
      // The next cycle finds the server answering again and sends it once.
      esitleme_turu(o.kabuk, o.vt.u, false);
      EXPECT_EQ(son_hata_oku(o.vt.u), std::nullopt);
      if (id) EXPECT_EQ(o.vt.metin("SELECT durum FROM giden WHERE id = '" + *id + "'"), "gonderildi");
    }
  }
}

TEST_F(EsitlemeTest, EachResultIsRecordedWithItsJournalLine) {
  const std::string yeni = ekle("members", {{"first_name", "Ali"}}, "Yeni üye · Ali");
  o_.vt.ekle_kayit("members", "zaten", 5, std::nullopt, R"({"uuid":"zaten"})");
  const std::string zaten = o_.vt.giden("members", "zaten", "ekle", "{}");
  o_.vt.sunucu_kaydi("members", "u2", 2, R"({"phone":"1"})");
  const std::string cakisan = o_.vt.giden("members", "u2", "guncelle", R"({"phone":"2"})");
  o_.vt.sunucu_kaydi("members", "u3", 3, R"({"phone":"1"})");
  ASSERT_TRUE(kayit_islemi_yaz(o_.vt.u, "members", "guncelle", std::string("u3"), {{"phone", "9"}}, "Telefon"));
  const std::string reddedilen = islem_id("u3");
  const std::string tekne = ekle("boats", {{"name", ""}}, "Yeni tekne");
  const std::string makbuzlu = o_.vt.giden("tahsilat", "k1", "komut", R"({"tutar":"100"})");
  const std::string ret_komut = o_.vt.giden("borc_ekle", "k2", "komut", "{}");

  const json kayit_sonuclari = {
      {{"id", islem_id(yeni)}, {"durum", "uygulandi"}, {"sunucu_id", 42}},
      {{"id", zaten}, {"durum", "uygulandi"}, {"sunucu_id", 43}},
      {{"id", cakisan},
       {"durum", "cakisma"},
       {"cakismalar",
        {{{"alan", "phone"}, {"cihaz", 5551234}, {"sunucu", nullptr}},
         {{"alan", "name"}, {"cihaz", "Ali"}, {"sunucu", {{"a", 1}}}, {"kazanan", "sunucu"}}}}},
      {{"id", reddedilen}, {"durum", "reddedildi"}},
      {{"id", islem_id(tekne)}, {"hata", "Tekne adı boş."}},
      {{"id", "bilinmeyen"}, {"durum", "uygulandi"}},
      {{"id", 7}, {"durum", "uygulandi"}}};
  const json komut_sonuclari = {
      {{"id", makbuzlu}, {"durum", "uygulandi"}, {"makbuzlar", {{{"no", "A1"}}, {{"no", "A2"}}, {{"x", 1}}}}},
      {{"id", ret_komut}, {"durum", "cakisma"}}};
  o_.marina->yanit_sirala(GONDER, SahteYanit::json_ile(200, {{"sonuclar", kayit_sonuclari}}));
  o_.marina->yanit_sirala(KOMUT, SahteYanit::json_ile(200, {{"sonuclar", komut_sonuclari}}));
  tur();

  EXPECT_EQ(durum_of(islem_id(yeni)), "gonderildi|");
  EXPECT_EQ(o_.vt.metin("SELECT sunucu_id FROM kayit WHERE uuid = '" + yeni + "'"), "42");
  EXPECT_EQ(o_.vt.metin("SELECT sunucu_id FROM kayit WHERE uuid = 'zaten'"), "5");
  EXPECT_EQ(durum_of(cakisan), "gonderildi|");
  EXPECT_EQ(o_.vt.metin("SELECT group_concat(alan || '=' || coalesce(cihaz_degeri, 'NULL') || '/' || "
                        "coalesce(sunucu_degeri, 'NULL') || '/' || kazanan || '/' || ozet || '/' || cozuldu, ';') "
                        "FROM cakisma WHERE uuid = 'u2'"),
            "phone=5551234/NULL/cihaz/members/0;name=Ali/{\"a\":1}/sunucu/members/0");
  EXPECT_EQ(durum_of(reddedilen), std::string("reddedildi|") + SUNUCU_KABUL_ETMEDI);
  EXPECT_EQ((*o_.vt.gorunum("members", "u3"))["phone"], "1");
  EXPECT_EQ(durum_of(islem_id(tekne)), "reddedildi|Tekne adı boş.");
  EXPECT_FALSE(o_.vt.gorunum("boats", tekne).has_value());
  EXPECT_EQ(durum_of(makbuzlu), "gonderildi|");
  EXPECT_EQ(json::parse(*o_.vt.metin("SELECT sonuc FROM giden WHERE id = '" + makbuzlu + "'")),
            komut_sonuclari[0]);
  EXPECT_EQ(durum_of(ret_komut), std::string("reddedildi|") + SUNUCU_KABUL_ETMEDI);
  EXPECT_EQ(json::parse(*o_.vt.metin("SELECT sonuc FROM giden WHERE id = '" + ret_komut + "'")),
            komut_sonuclari[1]);
  EXPECT_TRUE(o_.vt.metin("SELECT gonderim FROM giden WHERE id = '" + ret_komut + "'").has_value());

  EXPECT_EQ(o_.gunluk(), (Satirlar{
                             "Gönderildi|Yeni üye · Ali",
                             "Gönderildi|members",
                             "Gönderildi|members",
                             std::string("Çakışma|members") + CAKISMA_EKI,
                             std::string("Reddedildi|Telefon · ") + SUNUCU_KABUL_ETMEDI,
                             "Reddedildi|Yeni tekne · Tekne adı boş.",
                             "Gönderildi|tahsilat · makbuz A1, A2",
                             std::string("Reddedildi|borc_ekle · ") + SUNUCU_KABUL_ETMEDI,
                             BAGLANTI_SATIRI,
                         }));
  EXPECT_EQ(o_.kabuk.olay_yukleri(olay::VERI), (std::vector<json>{{{"tablolar", {"boats", "members"}}}}));
}

TEST_F(EsitlemeTest, ABatchWhoseRecordingFailsIsRolledBackWholeAndSentAgain) {
  o_.vt.sunucu_kaydi("members", "u1", 1, "{}");
  const std::string ilk = o_.vt.giden("members", "u1", "guncelle", R"({"phone":"2"})");
  const std::string ikinci = o_.vt.giden("members", "u1", "guncelle", R"({"phone":"3"})");
  const json yanit = {{"sonuclar",
                       {{{"id", ilk}, {"durum", "uygulandi"}},
                        {{"id", ikinci}, {"durum", "cakisma"}, {"cakismalar", {{{"alan", "phone"}}}}}}}};
  o_.marina->yanit_sirala(GONDER, SahteYanit::json_ile(200, yanit), 2);
  o_.vt.sql("CREATE TRIGGER bozuk BEFORE INSERT ON cakisma BEGIN SELECT RAISE(ABORT, 'çakışma yazılamadı'); END;");
  tur();

  EXPECT_EQ(son_hata_oku(o_.vt.u), "çakışma yazılamadı");
  EXPECT_EQ(durum_of(ilk), "bekliyor|");
  EXPECT_EQ(durum_of(ikinci), "bekliyor|");
  EXPECT_TRUE(o_.gunluk().empty());
  EXPECT_EQ(o_.istek_yollari(), (Satirlar{"nabiz", "gonder"}));
  EXPECT_EQ(o_.olay_adlari(), (Satirlar{"durum", "durum"}));

  o_.vt.sql("DROP TRIGGER bozuk");
  tur();
  auto gonder = o_.marina->istekler(GONDER);
  ASSERT_EQ(gonder.size(), 2u);
  EXPECT_EQ(gonderilen_idler(gonder[1]), gonderilen_idler(gonder[0]));
  EXPECT_EQ(durum_of(ilk), "gonderildi|");
  EXPECT_EQ(durum_of(ikinci), "gonderildi|");
  EXPECT_EQ(o_.vt.sayi("SELECT count(*) FROM cakisma"), 1);
  EXPECT_EQ(son_hata_oku(o_.vt.u), std::nullopt);
}

TEST_F(EsitlemeTest, ALostAnswerResendsTheSameIdsAndTheServerAppliesEachOnce) {
  std::vector<std::string> uuidler;
  for (const char* ad : {"Ali", "Ayşe", "Can"}) uuidler.push_back(ekle("members", {{"first_name", ad}}, ad));
  o_.vt.u.cevrimici.store(true);

  // The server applies the batch, but its answer comes after the client gave
  // up: no connection, nothing recorded.
  o_.marina->yanit_sirala(GONDER, SahteYanit::yavas(3000ms));
  tur();
  EXPECT_FALSE(o_.vt.u.cevrimici.load());
  EXPECT_EQ(son_hata_oku(o_.vt.u), BAGLANTI_YOK_METNI);
  for (const auto& u : uuidler) EXPECT_EQ(durum_of(islem_id(u)), "bekliyor|");
  const Satirlar kesilince = o_.gunluk();
  ASSERT_EQ(kesilince.size(), 2u);
  EXPECT_EQ(kesilince[0], CEVRIMDISI_SATIRI);
  EXPECT_TRUE(kesilince[1].starts_with(std::string("Bağlantı|") + BAGLANTI_NEDENI_ONEKI)) << kesilince[1];

  // Next cycle: the answer is cut after the server processed it again; the
  // cycle fails, and the one after sends the same ids once more.
  o_.marina->yanit_sirala(GONDER, SahteYanit::cevabi_kaybet());
  tur();
  EXPECT_EQ(son_hata_oku(o_.vt.u), SONUCSUZ_YANIT);
  for (const auto& u : uuidler) EXPECT_EQ(durum_of(islem_id(u)), "bekliyor|");
  tur();
  auto gonder = o_.marina->istekler(GONDER);
  ASSERT_EQ(gonder.size(), 3u);
  EXPECT_EQ(gonderilen_idler(gonder[1]), gonderilen_idler(gonder[0]));
  EXPECT_EQ(gonderilen_idler(gonder[2]), gonderilen_idler(gonder[0]));
  for (const auto& u : uuidler) EXPECT_EQ(durum_of(islem_id(u)), "gonderildi|");
  EXPECT_TRUE(o_.vt.u.cevrimici.load());

  const auto gunluk = o_.marina->veri([](test::MarinaVerisi& v) { return v.gunluk(); });
  for (const auto& u : uuidler) {
    EXPECT_EQ(std::count_if(gunluk.begin(), gunluk.end(), [&](const test::Degisiklik& d) { return d.u == u; }), 1)
        << u;
    // The server's copy, pulled back in the same cycle, is the local copy now.
    EXPECT_TRUE(o_.vt.metin("SELECT sunucu FROM kayit WHERE uuid = '" + u + "'").has_value());
  }
  EXPECT_EQ(o_.gunluk().back(), BAGLANTI_SATIRI);
}

TEST_F(EsitlemeTest, ADeletionWhileTheCreationIsOnTheWireIsSentToTheServer) {
  const std::string uye = ekle("members", {{"first_name", "Ali"}}, "Yeni üye");
  o_.marina->yanit_kurali_koy([&](const test::GelenIstek& g) -> std::optional<SahteYanit> {
    if (g.yol == GONDER && o_.marina->istekler(GONDER).size() == 1) {
      auto r = kayit_islemi_yaz(o_.vt.u, "members", "sil", uye, json::object(), "Üye silindi");
      EXPECT_TRUE(r.has_value());
    }
    return std::nullopt;
  });
  tur();
  auto gonder = o_.marina->istekler(GONDER);
  ASSERT_EQ(gonder.size(), 2u);
  EXPECT_EQ(gonder[1].json_govde()["islemler"][0]["tur"], "sil");
  EXPECT_EQ(o_.vt.sayi("SELECT count(*) FROM giden WHERE durum = 'gonderildi'"), 2);
  EXPECT_EQ(o_.marina->veri([&](test::MarinaVerisi& v) { return v.bul("members", uye) != nullptr; }), false);
  EXPECT_FALSE(o_.vt.gorunum("members", uye).has_value());
}

TEST_F(EsitlemeTest, AWithdrawalInAnyStageWipesTheLocalData) {
  struct Durum {
    const char* ne;
    std::function<void(SenkOrtami&)> hazirla;
    bool zorla = false;
  };
  const Durum durumlar[] = {
      {"heartbeat, by kod", [](SenkOrtami& o) { o.marina->cihazi_iptal_et(o.cihaz.id); }},
      {"heartbeat, by message",
       [](SenkOrtami& o) { o.marina->cihazi_iptal_et(o.cihaz.id, test::IptalBicimi::kimliksiz); }},
      {"push",
       [](SenkOrtami& o) {
         o.vt.giden("members", "u1", "ekle", "{}");
         o.marina->yanit_sirala(GONDER, SahteYanit::json_ile(401, {{"kod", "yetkisiz"}}));
         ikinci_nabiz_iptal(o);
       }},
      {"pull",
       [](SenkOrtami& o) {
         o.marina->yanit_sirala(CEKME, SahteYanit::json_ile(401, {{"message", "Unauthenticated."}}));
         ikinci_nabiz_iptal(o);
       }},
      {"settings",
       [](SenkOrtami& o) {
         o.marina->yanit_sirala(AYARLAR, SahteYanit::json_ile(401, {{"kod", "cihaz_iptal"}}));
         ikinci_nabiz_iptal(o);
       },
       true},
  };
  for (const Durum& d : durumlar) {
    SenkOrtami o(1500ms);
    o.vt.sunucu_kaydi("members", "m1", 1, "{}");
    o.vt.u.cevrimici.store(true);
    son_hata_yaz(o.vt.u, "önceki");
    d.hazirla(o);
    const bool bekleyen = o.vt.sayi("SELECT count(*) FROM giden") > 0;
    esitleme_turu(o.kabuk, o.vt.u, d.zorla);

    EXPECT_EQ(o.olay_adlari(), (Satirlar{"durum", "cihaz-iptal", "durum"})) << d.ne;
    // The withdrawal was said twice: once by the stage, once by the
    // heartbeat that confirmed it.
    EXPECT_EQ(o.marina->istekler(NABIZ).size(), 2u) << d.ne;
    EXPECT_FALSE(o.vt.u.acik.load()) << d.ne;
    EXPECT_FALSE(o.vt.u.cevrimici.load()) << d.ne;
    EXPECT_FALSE(o.vt.u.esitleniyor.load()) << d.ne;
    EXPECT_FALSE(etkin_mi(o.vt.u)) << d.ne;
    EXPECT_EQ(o.vt.sayi("SELECT count(*) FROM kayit"), 0) << d.ne;
    // Not the stale text of an earlier cycle: why the data went, and what
    // of the office's work went with it.
    EXPECT_EQ(son_hata_oku(o.vt.u), bekleyen ? std::string(IPTAL_METNI) + " 1 değişiklik gönderilemeden silindi."
                                             : std::string(IPTAL_METNI))
        << d.ne;
    EXPECT_EQ(o.gunluk(), bekleyen ? Satirlar{"Bağlantı|" + std::string(IPTAL_GUNLUK_METNI) +
                                              " · 1 değişiklik gönderilemeden silindi"}
                                   : Satirlar{})
        << d.ne;
    // The closing status already shows the wiped, locked program.
    json son = json::parse(o.kabuk.olaylar().back().json);
    EXPECT_EQ(son["etkin"], false) << d.ne;
    EXPECT_EQ(son["esitleniyor"], false) << d.ne;
  }
}

// Two edits of one field before a sync: the second carries the first one's
// value as its previous value, so the server sees no change made elsewhere.
TEST_F(EsitlemeTest, TwoEditsOfOneFieldBeforeASyncAreNoConflict) {
  const json uye = o_.marina->kayit_ekle("members", {{"first_name", "Ali"}, {"phone", "1"}});
  tur();
  const std::string uuid = uye["uuid"];
  ASSERT_TRUE(kayit_islemi_yaz(o_.vt.u, "members", "guncelle", uuid, {{"phone", "2"}}, "tel"));
  ASSERT_TRUE(kayit_islemi_yaz(o_.vt.u, "members", "guncelle", uuid, {{"phone", "3"}}, "tel"));
  tur();
  EXPECT_EQ(o_.vt.sayi("SELECT count(*) FROM cakisma"), 0);
  EXPECT_EQ(o_.vt.sayi("SELECT count(*) FROM giden WHERE durum = 'gonderildi'"), 2);
  EXPECT_EQ(o_.marina->veri([&](test::MarinaVerisi& v) { return (*v.bul("members", uuid))["phone"]; }), "3");

  // A change made on the web meanwhile is still a conflict.
  ASSERT_TRUE(kayit_islemi_yaz(o_.vt.u, "members", "guncelle", uuid, {{"phone", "4"}}, "tel"));
  o_.marina->veri([&](test::MarinaVerisi& v) { v.guncelle("members", uuid, {{"phone", "9"}}, {"web", {}}); });
  tur();
  EXPECT_EQ(o_.vt.sayi("SELECT count(*) FROM cakisma"), 1);
}

// One withdrawal answer is not enough: the heartbeat after the pause still
// knows this computer, so nothing is wiped and the unsent edits stay.
TEST_F(EsitlemeTest, AWithdrawalSaidOnceWipesNothing) {
  const std::string uye = o_.marina->kayit_ekle("members", {{"phone", "1"}})["uuid"];
  tur();
  const std::size_t onceki_olaylar = o_.olay_adlari().size();
  o_.marina->istekleri_temizle();
  for (const char* tel : {"2", "3", "4", "5"})
    ASSERT_TRUE(kayit_islemi_yaz(o_.vt.u, "members", "guncelle", uye, {{"phone", tel}}, "tel"));
  o_.marina->yanit_sirala(NABIZ, SahteYanit::json_ile(401, {{"message", "Unauthenticated."}}));
  tur();

  EXPECT_EQ(o_.marina->istekler(NABIZ).size(), 2u);
  EXPECT_TRUE(etkin_mi(o_.vt.u));
  EXPECT_TRUE(o_.vt.u.acik.load());
  EXPECT_EQ(o_.vt.sayi("SELECT count(*) FROM giden WHERE durum = 'bekliyor'"), 4);
  EXPECT_EQ(son_hata_oku(o_.vt.u), IPTAL_TEYIT_EDILMEDI);
  const Satirlar olaylar = o_.olay_adlari();
  EXPECT_EQ(Satirlar(olaylar.begin() + static_cast<std::ptrdiff_t>(onceki_olaylar), olaylar.end()),
            (Satirlar{"durum", "durum"}));

  // And the next cycle sends them.
  tur();
  EXPECT_EQ(o_.vt.sayi("SELECT count(*) FROM giden WHERE durum = 'gonderildi'"), 4);
}

// The token becomes unreadable while the heartbeat is on the wire: the stage
// that reads the credentials next (the push with work waiting, else the pull)
// fails with the database's text. No request goes out without a token, so no
// 401 is taken for a withdrawal and nothing is wiped, unsent work included.
TEST_F(EsitlemeTest, UnreadableCredentialsSendNothingAndWipeNothing) {
  struct Durum {
    const char* ne;
    bool bekleyen;
  };
  for (const Durum& d : {Durum{"push", true}, Durum{"pull", false}}) {
    SCOPED_TRACE(d.ne);
    SenkOrtami o(1500ms);
    o.vt.sunucu_kaydi("members", "m1", 1, "{}");
    if (d.bekleyen) o.vt.giden("members", "u1", "ekle", "{}");
    o.marina->yanit_kurali_koy([&o](const test::GelenIstek& g) -> std::optional<SahteYanit> {
      if (g.yol == NABIZ) o.vt.sql(deneme::ANAHTAR_OKUNAMAZ);
      return std::nullopt;
    });
    const uint64_t kusak = o.vt.u.veri_kusagi.load();
    esitleme_turu(o.kabuk, o.vt.u, false);

    EXPECT_EQ(o.istek_yollari(), (Satirlar{"nabiz"}));
    EXPECT_EQ(son_hata_oku(o.vt.u), "integer overflow");
    EXPECT_EQ(o.olay_adlari(), (Satirlar{"durum", "durum"}));
    EXPECT_TRUE(o.vt.u.acik.load());
    EXPECT_EQ(o.vt.u.veri_kusagi.load(), kusak);
    o.vt.sql(deneme::AYAR_GERI);
    EXPECT_TRUE(etkin_mi(o.vt.u));
    EXPECT_EQ(o.vt.sayi("SELECT count(*) FROM kayit"), 1);
    EXPECT_EQ(o.vt.sayi("SELECT count(*) FROM giden WHERE durum = 'bekliyor'"), d.bekleyen ? 1 : 0);
  }
}

TEST_F(EsitlemeTest, TheFlagsAndConnectionLinesFollowTheOutcome) {
  son_hata_yaz(o_.vt.u, "eski");
  std::vector<bool> esitleniyor;
  o_.marina->yanit_kurali_koy([&](const test::GelenIstek&) -> std::optional<SahteYanit> {
    esitleniyor.push_back(o_.vt.u.esitleniyor.load());
    return std::nullopt;
  });
  tur();  // the first cycle of a run, nothing to change
  EXPECT_TRUE(o_.vt.u.cevrimici.load());
  EXPECT_FALSE(o_.vt.u.esitleniyor.load());
  EXPECT_EQ(son_hata_oku(o_.vt.u), std::nullopt);
  EXPECT_EQ(o_.olay_adlari(), (Satirlar{"durum", "durum"}));
  EXPECT_EQ(json::parse(o_.kabuk.olaylar()[0].json)["esitleniyor"], true);
  EXPECT_EQ(esitleniyor, (std::vector<bool>{true, true}));

  tur();  // online already: no second line
  o_.marina->yanit_sirala(NABIZ, SahteYanit::json_ile(503, {{"hata", "Bakımda."}}));
  tur();  // a refusal keeps the connection state
  EXPECT_TRUE(o_.vt.u.cevrimici.load());
  EXPECT_EQ(son_hata_oku(o_.vt.u), "Bakımda.");
  o_.marina->yanit_sirala(NABIZ, SahteYanit::yavas(3000ms), 2);
  tur();
  tur();  // offline twice: one line
  EXPECT_FALSE(o_.vt.u.cevrimici.load());
  EXPECT_EQ(son_hata_oku(o_.vt.u), BAGLANTI_YOK_METNI);
  o_.marina->yanit_sirala(NABIZ, SahteYanit::json_ile(500, {}));
  tur();  // a refusal while offline keeps it offline
  EXPECT_FALSE(o_.vt.u.cevrimici.load());
  EXPECT_EQ(son_hata_oku(o_.vt.u), "Sunucu hatası (500).");
  tur();
  // Going offline journals its cause once (libcurl's time-out text).
  const Satirlar satirlar = o_.gunluk();
  ASSERT_EQ(satirlar.size(), 4u);
  EXPECT_EQ(satirlar[0], BAGLANTI_SATIRI);
  EXPECT_EQ(satirlar[1], CEVRIMDISI_SATIRI);
  EXPECT_TRUE(satirlar[2].starts_with(std::string("Bağlantı|") + BAGLANTI_NEDENI_ONEKI)) << satirlar[2];
  EXPECT_EQ(satirlar[3], BAGLANTI_SATIRI);
  EXPECT_EQ(o_.kabuk.olay_yukleri(olay::VERI).size(), 0u);

  // Not enrolled, locked or before the first download: no cycle at all.
  o_.marina->istekleri_temizle();
  const std::size_t olaylar = o_.kabuk.olaylar().size();
  o_.vt.u.acik.store(false);
  tur();
  o_.vt.u.acik.store(true);
  o_.vt.sql("DELETE FROM ayar WHERE k = 'ilk_tamam'");
  tur();
  o_.vt.sql("INSERT INTO ayar (k, v) VALUES ('ilk_tamam', '1'); DELETE FROM ayar WHERE k = 'anahtar'");
  tur();
  EXPECT_TRUE(o_.marina->istekler().empty());
  EXPECT_EQ(o_.kabuk.olaylar().size(), olaylar);
}

TEST_F(EsitlemeTest, TheHeartbeatWritesTheSettingsItGives) {
  struct Durum {
    json yanit;
    std::optional<std::string> sinir, silebilir;
  };
  const Durum durumlar[] = {
      {{{"cevrimdisi_sinir_saat", 12}, {"silebilir", false}}, "12", "0"},
      {{{"cevrimdisi_sinir_saat", 12.5}, {"silebilir", "evet"}}, "12", "0"},
      {{{"cevrimdisi_sinir_saat", "48"}, {"silebilir", true}}, "12", "1"},
      {json::array(), "12", "1"},
  };
  for (const Durum& d : durumlar) {
    o_.marina->yanit_sirala(NABIZ, SahteYanit::json_ile(200, d.yanit));
    tur();
    EXPECT_EQ(o_.ayar_oku("sinir_saat"), d.sinir) << d.yanit;
    EXPECT_EQ(o_.ayar_oku("silebilir"), d.silebilir) << d.yanit;
  }
}

// A hostile or broken server: replies nested past any shape the program
// reads, larger than any page, with lying lengths or with values of the
// wrong type or range. None may crash the cycle or fill the memory; each is
// an unreadable reply, a transport failure with its cause in the journal, or
// a value left at its default.
TEST_F(EsitlemeTest, HostileRepliesAreRefusedAsUnreadableOrTooLarge) {
  struct Durum {
    const char* ad;
    SahteYanit yanit;
    bool baglanti_yok;                 // the cycle ends as BaglantiYok
    std::string neden = {};            // the journaled cause, when it is one of ours
  };
  const std::string derin = std::string(100000, '[') + std::string(100000, ']');
  const Durum durumlar[] = {
      {"nested a hundred thousand deep", SahteYanit::ham(200, derin, "application/json"), false},
      {"nested inside an object", SahteYanit::ham(200, R"({"cevrimdisi_sinir_saat":)" + derin + "}", "application/json"), false},
      {"a terabyte announced", SahteYanit::yalanci_uzunluk(200, "{}", 1ull << 40), true, YANIT_COK_BUYUK_METNI},
      {"a length longer than the body", SahteYanit::yalanci_uzunluk(200, R"({"imlec_son":1})", 4096), false},
  };
  for (const Durum& d : durumlar) {
    SCOPED_TRACE(d.ad);
    o_.ayar("sinir_saat", "12");
    o_.vt.sql("DELETE FROM gunluk");
    o_.vt.u.cevrimici.store(true);
    o_.marina->yanit_sirala(NABIZ, d.yanit);
    tur();
    EXPECT_EQ(o_.ayar_oku("sinir_saat"), "12");
    if (d.baglanti_yok) {
      EXPECT_FALSE(o_.vt.u.cevrimici.load());
      EXPECT_EQ(son_hata_oku(o_.vt.u), BAGLANTI_YOK_METNI);  // the user's text stays
      const Satirlar satirlar = o_.gunluk();
      ASSERT_EQ(satirlar.size(), 2u);
      EXPECT_EQ(satirlar[0], CEVRIMDISI_SATIRI);
      EXPECT_EQ(satirlar[1], std::string("Bağlantı|") + BAGLANTI_NEDENI_ONEKI + d.neden);
    } else {
      EXPECT_TRUE(o_.vt.u.cevrimici.load());
    }
  }
}

// Values the program computes with: out of their range they are the default.
TEST_F(EsitlemeTest, ServerValuesOutOfRangeChangeNothing) {
  o_.ayar("sinir_saat", "12");
  o_.ayar("imlec", "7");
  o_.vt.sunucu_kaydi("members", "kalir", 3, "{}");
  for (const json& yanit : {json{{"cevrimdisi_sinir_saat", -5}, {"imlec_son", -1}},
                            json{{"cevrimdisi_sinir_saat", "abc"}, {"imlec_son", "abc"}}}) {
    SCOPED_TRACE(yanit.dump());
    o_.marina->yanit_sirala(NABIZ, SahteYanit::json_ile(200, yanit));
    tur();
    EXPECT_EQ(o_.ayar_oku("sinir_saat"), "12");
    // A negative newest position is no sign of a replaced data set.
    EXPECT_EQ(o_.vt.sayi("SELECT count(*) FROM kayit WHERE uuid = 'kalir'"), 1);
    const json d = durum_bilgisi(o_.vt.u);
    EXPECT_EQ(d["sinir_saat"], 12);
    EXPECT_GE(d["kalan_dk"].get<int64_t>(), 0);
  }
}

// A server whose certificate the system does not trust: the user reads the
// usual text, the journal says what was wrong.
TEST_F(EsitlemeTest, ACertificateFaultIsJournaledWithItsCause) {
  char sablon[] = "/tmp/dokvara-baska-ca-XXXXXX";
  ASSERT_NE(::mkdtemp(sablon), nullptr);
  const test::TlsDosyalari baska = test::tls_dosyalari_uret(sablon, "yabanci");
  HttpAyarlari a = varsayilan_http_ayarlari();
  a.ca_dosyasi = baska.ca.string();
  auto istemci = HttpIstemci::olustur(a);
  ASSERT_TRUE(istemci);
  o_.vt.u.istemci = *istemci;
  tur();
  EXPECT_FALSE(o_.vt.u.cevrimici.load());
  EXPECT_EQ(son_hata_oku(o_.vt.u), BAGLANTI_YOK_METNI);
  const Satirlar satirlar = o_.gunluk();
  ASSERT_EQ(satirlar.size(), 1u);  // offline from the start: no "Çevrimdışı" line, the cause once
  EXPECT_TRUE(satirlar[0].starts_with(std::string("Bağlantı|") + BAGLANTI_NEDENI_ONEKI)) << satirlar[0];
  EXPECT_GT(satirlar[0].size(), std::string("Bağlantı|").size() + std::string(BAGLANTI_NEDENI_ONEKI).size());
  tur();
  EXPECT_EQ(o_.gunluk().size(), 1u);  // the same failure again adds nothing
  std::filesystem::remove_all(sablon);
}

TEST_F(EsitlemeTest, AReplacedServerDataSetIsDownloadedAgainInTheSameCycle) {
  std::vector<std::string> sunucudakiler;
  for (int i = 0; i < 3; ++i)
    sunucudakiler.push_back(o_.marina->kayit_ekle("members", {{"first_name", std::to_string(i)}})["uuid"]);
  o_.ayar("imlec", "500");
  o_.vt.sunucu_kaydi("members", "eski", 9, "{}");
  // A member document waiting as an upload for a member the server does
  // not know yet stays a local-only record through the cycle.
  o_.vt.ekle_kayit("member_documents", "yerel", std::nullopt, std::nullopt, R"({"_yukleme":"y1","uuid":"yerel"})");
  o_.vt.sql("INSERT INTO yukleme (id, tur, hedef, alanlar, ad, mime, veri, boyut, zaman, durum) VALUES "
            "('y1', 'evrak', 'yerel', '{\"uye\":\"bilinmeyen\"}', 'a.pdf', 'application/pdf', x'00', 1, 'z', "
            "'bekliyor')");
  tur();

  EXPECT_EQ(o_.istek_yollari(), (Satirlar{"nabiz", "degisiklikler?sonra=0&limit=1000", "degisiklikler?sonra=3&limit=1000"}));
  EXPECT_FALSE(o_.vt.gorunum("members", "eski").has_value());
  for (const auto& u : sunucudakiler) EXPECT_TRUE(o_.vt.gorunum("members", u).has_value());
  EXPECT_TRUE(o_.vt.gorunum("member_documents", "yerel").has_value());
  EXPECT_EQ(o_.vt.sayi("SELECT count(*) FROM yukleme WHERE durum = 'bekliyor'"), 1);
  EXPECT_EQ(o_.ayar_oku("imlec"), "3");
  EXPECT_EQ(o_.gunluk(), (Satirlar{std::string("Alındı|") + SIFIRLANDI_METNI, BAGLANTI_SATIRI}));
  EXPECT_EQ(o_.kabuk.olay_yukleri(olay::ILK_ILERLEME).size(), 1u);
  EXPECT_EQ(o_.kabuk.olay_yukleri(olay::VERI), (std::vector<json>{{{"tablolar", {"members"}}}}));
}

TEST_F(EsitlemeTest, TheOrdinaryPullJournalsWhatOthersChanged) {
  o_.marina->kayit_ekle("members", {}, {"web", {}});
  o_.marina->kayit_ekle("members", {}, {"mobil", {}});
  o_.marina->kayit_ekle("boats", {}, {"masaustu", o_.cihaz.id});
  tur();
  EXPECT_EQ(o_.gunluk(), (Satirlar{"Alındı|2 değişiklik alındı (1 · mobil uygulama, 1 · web panel)", BAGLANTI_SATIRI}));
  EXPECT_EQ(o_.kabuk.olay_yukleri(olay::VERI), (std::vector<json>{{{"tablolar", {"boats", "members"}}}}));
}

TEST_F(EsitlemeTest, TheSettingsAreRefreshedWhenAskedOrOnce601SecondsOld) {
  const Zaman simdi = Zaman(std::chrono::seconds(1778000000));
  SabitSaat saat(simdi);
  SaatDegisimi degisim(saat);
  struct Durum {
    int64_t yas;
    bool zorla;
    bool istek;
  };
  for (const Durum& d : {Durum{600, false, false}, Durum{601, false, true}, Durum{5, true, true}}) {
    o_.ayar("ayar_zamani", std::to_string(1778000000 - d.yas));
    o_.marina->istekleri_temizle();
    tur(d.zorla);
    EXPECT_EQ(o_.marina->istekler(AYARLAR).size(), d.istek ? 1u : 0u) << d.yas;
    EXPECT_EQ(o_.ayar_oku("ayar_zamani"), std::to_string(d.istek ? 1778000000 : 1778000000 - d.yas)) << d.yas;
  }
}

TEST_F(EsitlemeTest, AFailedCycleStillAnnouncesTheTablesItChanged) {
  o_.marina->kayit_ekle("members", {}, {"web", {}});
  o_.marina->yanit_sirala(AYARLAR, SahteYanit::json_ile(500, {}));
  tur(true);
  EXPECT_EQ(son_hata_oku(o_.vt.u), "Sunucu hatası (500).");
  EXPECT_EQ(o_.vt.sayi("SELECT count(*) FROM kayit"), 1);
  EXPECT_EQ(o_.olay_adlari(), (Satirlar{"durum", "veri", "durum"}));
  EXPECT_EQ(o_.kabuk.olay_yukleri(olay::VERI), (std::vector<json>{{{"tablolar", {"members"}}}}));
}

TEST_F(EsitlemeTest, AWipeWhileACycleRunsKeepsTheRemovedMarinaOutOfTheNewDatabase) {
  for (const char* asama : {NABIZ, CEKME}) {
    SenkOrtami o(1500ms);
    o.marina->kayit_ekle("members", {{"first_name", "Ali"}}, {"web", {}});
    o.vt.giden("members", "u1", "ekle", "{}");
    // The device is removed (which does not wait for the cycle) while the
    // request is on the wire.
    o.marina->yanit_kurali_koy([&](const test::GelenIstek& g) -> std::optional<SahteYanit> {
      if (g.yol == asama) yerel_verileri_sil(o.vt.u);
      return std::nullopt;
    });
    esitleme_turu(o.kabuk, o.vt.u, false);

    for (const char* tablo : {"ayar", "kayit", "giden", "gunluk", "akis"})
      EXPECT_EQ(o.vt.sayi(std::string("SELECT count(*) FROM ") + tablo), 0) << asama << " " << tablo;
    EXPECT_EQ(o.olay_adlari(), (Satirlar{"durum", "durum"})) << asama;
    EXPECT_EQ(son_hata_oku(o.vt.u), std::nullopt) << asama;
    EXPECT_FALSE(o.vt.u.esitleniyor.load()) << asama;
  }
}

TEST_F(EsitlemeTest, AWithdrawalLearntAfterARemovalAndANewEnrolmentLeavesTheNewOneAlone) {
  // The device is removed and enrolled again while the heartbeat of the old
  // enrolment is on the wire; that heartbeat then hears of the withdrawal.
  o_.marina->yanit_kurali_koy([&](const test::GelenIstek& g) -> std::optional<SahteYanit> {
    if (g.yol != NABIZ) return std::nullopt;
    yerel_verileri_sil(o_.vt.u);
    o_.ayar("anahtar", "yeni-anahtar");
    o_.ayar("ilk_tamam", "1");
    o_.vt.u.acik.store(true);
    return SahteYanit::json_ile(401, {{"kod", "cihaz_iptal"}});
  });
  tur();
  EXPECT_EQ(o_.ayar_oku("anahtar"), "yeni-anahtar");
  EXPECT_TRUE(o_.vt.u.acik.load());
  EXPECT_EQ(o_.olay_adlari(), (Satirlar{"durum", "durum"}));
}

TEST_F(EsitlemeTest, TwoCyclesAskedForAtOnceRunOneAfterTheOther) {
  o_.marina->yanit_sirala(NABIZ, SahteYanit::yavas(300ms));
  std::thread birinci([&] { tur(); });
  while (o_.marina->istekler(NABIZ).empty()) std::this_thread::sleep_for(1ms);
  std::thread ikinci([&] { tur(); });
  birinci.join();
  ikinci.join();
  EXPECT_EQ(o_.istek_yollari(), (Satirlar{"nabiz", "degisiklikler?sonra=0&limit=1000", "nabiz",
                                          "degisiklikler?sonra=0&limit=1000"}));
  EXPECT_EQ(o_.olay_adlari(), (Satirlar{"durum", "durum", "durum", "durum"}));
}

// The sync lock may be held for minutes: a cycle started on the window's main
// thread stops the program in a tested build instead of freezing the window.
TEST(EsitlemeDenetimi, AnaIpliktenBaslatilanTurDurdurulur) {
  EXPECT_DEATH(
      {
        ana_is_parcacigi_ata();
        platform::SahteKabuk kabuk;
        Uygulama u;
        esitleme_turu(kabuk, u, false);
      },
      "denetim");
}

}  // namespace
}  // namespace dokvara::senk
