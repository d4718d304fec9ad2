// The fake marina through the program's own HTTP client, over real HTTPS
// with the test CA: what later tests rely on when they point the sync
// engine, the enrolment and the commands at it.
#include "test/sahte_sunucu/sahte_marina.h"

#include <chrono>
#include <tuple>

#include <gtest/gtest.h>

#include "lib/http_istemci.h"

namespace dokvara::test {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// GoogleTest builds a new fixture for each test, so a marina with its devices, records, scripted
// replies and request log does not carry over from one test to the next. SetUp starts the server
// first, because the client can only be built once the marina has told it which CA file to trust.
class SahteMarinaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    marina_ = SahteMarina::baslat();
    HttpAyarlari a = varsayilan_http_ayarlari();
    a.ca_dosyasi = marina_->ca_dosyasi().string();
    auto i = HttpIstemci::olustur(a);
    // The assertion comes before the dereference. A fatal failure in SetUp also keeps the test
    // body from running, so no test meets a null istemci_.
    ASSERT_TRUE(i.has_value()) << i.error();
    istemci_ = *i;
  }

  // A result without a value means that no complete answer arrived, as with a cut connection or a
  // timeout. An HTTP refusal such as 401 or 404 still comes back as a value with its durum, so the
  // tests check has_value first and the status after it.
  Sonuc<HttpYanit> istek(const std::string& yontem, const std::string& adres, const std::string& govde = {},
                         std::vector<std::pair<std::string, std::string>> basliklar = {},
                         std::optional<std::chrono::milliseconds> sure = std::nullopt) {
    return istemci_->gonder({.yontem = yontem, .adres = adres, .basliklar = std::move(basliklar), .govde = govde,
                             .toplam_sure = sure});
  }
  // An authenticated JSON request to the marina server, as the sync engine sends it.
  Sonuc<HttpYanit> senk(const std::string& yontem, const std::string& yol, const std::string& anahtar,
                        const json& govde = nullptr, std::optional<std::chrono::milliseconds> sure = std::nullopt) {
    std::vector<std::pair<std::string, std::string>> b = {{"Authorization", "Bearer " + anahtar},
                                                          {"Accept", "application/json"}};
    // A null body stands for no body: the request then goes out empty and without a Content-Type,
    // which is how the GET calls use it. Other JSON values are dumped and labelled as JSON.
    if (!govde.is_null()) b.emplace_back("Content-Type", "application/json");
    return istek(yontem, marina_->adres() + yol, govde.is_null() ? "" : govde.dump(), b, sure);
  }
  // Exceptions are off, so text that is not JSON gives a discarded value instead of throwing here.
  // The result is dereferenced unchecked, so callers must have seen has_value before. A key that
  // is absent from an object reads as null and fails the comparison.
  static json govde(const Sonuc<HttpYanit>& y) { return json::parse(y->govde, nullptr, false); }

  // Members are destroyed in reverse order, so the client declared below lets go of its
  // connections before the server goes away.
  std::unique_ptr<SahteMarina> marina_;
  std::shared_ptr<HttpIstemci> istemci_;
};

// Discovery and enrolment send a form rather than JSON, and no Authorization header, since the
// token comes only out of the enrolment.
const std::vector<std::pair<std::string, std::string>> form_basligi = {
    {"Content-Type", "application/x-www-form-urlencoded"}, {"Accept", "application/json"}};

