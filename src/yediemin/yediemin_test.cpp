// The custodian depot's server operations against the fake marina over real
// HTTPS and a real encrypted store: the save's form part by part, the
// document checks that stop a save before anything is sent, the refusal
// texts, the cycle after an accepted write, and the offline cache of the
// depot's information.
#include "yediemin/yediemin.h"

#include <gtest/gtest.h>

#include "lib/base64.h"
#include "senk/senk_test_ortak.h"

namespace dokvara::yediemin {
namespace {

using namespace std::chrono_literals;
using senk::deneme::SenkOrtami;
using nlohmann::json;
using test::SahteYanit;

// These paths serve two ends: looking up the requests the marina received and queueing its next
// reply for one endpoint. Both match on the path, so they must stay equal to the ones the commands
// send to.
constexpr const char* KAYDET = "/api/sync/yediemin/kaydet";
constexpr const char* SIL = "/api/sync/yediemin/sil";
constexpr const char* BILGI = "/api/sync/yediemin/bilgi";

// Builds a document in the shape the save takes, encoding the raw bytes so that a test can state
// its content plainly. A case that needs broken Base64 can't use it and writes the object by hand.
JsonNesnesi dosya(std::string ad, std::string mime, std::string_view bayt) {
  return {{"ad", std::move(ad)}, {"mime", std::move(mime)}, {"b64", base64_yaz(bayt)}};
}

// A part as "name=content", with ";filename;type" for a file part.
std::vector<std::string> parcalar(const CokParcaliGovde& g) {
  std::vector<std::string> l;
  // The content type is shown for file parts only, so a text part's type is not compared.
  for (const auto& b : g.bolumler)
    l.push_back(b.ad + "=" + b.icerik + (b.dosya_adi ? ";" + *b.dosya_adi + ";" + b.icerik_turu : ""));
  return l;
}

// The same text for a form as the marina received it, so both sides can be compared in one
// notation. Here a part without a file name has an empty string instead of an empty optional.
std::vector<std::string> parcalar(const test::GelenIstek& g) {
  std::vector<std::string> l;
  for (const auto& p : g.parcalar)
    l.push_back(p.ad + "=" + p.icerik + (p.dosya_adi.empty() ? "" : ";" + p.dosya_adi + ";" + p.icerik_turu));
  return l;
}

TEST(YedieminFormu, FieldsInKeyOrderThenTheDocuments) {
  // The keys are written out of order, while the expected list is ascending by byte: "kalem_yok"
  // comes before "kalemler" because '_' (0x5F) is below 'l' (0x6C).
  const JsonNesnesi alanlar = json::parse(R"({
      "kalemler": [{"urun": 5, "miktar": "2.5"}, {"urun": "u-2", "urun_ad": "Halat", "miktar": 3, "birim": "metre", "fazla": 1}],
      "dosya_sil": [7, 9],
      "baslik": "El koyma tutanağı",
      "not": null,
      "kapali": true,
      "sayi": 12.5,
      "nesne": {"b": 1, "a": [2]},
      "bos_liste": [],
      "kalem_yok": [],
      "islem": "3f0c"})").get<JsonNesnesi>();
  auto form = kayit_formu(alanlar, {dosya("tutanak.pdf", "application/pdf", "%PDF-1"),
                                    dosya("Foto.PNG", "IMAGE/PNG", "\x89PNG")});
  ASSERT_TRUE(form) << form.error();
  // Each item gives its four parts in a fixed order, not an alphabetical one. Item 0 has no
  // "urun_ad" or "birim" and still sends them empty, while "fazla" in item 1 is dropped. An empty
  // array under an ordinary key is sent as the text "[]". The type "IMAGE/PNG" is lower-cased but
  // the file name keeps its capitals.
  EXPECT_EQ(parcalar(*form), (std::vector<std::string>{
                                 "baslik=El koyma tutanağı",
                                 "bos_liste=[]",
                                 "dosya_sil[]=7",
                                 "dosya_sil[]=9",
                                 "islem=3f0c",
                                 "kalem_yok=[]",
                                 "kalemler[0][urun]=5",
                                 "kalemler[0][urun_ad]=",
                                 "kalemler[0][miktar]=2.5",
                                 "kalemler[0][birim]=",
                                 "kalemler[1][urun]=u-2",
                                 "kalemler[1][urun_ad]=Halat",
                                 "kalemler[1][miktar]=3",
                                 "kalemler[1][birim]=metre",
                                 "kapali=true",
                                 "nesne={\"a\":[2],\"b\":1}",
                                 "not=",
                                 "sayi=12.5",
                                 "dosyalar[]=%PDF-1;tutanak.pdf;application/pdf",
                                 "dosyalar[]=\x89PNG;Foto.PNG;image/png",
                             }));