// Follows a new device from start to end: discovery at the central address gives the marina's own
// address, enrolment there gives the token, and the token opens the heartbeat. The refusals come
// afterwards, on the same server, so they cannot be explained by a server that never worked.
TEST_F(SahteMarinaTest, DiscoveryAndEnrolmentGiveATokenThatAuthorisesTheHeartbeat) {
  auto kesif = istek("POST", marina_->merkez_adresi() + "/api/v1/kesif", "kod=4821", form_basligi);
  ASSERT_TRUE(kesif.has_value()) << kesif.error();
  ASSERT_EQ(kesif->durum, 200);
  EXPECT_EQ(govde(kesif)["api"], marina_->adres());
  EXPECT_EQ(govde(kesif)["kisa_ad"], "Yakamoz Koyu");

  // The body is already percent-encoded: %21 stands for an exclamation mark, so the server has to
  // decode the form before it compares the password.
  const std::string form =
      "kullanici=ofis&sifre=Marina2026%21&cihaz_uuid=0b7f2c1e-4d3a-4f6e-9a8b-1c2d3e4f5a6b"
      "&cihaz_adi=Ofis-PC1&platform=linux&surum=1.0.10";
  auto kayit = istek("POST", marina_->adres() + "/api/sync/etkinlestir", form, form_basligi);
  ASSERT_TRUE(kayit.has_value()) << kayit.error();
  ASSERT_EQ(kayit->durum, 200) << kayit->govde;
  json k = govde(kayit);
  // Checked before use, because the token is converted to a string in the heartbeat call below and
  // the JSON library throws when the value has another type.
  ASSERT_TRUE(k["anahtar"].is_string());
  EXPECT_EQ(k["cihaz"]["ad"], "Ofis-PC1");
  EXPECT_EQ(k["kullanici"]["kullanici_adi"], "ofis");
  EXPECT_EQ(k["cevrimdisi_sinir_saat"], 24);
  EXPECT_TRUE(k["imlec_son"].is_number_integer());

  auto nabiz = senk("POST", "/api/sync/nabiz", k["anahtar"], {{"bekleyen", 3}});
  ASSERT_TRUE(nabiz.has_value()) << nabiz.error();
  ASSERT_EQ(nabiz->durum, 200);
  EXPECT_EQ(govde(nabiz)["silebilir"], true);
  // The count sent in the heartbeat must end up on the device's record, read here straight from
  // the server object and not over HTTP.
  EXPECT_EQ(marina_->cihazlar().at(0).bekleyen, 3);

  // What is refused, and how.
  struct Durum {
    const char* ne;
    std::string adres, govde;
    int durum;
    json beklenen;
  };
  // The wrong password differs from the accepted one only in its lower-case first letter, so this
  // also holds the comparison to be case-sensitive. Bodies are compared whole, so an extra field
  // in a refusal fails the test.
  for (const Durum& d : std::vector<Durum>{
           {"unknown code", marina_->merkez_adresi() + "/api/v1/kesif", "kod=1111", 404,
            {{"hata", "Bu koda ait marina bulunamadı."}}},
           {"wrong password", marina_->adres() + "/api/sync/etkinlestir",
            "kullanici=ofis&sifre=marina2026%21&cihaz_uuid=x", 401, {{"hata", "Kullanıcı adı veya şifre hatalı."}}}}) {
    auto y = istek("POST", d.adres, d.govde, form_basligi);
    ASSERT_TRUE(y.has_value()) << d.ne;
    EXPECT_EQ(y->durum, d.durum) << d.ne;
    EXPECT_EQ(govde(y), d.beklenen) << d.ne;
  }
  auto tokensiz = senk("POST", "/api/sync/nabiz", "yanlis-anahtar", {{"bekleyen", 0}});
  ASSERT_TRUE(tokensiz.has_value());
  EXPECT_EQ(tokensiz->durum, 401);
  EXPECT_EQ(govde(tokensiz), json({{"message", "Unauthenticated."}}));
}

TEST_F(SahteMarinaTest, ARevokedDeviceGetsTheWithdrawalFormOnEveryLaterRequest) {
  struct Durum {
    IptalBicimi bicim;
    json beklenen;  // the fields a client reads
  };
  // The three forms share the status 401 and differ in the body, which is where a client learns
  // why it was turned away. Each round registers a device of its own, because the one before it
  // stays revoked.
  for (const Durum& d : {Durum{IptalBicimi::cihaz_iptal, {{"kod", "cihaz_iptal"}}},
                         Durum{IptalBicimi::yetkisiz, {{"kod", "yetkisiz"}}},
                         Durum{IptalBicimi::kimliksiz, {{"message", "Unauthenticated."}}}}) {
    Cihaz c = marina_->cihaz_kaydet();
    // Shows that the token worked before the revocation, so the 401 below can only come from
    // cihazi_iptal_et.
    auto once = senk("POST", "/api/sync/nabiz", c.anahtar, {{"bekleyen", 0}});
    ASSERT_TRUE(once.has_value());
    EXPECT_EQ(once->durum, 200);
    marina_->cihazi_iptal_et(c.id, d.bicim);
    for (const auto& [yontem, yol, istek_govdesi] :
         {std::tuple<std::string, std::string, json>{"POST", "/api/sync/nabiz", {{"bekleyen", 0}}},
          {"GET", "/api/sync/degisiklikler?sonra=0&limit=1000", nullptr}}) {
      auto y = senk(yontem, yol, c.anahtar, istek_govdesi);
      ASSERT_TRUE(y.has_value());
      EXPECT_EQ(y->durum, 401) << yol;
      json g = govde(y);
      // Compares just the listed fields, so the server may add others, such as a message text,
      // without breaking this test.
      for (const auto& [alan, deger] : d.beklenen.items()) EXPECT_EQ(g[alan], deger) << yol;
    }
  }
}