  // Empty arrays under the two list keys give no part; other types one part.
  auto bos = kayit_formu(json::parse(R"({"dosya_sil": [], "kalemler": []})").get<JsonNesnesi>(), {});
  ASSERT_TRUE(bos);
  EXPECT_TRUE(bos->bolumler.empty());
  // The value's type, not the key alone, selects the list treatment: a text under "dosya_sil"
  // loses the "[]" suffix, and an object under "kalemler" is sent whole as JSON.
  auto dizi_degil = kayit_formu(json::parse(R"({"dosya_sil": "7", "kalemler": {"a": 1}})").get<JsonNesnesi>(), {});
  ASSERT_TRUE(dizi_degil);
  EXPECT_EQ(parcalar(*dizi_degil), (std::vector<std::string>{"dosya_sil=7", "kalemler={\"a\":1}"}));
}

TEST(YedieminFormu, TheFirstBadDocumentStopsTheSaveBeforeAnythingIsSent) {
  // The limit counts decoded bytes. These 20971520 bytes are exactly at it and must pass, although
  // their Base64 text is 27962028 characters long; one byte more must fail.
  const std::string tam(EN_BUYUK_BELGE, 'x');
  const std::string fazla(EN_BUYUK_BELGE + 1, 'x');
  struct Durum {
    std::string ad;
    JsonNesnesi alanlar;
    std::vector<JsonNesnesi> dosyalar;
    std::string metin;  // empty: accepted
  };
  // Some cases fix the order of the checks. A document with both a wrong type and bad Base64
  // reports the type, and in a list of three the bad second one is reported, not the third. "YWI"
  // would be valid as "YWI=", so missing padding counts as unreadable. A line break in a name
  // would end the part's header line and start another, so the form writer refuses it.
  const std::vector<Durum> durumlar = {
      {"exactly 20 MiB", {{"baslik", "x"}}, {dosya("a.pdf", "application/pdf", tam)}, ""},
      {"one byte more", {}, {dosya("büyük.pdf", "application/pdf", fazla)}, "büyük.pdf: her belge en fazla 20 MB olabilir."},
      {"webp in capitals", {{"baslik", "x"}}, {dosya("a.webp", "Image/WebP", "w")}, ""},
      {"gif", {}, {dosya("a.gif", "image/gif", "g")}, "a.gif: yalnız PDF, JPG, PNG veya WEBP yüklenebilir."},
      {"type with a parameter", {}, {dosya("a.pdf", "application/pdf; x=1", "p")},
       "a.pdf: yalnız PDF, JPG, PNG veya WEBP yüklenebilir."},
      {"not Base64", {}, {{{"ad", "a.pdf"}, {"mime", "application/pdf"}, {"b64", "%%%"}}}, DOSYA_OKUNAMADI},
      {"Base64 without padding", {}, {{{"ad", "a.pdf"}, {"mime", "application/pdf"}, {"b64", "YWI"}}},
       DOSYA_OKUNAMADI},
      {"type checked before Base64", {}, {{{"ad", "a.exe"}, {"mime", "application/x"}, {"b64", "%%%"}}},
       "a.exe: yalnız PDF, JPG, PNG veya WEBP yüklenebilir."},
      {"first bad one wins", {},
       {dosya("iyi.pdf", "application/pdf", "p"), {{"ad", "b.pdf"}, {"mime", "application/pdf"}, {"b64", "!"}},
        dosya("c.gif", "image/gif", "g")},
       DOSYA_OKUNAMADI},
      {"file name with a line break", {}, {dosya("a.pdf\r\nX-Ek: 1", "application/pdf", "p")}, DOSYA_ADI_BOZUK},
      {"field name with a line break", {{"baslik\r\nX-Ek", "x"}}, {}, PARCA_ADI_BOZUK},
  };
  for (const Durum& d : durumlar) {
    // A fresh environment for each case keeps the request counts below from including an earlier
    // case.
    SenkOrtami o;
    auto sonuc = yediemin_kaydet(o.kabuk, o.vt.u, d.alanlar, d.dosyalar);
    if (d.metin.empty()) {
      EXPECT_TRUE(sonuc) << d.ad << ": " << sonuc.error();
      EXPECT_EQ(o.marina->istekler(KAYDET).size(), 1u) << d.ad;
    } else {
      ASSERT_FALSE(sonuc) << d.ad;
      EXPECT_EQ(sonuc.error(), d.metin) << d.ad;
      // Without a path the list covers every endpoint, so this also shows that no sync cycle ran.
      EXPECT_TRUE(o.marina->istekler().empty()) << d.ad;
    }
  }
}

TEST(YedieminKaydet, ASavedRecordReachesTheLocalCopyBeforeTheAnswer) {
  SenkOrtami o;
  const JsonNesnesi alanlar = json::parse(R"({
      "islem": "5b2d8a44-0c1e-4f7a-9b3d-2a5c6e7b8d91", "tur": "acik", "baslik": "Gümrük el koyma",
      "kurum": "Gümrük Müdürlüğü", "evrak_tarihi": "2026-05-04T09:30",
      "kalemler": [{"urun": "", "urun_ad": "Jet ski", "miktar": "2", "birim": "adet"}]})")
                                  .get<JsonNesnesi>();
  auto sonuc = yediemin_kaydet(o.kabuk, o.vt.u, alanlar, {dosya("tutanak.pdf", "application/pdf", "%PDF")});
  ASSERT_TRUE(sonuc) << sonuc.error();
  ASSERT_TRUE(sonuc->contains("evrak_no"));
  const auto istekler = o.marina->istekler(KAYDET);
  ASSERT_EQ(istekler.size(), 1u);
  EXPECT_EQ(istekler[0].baslik("Authorization"), "Bearer " + o.cihaz.anahtar);
  EXPECT_EQ(istekler[0].baslik("Accept"), "application/json");
  EXPECT_EQ(parcalar(istekler[0]).back(), "dosyalar[]=%PDF;tutanak.pdf;application/pdf");
  // Index 0 is the save itself; the next request already belongs to the cycle that follows it.
  EXPECT_EQ(o.istek_yollari().at(1), "nabiz");
  const std::string uuid = (*sonuc)["uuid"];
  // The rows are counted right after the command returns, with no waiting, so the cycle must have
  // finished before the answer.
  EXPECT_EQ(o.vt.sayi("SELECT count(*) FROM kayit WHERE tablo = 'yediemin_evraklar' AND uuid = '" + uuid + "'"), 1);
  EXPECT_EQ(o.vt.sayi("SELECT count(*) FROM kayit WHERE tablo = 'yediemin_kalemler'"), 1);
  EXPECT_EQ(o.olay_adlari().back(), "durum");