TEST_F(SahteMarinaTest, PushedOperationsShowUpInTheNextPullByCursor) {
  Cihaz c = marina_->cihaz_kaydet();
  json uye = marina_->kayit_ekle("members", {{"first_name", "Ayşe"}, {"last_name", "Kaya"}, {"phone", "0532"}});
  json eski = marina_->kayit_ekle("boats", {{"name", "Lodos"}, {"member_id", uye["id"]}});
  auto ilk = senk("GET", "/api/sync/degisiklikler?sonra=0&limit=1000", c.anahtar);
  ASSERT_TRUE(ilk.has_value());
  // The cursor after the two inserted records. The paging below starts here, so neither of them is
  // seen again.
  int64_t imlec = govde(ilk)["imlec"];
  EXPECT_EQ(govde(ilk)["degisiklikler"].size(), 2u);
  EXPECT_EQ(govde(ilk)["daha_var"], false);

  // Meanwhile the web panel changes the phone the desktop still sees as "0532".
  marina_->veri([&](MarinaVerisi& v) { v.guncelle("members", uye["uuid"], {{"phone", "0533"}}); });

  // Three kinds of operation in one push. op-1 names its member by uuid, since a client may not
  // know the server id. op-2 claims the phone was "0532" while the server now holds "0533", which
  // makes it a conflict. op-3 deletes a boat that existed before the push.
  json islemler = json::array(
      {{{"id", "op-1"}, {"tablo", "boats"}, {"tur", "ekle"}, {"uuid", "b-yeni"}, {"onceki", nullptr},
        {"alanlar", {{"name", "Poyraz"}, {"member_id", {{"uuid", uye["uuid"]}}}}}, {"zaman", "2026-01-01T10:00:00.000Z"}},
       {{"id", "op-2"}, {"tablo", "members"}, {"tur", "guncelle"}, {"uuid", uye["uuid"]},
        {"onceki", {{"phone", "0532"}}}, {"alanlar", {{"phone", "0555"}}}, {"zaman", "2026-01-01T10:00:01.000Z"}},
       {{"id", "op-3"}, {"tablo", "boats"}, {"tur", "sil"}, {"uuid", eski["uuid"]}, {"onceki", nullptr},
        {"alanlar", nullptr}, {"zaman", "2026-01-01T10:00:02.000Z"}}});
  auto push = senk("POST", "/api/sync/gonder", c.anahtar, {{"islemler", islemler}, {"bekleyen", 0}});
  ASSERT_TRUE(push.has_value());
  ASSERT_EQ(push->durum, 200);
  json s = govde(push)["sonuclar"];
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0]["durum"], "uygulandi");
  EXPECT_EQ(s[1]["durum"], "cakisma");
  // The conflict is reported but the device wins, so "0555" is stored, and the pull below must
  // show that value.
  EXPECT_EQ(s[1]["cakismalar"], json::array({{{"alan", "phone"}, {"cihaz", "0555"}, {"sunucu", "0533"},
                                              {"kazanan", "cihaz"}}}));
  EXPECT_EQ(s[2]["durum"], "uygulandi");

  // One change per page: the cursor walks through the web edit and the
  // three pushed operations, the device's own marked as such.
  std::vector<json> gelen;
  for (int64_t sonra = imlec;;) {
    auto sayfa = senk("GET", "/api/sync/degisiklikler?sonra=" + std::to_string(sonra) + "&limit=1", c.anahtar);
    ASSERT_TRUE(sayfa.has_value());
    json p = govde(sayfa);
    for (auto& d : p["degisiklikler"]) gelen.push_back(d);
    // The cursor has to move on with each page. Without this check a server that returned the same
    // cursor with daha_var set would keep the loop running forever.
    ASSERT_GT(p["imlec"].get<int64_t>(), sonra);
    sonra = p["imlec"];
    if (!p["daha_var"].get<bool>()) break;
  }
  // One web edit plus three pushed operations make four entries, in the order in which they were
  // applied. The web edit has no "c" because no device made it.
  ASSERT_EQ(gelen.size(), 4u);
  EXPECT_EQ(gelen[0]["k"], "web");
  EXPECT_FALSE(gelen[0].contains("c"));
  EXPECT_EQ(gelen[1]["t"], "boats");
  EXPECT_EQ(gelen[1]["i"], "U");
  EXPECT_EQ(gelen[1]["u"], "b-yeni");
  EXPECT_EQ(gelen[1]["id"], s[0]["sunucu_id"]);
  EXPECT_EQ(gelen[1]["v"]["member_id"], uye["id"]);  // the reference resolved to the server id
  EXPECT_EQ(gelen[1]["k"], "masaustu");
  EXPECT_EQ(gelen[1]["c"], c.id);
  EXPECT_EQ(gelen[2]["v"]["phone"], "0555");
  // A deletion is logged without the record's fields, so the uuid and the server id are what a
  // client has to find its own copy by.
  EXPECT_EQ(gelen[3]["i"], "D");
  EXPECT_EQ(gelen[3]["u"], eski["uuid"]);
  EXPECT_EQ(gelen[3]["id"], eski["id"]);
}

TEST_F(SahteMarinaTest, AResentOperationIdIsAppliedOnceAndAnsweredWithTheSameResult) {
  Cihaz c = marina_->cihaz_kaydet();
  json uye = marina_->kayit_ekle("members", {{"first_name", "Can"}, {"last_name", "Aslan"}, {"balance", -1500}});
  marina_->kayit_ekle("member_dues", {{"member_id", uye["id"]}, {"title", "Mart aidatı"}, {"amount", 1500},
                                      {"paid_amount", 0}, {"interest_amount", 0}, {"status", "pending"},
                                      {"due_date", "2026-03-10"}});
  // The same body with the same id "k-1" is sent three times in all, as a client does when it
  // can't tell whether its command arrived.
  json komut = {{"komutlar",
                 {{{"id", "k-1"}, {"komut", "tahsilat"}, {"zaman", "2026-03-12T09:00:00.000Z"},
                   {"veri", {{"uye", uye["uuid"]}, {"tutar", 1000}, {"odeme_sekli", "nakit"},
                             {"tarih", "2026-03-12"}, {"notlar", nullptr}}}}}},
                {"bekleyen", 0}};

  // The server applies the collection but the answer is lost on the way.
  marina_->yanit_sirala("/api/sync/komut", SahteYanit::cevabi_kaybet());
  auto kayip = senk("POST", "/api/sync/komut", c.anahtar, komut);
  EXPECT_FALSE(kayip.has_value());

  std::vector<json> cevaplar;
  // Neither of these two requests may collect the money again: both get the result kept under
  // "k-1" from the request whose answer was lost.
  for (int i = 0; i < 2; ++i) {
    auto y = senk("POST", "/api/sync/komut", c.anahtar, komut);
    ASSERT_TRUE(y.has_value()) << y.error();
    ASSERT_EQ(y->durum, 200);
    cevaplar.push_back(govde(y)["sonuclar"].at(0));
  }
  EXPECT_EQ(cevaplar[0]["durum"], "uygulandi");
  EXPECT_EQ(cevaplar[0]["id"], "k-1");
  ASSERT_EQ(cevaplar[0]["makbuzlar"].size(), 1u);
  EXPECT_EQ(cevaplar[0]["makbuzlar"][0]["tutar"], 1000);
  EXPECT_EQ(cevaplar[1], cevaplar[0]);
  EXPECT_EQ(marina_->islem_sonucu("k-1"), cevaplar[0]);

  // The member starts at -1500 and one collection of 1000 leaves -500; a second would have given
  // 500. The due of 1500 has 1000 paid, hence "partial", and there is one collection and one
  // receipt.
  marina_->veri([&](MarinaVerisi& v) {
    EXPECT_EQ(v.kayitlar("member_collections").size(), 1u);
    EXPECT_EQ(v.kayitlar("payment_receipts").size(), 1u);
    EXPECT_EQ((*v.bul("members", uye["uuid"].get<std::string>()))["balance"], -500);
    EXPECT_EQ(v.kayitlar("member_dues").at(0)["status"], "partial");
  });
}