  // The same form sent again is answered from the server's stored result.
  auto yine = yediemin_kaydet(o.kabuk, o.vt.u, alanlar, {});
  ASSERT_TRUE(yine);
  EXPECT_EQ((*yine)["evrak_no"], (*sonuc)["evrak_no"]);
  EXPECT_EQ(o.vt.sayi("SELECT count(*) FROM kayit WHERE tablo = 'yediemin_evraklar'"), 1);
}

// The record form names the documents to remove by their uuids.
TEST(YedieminKaydet, AnEditRemovesADocumentNamedByItsUuid) {
  SenkOrtami o;
  // Two documents are saved so that removing one can be told apart from removing them all.
  auto ilk = yediemin_kaydet(o.kabuk, o.vt.u, {{"islem", "i-1"}, {"baslik", "Tutanak"}},
                             {dosya("a.pdf", "application/pdf", "%PDF-a"), dosya("b.jpg", "image/jpeg", "jpg")});
  ASSERT_TRUE(ilk) << ilk.error();
  // The uuid comes from the local copy, which already holds the document because the first save
  // ran its cycle. Dereferencing the result relies on that row being there.
  const std::string dosya_uuid = *o.vt.metin(
      "SELECT uuid FROM kayit WHERE tablo = 'yediemin_dosyalar' AND json_extract(veri, '$.orijinal_ad') = 'a.pdf'");
  // "evrak" names the existing record, which makes this an edit, and the new "islem" keeps it from
  // being taken for a repeat of the first save. The explicit json::array matters, since only an
  // array is sent as "dosya_sil[]" parts.
  auto ikinci = yediemin_kaydet(o.kabuk, o.vt.u,
                                {{"islem", "i-2"}, {"evrak", (*ilk)["uuid"]}, {"baslik", "Tutanak"},
                                 {"dosya_sil", json::array({dosya_uuid})}},
                                {});
  ASSERT_TRUE(ikinci) << ikinci.error();
  EXPECT_EQ(o.marina->istekler(KAYDET).at(1).parca("dosya_sil[]")->icerik, dosya_uuid);
  // A removed document stays as a row with "deleted_at" filled, so the test looks at that field
  // and not for a missing row. The count below then finds b.jpg alone.
  EXPECT_FALSE((*o.vt.gorunum("yediemin_dosyalar", dosya_uuid))["deleted_at"].is_null());
  EXPECT_EQ(o.vt.sayi("SELECT count(*) FROM kayit WHERE tablo = 'yediemin_dosyalar' AND "
                      "json_extract(veri, '$.deleted_at') IS NULL"),
            1);
}