TEST_F(SahteMarinaTest, AStateTakenAndLoadedIntoANewServerKeepsTheDeviceTheDataAndTheFiles) {
  Cihaz c = marina_->cihaz_kaydet();
  Cihaz iptal = marina_->cihaz_kaydet("Eski-PC");
  marina_->cihazi_iptal_et(iptal.id, IptalBicimi::yetkisiz);
  json uye = marina_->kayit_ekle("members", {{"first_name", "Ayşe"}, {"last_name", "Kaya"}});
  marina_->veri([&](MarinaVerisi& v) { v.guncelle("members", uye["uuid"], {{"phone", "0533"}}); });
  // The length is given because the text holds a NUL, at which a plain C string would end: 8
  // characters, three single bytes, a space and 5 letters make 17. The bytes show whether file
  // contents survive the state unchanged.
  const std::string pdf("%PDF-1.4\0\xff\x01 ikili", 17);
  marina_->dosya_koy("evrak:e-1", "application/pdf", pdf);
  json komut = {{"komutlar",
                 {{{"id", "k-1"}, {"komut", "tahsilat"}, {"zaman", "2026-03-12T09:00:00.000Z"},
                   {"veri", {{"uye", uye["uuid"]}, {"tutar", 100}, {"odeme_sekli", "nakit"},
                             {"tarih", "2026-03-12"}, {"notlar", nullptr}}}}}},
                {"bekleyen", 0}};
  // Read after the preparations, so the difference counts the command alone: it adds exactly one,
  // and the pull after it adds nothing.
  const uint64_t once = marina_->degisim_sayaci();
  auto ilk = senk("POST", "/api/sync/komut", c.anahtar, komut);
  ASSERT_TRUE(ilk.has_value()) << ilk.error();
  EXPECT_GT(marina_->degisim_sayaci(), once);
  auto pull = senk("GET", "/api/sync/degisiklikler?sonra=0&limit=1000", c.anahtar);
  ASSERT_TRUE(pull.has_value());
  EXPECT_EQ(marina_->degisim_sayaci(), once + 1) << "a pull changes nothing";

  // Through CBOR, as the demo keeps it.
  json durum = json::from_cbor(json::to_cbor(marina_->durum_al()));
  // The new server starts before the assignment destroys the old one, and the state was taken
  // above while the old one still existed. The client is then rebuilt, because the CA file is
  // asked of the new marina; senk reads the address at each call and follows by itself.
  marina_ = SahteMarina::baslat();
  ASSERT_TRUE(marina_->durum_yukle(durum));
  HttpAyarlari a = varsayilan_http_ayarlari();
  a.ca_dosyasi = marina_->ca_dosyasi().string();
  istemci_ = *HttpIstemci::olustur(a);

  auto nabiz = senk("POST", "/api/sync/nabiz", c.anahtar, {{"bekleyen", 0}});
  ASSERT_TRUE(nabiz.has_value());
  EXPECT_EQ(nabiz->durum, 200) << "the enrolled device's token still holds";
  auto reddedilen = senk("POST", "/api/sync/nabiz", iptal.anahtar, {{"bekleyen", 0}});
  ASSERT_TRUE(reddedilen.has_value());
  EXPECT_EQ(reddedilen->durum, 401);
  EXPECT_EQ(govde(reddedilen)["kod"], "yetkisiz");

  auto sonra = senk("GET", "/api/sync/degisiklikler?sonra=0&limit=1000", c.anahtar);
  ASSERT_TRUE(sonra.has_value());
  EXPECT_EQ(govde(sonra), govde(pull)) << "the same log at the same positions";
  // The results kept by operation id are part of the state, so a command sent before the restart
  // and repeated after it is still recognised.
  auto tekrar = senk("POST", "/api/sync/komut", c.anahtar, komut);
  ASSERT_TRUE(tekrar.has_value());
  EXPECT_EQ(govde(tekrar)["sonuclar"], govde(ilk)["sonuclar"]) << "a resent operation is not applied again";
  ASSERT_TRUE(marina_->dosya("evrak:e-1").has_value());
  EXPECT_EQ(marina_->dosya("evrak:e-1")->icerik, pdf);
  json yeni = marina_->kayit_ekle("members", {{"first_name", "Can"}});
  EXPECT_GT(yeni["id"].get<int64_t>(), uye["id"].get<int64_t>()) << "ids go on from where they were";

  // What does not read as a state changes nothing.
  for (const json& bozuk : {json(), json({{"surum", 99}}), json({{"surum", 1}, {"veri", "x"}}),
                            json({{"surum", 1}, {"veri", durum["veri"]}, {"cihazlar", {{{"id", 1}}}}})}) {
    EXPECT_FALSE(marina_->durum_yukle(bozuk)) << bozuk.dump();
  }
  EXPECT_EQ(marina_->cihazlar().size(), 2u);
}

TEST_F(SahteMarinaTest, ScriptedDecisionsRefuseOrLeaveAnOperationUnanswered) {
  Cihaz c = marina_->cihaz_kaydet();
  // The decision has three outcomes: an object replaces the server's own result, JSON null applies
  // nothing and leaves the operation out of the answer, and nullopt lets the server handle it as
  // usual. The server adds the id to a refusal itself.
  marina_->islem_karari_koy([](std::string_view uc, const json& islem) -> std::optional<json> {
    if (uc != "gonder") return std::nullopt;
    if (islem["id"] == "ret") return json{{"durum", "reddedildi"}, {"hata", "Bu alan kilitli."}};
    if (islem["id"] == "sessiz") return json(nullptr);
    return std::nullopt;
  });
  auto islem = [](const char* id, const char* uuid) {
    return json{{"id", id}, {"tablo", "piers"}, {"tur", "ekle"}, {"uuid", uuid}, {"onceki", nullptr},
                {"alanlar", {{"name", uuid}}}, {"zaman", "2026-01-01T00:00:00.000Z"}};
  };
  auto y = senk("POST", "/api/sync/gonder", c.anahtar,
                {{"islemler", {islem("ret", "p1"), islem("sessiz", "p2"), islem("olagan", "p3")}}, {"bekleyen", 0}});
  ASSERT_TRUE(y.has_value());
  json s = govde(y)["sonuclar"];
  // Three operations went in and two results come out, so results have to be matched by id and not
  // by position.
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0], json({{"id", "ret"}, {"durum", "reddedildi"}, {"hata", "Bu alan kilitli."}}));
  EXPECT_EQ(s[1]["id"], "olagan");
  marina_->veri([](MarinaVerisi& v) {
    auto peronlar = v.kayitlar("piers");
    // A failed assertion here leaves only the lambda, but that is enough to keep the next line
    // from indexing an empty list.
    ASSERT_EQ(peronlar.size(), 1u);
    EXPECT_EQ(peronlar[0]["uuid"], "p3");
  });
  EXPECT_FALSE(marina_->islem_sonucu("sessiz").has_value());
}

TEST_F(SahteMarinaTest, ScriptedRepliesHappenInOrderAndThenTheServerAnswersAgain) {
  Cihaz c = marina_->cihaz_kaydet();
  // Each request to the path takes the next reply from the queue. The ordinary reply in fourth
  // place matters: it leaves an open connection for bos_kapat to close, which is what makes the
  // client send again.
  marina_->yanit_sirala("/api/sync/nabiz", SahteYanit::ham(500, "<html><body>Hata</body></html>"));
  marina_->yanit_sirala("/api/sync/nabiz", SahteYanit::kopar());
  marina_->yanit_sirala("/api/sync/nabiz", SahteYanit::yavas(2s));
  marina_->yanit_sirala("/api/sync/nabiz", SahteYanit::olagan());
  marina_->yanit_sirala("/api/sync/nabiz", SahteYanit::bos_kapat());
  // The pattern covers the whole group of file addresses, and the count of 2 is used up by the
  // first two requests, whichever files they name. The third reaches the server itself, which has
  // no such file and answers 404.
  marina_->yanit_sirala("/api/sync/dosya/*", SahteYanit::json_ile(503, {{"hata", "Bakımda."}}), 2);
  auto nabiz = [&](std::optional<std::chrono::milliseconds> sure = std::nullopt) {
    return senk("POST", "/api/sync/nabiz", c.anahtar, {{"bekleyen", 0}}, sure);
  };

  auto html = nabiz();
  ASSERT_TRUE(html.has_value());
  EXPECT_EQ(html->durum, 500);
  EXPECT_EQ(html->govde, "<html><body>Hata</body></html>");
  EXPECT_FALSE(nabiz().has_value());       // cut after the headers
  EXPECT_FALSE(nabiz(300ms).has_value());  // slower than the client waits
  auto olagan = nabiz();
  ASSERT_TRUE(olagan.has_value());
  EXPECT_EQ(olagan->durum, 200);
  // Closed without a byte on the connection just reused: libcurl sends the
  // request again on a new connection, which the server answers.
  auto tekrar = nabiz();
  ASSERT_TRUE(tekrar.has_value());
  EXPECT_EQ(tekrar->durum, 200);
  // Five calls but six requests, since the fifth call was sent twice: once into the closed
  // connection and once more on the new one.
  EXPECT_EQ(marina_->istekler("/api/sync/nabiz").size(), 6u);

  for (const char* yol : {"/api/sync/dosya/evrak/x", "/api/sync/dosya/uye/y", "/api/sync/dosya/uye/z"}) {
    auto d = senk("GET", yol, c.anahtar);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->durum, std::string(yol).ends_with("z") ? 404 : 503) << yol;
  }
}