TEST(YedieminHatasi, RefusalTexts) {
  struct Durum {
    std::string ad;
    std::optional<senk::SunucuCevabi> cevap;
    std::string metin;
  };
  // A text in "hata" wins over "errors", and both win over the status. Under "errors" only texts
  // inside arrays count: "x" appears under two keys but is shown once, and the bare "z" is
  // ignored. When nothing usable is left, the status picks the text, as for the 401 whose "hata"
  // is a number.
  const std::vector<Durum> durumlar = {
      {"no reply", std::nullopt, YEDIEMIN_BAGLANTI_YOK},
      {"hata first", senk::SunucuCevabi{422, {{"hata", "h"}, {"errors", {{"a", {"x"}}}}}}, "h"},
      {"errors deduplicated and joined",
       senk::SunucuCevabi{422, {{"errors", {{"b", {"x", "y"}}, {"a", {"x"}}, {"c", "z"}}}}}, "x\ny"},
      {"errors without texts", senk::SunucuCevabi{422, {{"errors", {{"a", {1}}, {"b", "z"}}}}},
       "Sunucu hatası (422)."},
      {"hata not a text", senk::SunucuCevabi{401, {{"hata", 5}}}, senk::ERISIM_YOK},
      {"403", senk::SunucuCevabi{403, nullptr}, MODUL_KAPALI},
      {"413", senk::SunucuCevabi{413, nullptr}, BELGELER_BUYUK},
      {"500 html", senk::SunucuCevabi{500, nullptr}, "Sunucu hatası (500)."},
      {"message is not used", senk::SunucuCevabi{404, {{"message", "m"}}}, "Sunucu hatası (404)."},
  };
  for (const Durum& d : durumlar) {
    auto r = yediemin_hatasi(d.cevap);
    ASSERT_FALSE(r) << d.ad;
    EXPECT_EQ(r.error(), d.metin) << d.ad;
  }
  // An accepted reply passes through with its JSON unchanged.
  EXPECT_EQ(yediemin_hatasi(senk::SunucuCevabi{201, {{"evrak_no", "YE-1"}}}).value(), json({{"evrak_no", "YE-1"}}));
}

TEST(YedieminKaydet, ARefusalOrASuccessWithHataRunsNoCycle) {
  struct Durum {
    SahteYanit yanit;
    std::string metin;
  };
  // The first case has status 200, so a success status alone does not make a save accepted: a
  // "hata" text in the body still refuses it. In the second, one text under two fields is shown
  // once.
  const std::vector<Durum> durumlar = {
      {SahteYanit::json_ile(200, {{"hata", "Evrak numarası kullanılıyor."}}), "Evrak numarası kullanılıyor."},
      {SahteYanit::json_ile(422, {{"errors", {{"baslik", {"Başlık gerekli."}}, {"tur", {"Başlık gerekli."}}}}}),
       "Başlık gerekli."},
      {SahteYanit::json_ile(401, {{"kod", "cihaz_iptal"}}), senk::ERISIM_YOK},
      {SahteYanit::bos_kapat(), YEDIEMIN_BAGLANTI_YOK},
  };
  for (const Durum& d : durumlar) {
    SenkOrtami o(1500ms);
    // One local row is planted so that the count at the end can show a wipe; on an empty store it
    // would prove nothing.
    o.vt.sunucu_kaydi("members", "u1", 1, "{}");
    o.marina->yanit_sirala(KAYDET, d.yanit);
    auto sonuc = yediemin_kaydet(o.kabuk, o.vt.u, {{"baslik", "x"}}, {});
    ASSERT_FALSE(sonuc) << d.metin;
    EXPECT_EQ(sonuc.error(), d.metin);
    // The save must be the only request. A cycle would have added its own after it.
    EXPECT_EQ(o.istek_yollari(), std::vector<std::string>{"yediemin/kaydet"});
    EXPECT_TRUE(o.olay_adlari().empty());
    EXPECT_EQ(o.vt.sayi("SELECT count(*) FROM kayit"), 1);  // a 401 wipes nothing
    // The session stays open too, even after the 401.
    EXPECT_TRUE(o.vt.u.acik.load());
  }
}

TEST(YedieminSil, TheRecordAndPinAreSentAsPassedAndTheCycleFollows) {
  SenkOrtami o;
  // The record is added on the marina only, so the local copy learns of it through the cycle that
  // the accepted delete runs.
  json evrak = o.marina->kayit_ekle("yediemin_evraklar", {{"evrak_no", "YE-1"}, {"deleted_at", nullptr}});
  const std::string uuid = evrak["uuid"];

  // The leading space makes the PIN wrong. Trimming it before sending would turn this into a
  // successful delete.
  auto yanlis = yediemin_sil(o.kabuk, o.vt.u, uuid, " 1234");
  ASSERT_FALSE(yanlis);
  EXPECT_EQ(yanlis.error(), "Silme PIN kodu hatalı.");
  // The raw body is compared, which fixes the key order and shows the space still in place.
  EXPECT_EQ(o.marina->istekler(SIL).at(0).govde, R"({"evrak":")" + uuid + R"(","pin":" 1234"})");
  EXPECT_TRUE(o.olay_adlari().empty());

  auto sonuc = yediemin_sil(o.kabuk, o.vt.u, uuid, "1234");
  ASSERT_TRUE(sonuc) << sonuc.error();
  EXPECT_EQ((*sonuc)["mesaj"], "Yediemin evrakı silindi.");
  // The row arrives already marked as deleted, and its presence proves that the cycle ran before
  // the answer.
  auto gorunum = o.vt.gorunum("yediemin_evraklar", uuid);
  ASSERT_TRUE(gorunum);
  EXPECT_FALSE((*gorunum)["deleted_at"].is_null());
  EXPECT_EQ(o.olay_adlari().back(), "durum");
}

TEST(YedieminBilgi, TheLastGoodReplyServesOffline) {
  SenkOrtami o(1500ms);
  // Offline before anything was cached.
  o.marina->yanit_sirala(BILGI, SahteYanit::bos_kapat());
  // Having neither a connection nor a cached value is still a success with null, not an error.
  EXPECT_EQ(yediemin_bilgi(o.vt.u).value(), json({{"bilgi", nullptr}, {"cevrimici", false}}));

  // The queued reply is used up, so the marina now answers normally and this result fills the
  // cache.
  auto taze = yediemin_bilgi(o.vt.u);
  ASSERT_TRUE(taze);
  EXPECT_EQ((*taze)["cevrimici"], true);
  const json bilgi = (*taze)["bilgi"];
  EXPECT_EQ(bilgi["islem_yapanlar"].size(), 3u);
  EXPECT_EQ(json_oku(o.ayar_oku("yediemin_bilgi").value_or("")), bilgi);

  // Nothing the server answers instead replaces the cache.
  const std::vector<SahteYanit> yanitlar = {
      SahteYanit::ham(200, "<html>bakım</html>"), SahteYanit::json_ile(200, json::array()),
      SahteYanit::ham(204, ""), SahteYanit::json_ile(403, {{"hata", "kapalı"}}),
      SahteYanit::json_ile(401, {{"kod", "cihaz_iptal"}})};
  // Each reply fails in its own way: text that is not JSON, JSON that is not an object, no body,
  // and two refusals. All must give the cached value marked as offline, and none may overwrite it.
  for (const SahteYanit& y : yanitlar) {
    o.marina->yanit_sirala(BILGI, y);
    EXPECT_EQ(yediemin_bilgi(o.vt.u).value(), json({{"bilgi", bilgi}, {"cevrimici", false}}));
  }
  // From here on no request can reach the server, unlike above, where it answered with something
  // unusable.
  o.marina->durdur();
  EXPECT_EQ(yediemin_bilgi(o.vt.u).value(), json({{"bilgi", bilgi}, {"cevrimici", false}}));
  EXPECT_EQ(json_oku(o.ayar_oku("yediemin_bilgi").value_or("")), bilgi);
  EXPECT_TRUE(o.olay_adlari().empty());
  EXPECT_TRUE(o.vt.u.acik.load());

  // A locked session is an error even though a cached value exists, so the offline fallback does
  // not hand out data while locked.
  o.vt.u.acik.store(false);
  EXPECT_EQ(yediemin_bilgi(o.vt.u).error(), OTURUM_KILITLI);
}

}  // namespace
}  // namespace dokvara::yediemin