TEST_F(SahteMarinaTest, TheRequestLogKeepsTheRawBodyAndTheMultipartPartsInOrder) {
  Cihaz c = marina_->cihaz_kaydet();
  json uye = marina_->kayit_ekle("members", {{"first_name", "Elif"}, {"last_name", "Demir"}});

  // The odd spacing is deliberate: parsing and writing the JSON again would lose it, so an equal
  // body proves that the log holds the bytes as sent. For the same reason the request goes through
  // istek and not through senk, which dumps its own JSON.
  const std::string ham = "{ \"bekleyen\" : 2 }";
  auto n = istek("POST", marina_->adres() + "/api/sync/nabiz", ham,
                 {{"Authorization", "Bearer " + c.anahtar}, {"Content-Type", "application/json"}});
  ASSERT_TRUE(n.has_value());
  auto kayit = marina_->istekler("/api/sync/nabiz").at(0);
  EXPECT_EQ(kayit.govde, ham);
  EXPECT_EQ(kayit.baslik("authorization"), "Bearer " + c.anahtar);

  // Holds a NUL, line breaks and a "--sinir" that looks like a delimiter but isn't the boundary in
  // use. A parser that stops at any of these returns a shortened file.
  const std::string dosya("%PDF-1.4\r\n\0\x01--sinir\r\nson", 25);
  const std::string sinir = "----dokvara-sinir";
  // Builds one part by hand. A delimiter is "--" plus the boundary, and the line break after the
  // content belongs to the next delimiter, so it must not show up in the parsed part. Only a part
  // with a file name states a content type.
  auto parca = [&](const std::string& ad, const std::string& icerik, const std::string& dosya_adi = {},
                   const std::string& tur = {}) {
    std::string p = "--" + sinir + "\r\nContent-Disposition: form-data; name=\"" + ad + "\"";
    if (!dosya_adi.empty()) p += "; filename=\"" + dosya_adi + "\"\r\nContent-Type: " + tur;
    return p + "\r\n\r\n" + icerik + "\r\n";
  };
  std::string govde_ = parca("uuid", "e-1") + parca("uye", uye["uuid"]) + parca("baslik", "Ruhsat") +
                       parca("uyeye_gorunur", "0") + parca("dosya", dosya, "tekne ruhsatı.pdf", "application/pdf") +
                       "--" + sinir + "--\r\n";
  auto y = istek("POST", marina_->adres() + "/api/sync/dosya/evrak", govde_,
                 {{"Authorization", "Bearer " + c.anahtar},
                  {"Content-Type", "multipart/form-data; boundary=" + sinir}});
  ASSERT_TRUE(y.has_value());
  ASSERT_EQ(y->durum, 201) << y->govde;

  auto g = marina_->istekler("/api/sync/dosya/evrak").at(0);
  // Five parts went out, and their order is checked as well as their contents. The plain field
  // "uye" must come back with an empty file name, which is how a field is told from a file.
  ASSERT_EQ(g.parcalar.size(), 5u);
  std::vector<std::string> adlar;
  for (const auto& p : g.parcalar) adlar.push_back(p.ad);
  EXPECT_EQ(adlar, (std::vector<std::string>{"uuid", "uye", "baslik", "uyeye_gorunur", "dosya"}));
  EXPECT_EQ(g.parcalar[4].dosya_adi, "tekne ruhsatı.pdf");
  EXPECT_EQ(g.parcalar[4].icerik_turu, "application/pdf");
  EXPECT_EQ(g.parcalar[4].icerik, dosya);
  EXPECT_TRUE(g.parcalar[1].dosya_adi.empty());

  // The stored document is served back with its type.
  auto geri = senk("GET", "/api/sync/dosya/evrak/e-1", c.anahtar);
  ASSERT_TRUE(geri.has_value());
  EXPECT_EQ(geri->durum, 200);
  EXPECT_EQ(geri->govde, dosya);
}

}  // namespace
}  // namespace dokvara::test
