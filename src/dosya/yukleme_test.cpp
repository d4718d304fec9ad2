/*
 * Runs the upload commands by name through DosyaOrtami and checks their answers together with the
 * stored rows, the events sent and the pending wake-up. The fixture is built anew for each test,
 * with two members and a boat that already has three photos. Temporary triggers make one statement
 * of a transaction fail with the text "deneme", which shows whether the other writes are rolled
 * back.
 */
#include "dosya/yukleme.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "dosya/dosya_getir.h"
#include "dosya/dosya_test_ortak.h"

namespace dokvara::dosya {
namespace {

using deneme::DosyaOrtami;
using nlohmann::json;
using ::testing::ElementsAre;

constexpr const char* UYE = "22222222-2222-4222-8222-222222222222";
// A member that exists only on this computer, unlike UYE, which has a server id.
constexpr const char* YEREL_UYE = "55555555-5555-4555-8555-555555555555";
constexpr const char* TEKNE = "33333333-3333-4333-8333-333333333333";

class Yukleme : public ::testing::Test {
 protected:
  Yukleme() {
    o_.vt.sunucu_kaydi("members", UYE, 41, R"({"id":41,"first_name":"Ayşe"})");
    o_.vt.ekle_kayit("members", YEREL_UYE, std::nullopt, std::nullopt, R"({"uuid":"x"})");
    // Three photos leave room for two more under the limit of 5.
    o_.vt.sunucu_kaydi("boats", TEKNE, 7, R"({"id":7,"photos":["a.jpg","b.jpg","c.jpg"]})");
  }

  // The defaults form a valid document request, so a case states just what it changes. `icerik` is
  // plain content and gets encoded here; a case that needs broken Base64 overwrites `b64`
  // afterwards.
  static json istek(std::string tur, std::string hedef, std::string icerik, std::string mime = "application/pdf",
                    json alanlar = json::object()) {
    return {{"tur", tur},        {"hedef", hedef}, {"ad", "belge.pdf"},      {"mime", mime},
            {"b64", DosyaOrtami::b64(icerik)}, {"alanlar", alanlar}, {"ozet", "Evrak · Ayşe"}};
  }
  // Returns the upload id. On failure it records the error text and returns an empty string, so
  // the test runs on without reading a missing answer.
  std::string yukle(json a) {
    auto c = o_.cagir("dosya_yukle", std::move(a));
    EXPECT_TRUE(c.deger) << c.hata.value_or("");
    return c.deger ? c.deger->at("id").get<std::string>() : "";
  }
  int64_t satir_sayisi() { return o_.vt.sayi("SELECT count(*) FROM yukleme"); }
  int64_t evrak_kaydi_sayisi() { return o_.vt.sayi("SELECT count(*) FROM kayit WHERE tablo = 'member_documents'"); }

  DosyaOrtami o_;
};

// Each case breaks its rule and every later one, so the answer tells which
// rule is checked first. Nothing is stored and no event is sent.
TEST_F(Yukleme, DenetimSirasiVeHicbirSeyYazilmaz) {
  // One byte over the limit, 10,485,761, the smallest size that must be refused.
  const std::string on_mb(EVRAK_EN_BUYUK + 1, 'x');
  const std::string bes_mb(FOTO_EN_BUYUK + 1, 'x');
  // For example, "foto gif" is also too large, so FOTO_TURU shows that the type is checked before
  // the size; "foto 5 MB + 1" names an unknown boat, so FOTO_BOYU shows that the size comes before
  // the look-up. The two Base64 cases are "YWJjZA==" with a space inside and with one padding sign
  // missing.
  struct Durum {
    const char* ad;
    json istek;
    std::string beklenen;
  } durumlar[] = {
      {"bozuk hedef", istek("resim", "uye-1", ""), GECERSIZ_KAYIT},
      {"boşluklu Base64", [] { json a = istek("evrak", UYE, "abcd"); a["b64"] = "YWJj ZA=="; return a; }(),
       DOSYA_OKUNAMADI},
      {"bozuk dolgu", [] { json a = istek("evrak", UYE, "abcd"); a["b64"] = "YWJjZA="; return a; }(), DOSYA_OKUNAMADI},
      {"boş dosya, bilinmeyen tür", istek("resim", UYE, ""), DOSYA_BOS},
      {"bilinmeyen tür", istek("resim", UYE, "x"), GECERSIZ_DOSYA_TURU},
      {"foto gif", istek("tekne_foto", TEKNE, bes_mb, "image/gif"), FOTO_TURU},
      {"foto pdf", istek("tekne_foto", TEKNE, "x", "application/pdf"), FOTO_TURU},
      {"foto 5 MB + 1", istek("tekne_foto", "99999999-9999-4999-8999-999999999999", bes_mb, "image/png"), FOTO_BOYU},
      {"foto tekne yok", istek("tekne_foto", "99999999-9999-4999-8999-999999999999", "x", "image/png"), TEKNE_YOK},
      {"evrak gif", istek("evrak", UYE, on_mb, "image/gif", {{"kategori", "yok"}}), EVRAK_TURU},
      {"evrak 10 MB + 1", istek("evrak", UYE, on_mb, "image/heic", {{"kategori", "yok"}}), EVRAK_BOYU},
      {"kategori", istek("evrak", "99999999-9999-4999-8999-999999999999", "x", "application/pdf", {{"kategori", "yok"}}),
       EVRAK_KATEGORISI},
      {"üye yok", istek("evrak", "99999999-9999-4999-8999-999999999999", "x", "application/pdf", {{"tekne", "yok"}}),
       UYE_YOK},
      {"tekne yok", istek("evrak", UYE, "x", "application/pdf", {{"tekne", "99999999-9999-4999-8999-999999999999"}}),
       TEKNE_YOK},
  };
  for (const auto& d : durumlar) EXPECT_EQ(o_.hata_metni("dosya_yukle", d.istek), d.beklenen) << d.ad;

  // Record entry closed comes before every argument rule.
  o_.ayar("son_eslesme", "2000-01-01T00:00:00+03:00");
  // With the last match set in 2000, a limit of 12 hours is long past and record entry closes.
  o_.ayar("sinir_saat", "12");
  EXPECT_EQ(o_.hata_metni("dosya_yukle", istek("resim", "uye-1", "")),
            "Kayıt girişi kapalı: 12 saattir sunucuyla eşitlenmedi. İnternete bağlanınca kendiliğinden açılır.");
  // Record entry is still closed here, so this answer shows that the session lock is checked even
  // earlier.
  o_.vt.u.acik = false;
  EXPECT_EQ(o_.hata_metni("dosya_yukle", istek("resim", "uye-1", "")), OTURUM_KILITLI);

  // Counted once after all the refusals, so a row left by any of the cases fails here.
  EXPECT_EQ(satir_sayisi(), 0);
  EXPECT_EQ(evrak_kaydi_sayisi(), 0);
  EXPECT_TRUE(o_.olay_adlari().empty());
  EXPECT_FALSE(o_.vt.u.uyandirma.bekleyen_var());
}

TEST_F(Yukleme, EvrakKuyrugaVeYerelKayitOlarakGirer) {
  std::string ad;
  // "ğ" takes two bytes, so the name has 200 letters in 400 bytes; a cut at 180 bytes would leave
  // only 90 letters.
  for (int i = 0; i < 200; ++i) ad += "ğ";
  // The content is exactly the largest allowed size. The optional fields are unusable or untidy on
  // purpose: a boat that is no uuid, a date of 8 characters, a number in place of true, a blank
  // title. None of them may refuse the upload.
  json a = istek("evrak", YEREL_UYE, std::string(EVRAK_EN_BUYUK, 'p'), "APPLICATION/PDF",
                 {{"tekne", "tekne-1"}, {"gecerlilik_bitis", "2026-1-5"}, {"uyeye_gorunur", 1},
                  {"notlar", "  not  "}, {"baslik", "   "}});
  a["ad"] = ad;
  const std::string id = yukle(a);

  EXPECT_EQ(satir_sayisi(), 1);
  EXPECT_EQ(o_.vt.metin("SELECT mime FROM yukleme").value(), "application/pdf");
  EXPECT_EQ(o_.vt.metin("SELECT ad FROM yukleme").value(), ad.substr(0, 360));  // 180 letters
  EXPECT_EQ(o_.vt.sayi("SELECT boyut FROM yukleme"), int64_t(EVRAK_EN_BUYUK));
  const std::string hedef = o_.vt.metin("SELECT hedef FROM yukleme").value();
  EXPECT_TRUE(uuid_bicimi_mi(hedef));
  // The document has its own uuid, apart from the id of the upload that carries it.
  EXPECT_NE(hedef, id);
  // Dropped fields keep their keys with null, the note loses its outer spaces, and the blank title
  // falls back to that of the default category.
  EXPECT_EQ(json::parse(o_.vt.metin("SELECT alanlar FROM yukleme").value()),
            json({{"uye", YEREL_UYE}, {"tekne", nullptr}, {"kategori", "diger"}, {"baslik", "Diğer"},
                  {"gecerlilik_bitis", nullptr}, {"notlar", "not"}, {"uyeye_gorunur", false}}));

  json kayit = o_.vt.gorunum("member_documents", hedef).value();
  EXPECT_EQ(kayit["member_id"], nullptr);  // the member has no server id yet
  // There is no `boat_id` key at all, because "tekne-1" was dropped.
  EXPECT_EQ(kayit["_ref"], json({{"member_id", YEREL_UYE}}));
  EXPECT_EQ(kayit["_yukleme"], id);
  EXPECT_EQ(kayit["yukleyen_tur"], "yonetim");
  EXPECT_EQ(kayit["boyut"], EVRAK_EN_BUYUK);
  EXPECT_EQ(kayit["created_at"], kayit["incelendi_at"]);
  EXPECT_EQ(o_.vt.sayi("SELECT count(*) FROM akis WHERE tablo = 'member_documents' AND islem = 'ekle' "
                       "AND kaynak = 'bu_cihaz' AND uuid = '" + hedef + "'"),
            1);
  // The order matters too: the changed table is announced before the new state.
  EXPECT_THAT(o_.olay_adlari(), ElementsAre("veri", "durum"));
  EXPECT_EQ(o_.kabuk.olaylar().front().json, R"({"tablolar":["member_documents"]})");
  EXPECT_TRUE(o_.vt.u.uyandirma.bekleyen_var());

  // A server-backed member and boat give their server ids; the title is cut
  // to 150 letters.
  std::string baslik;
  for (int i = 0; i < 160; ++i) baslik += "ş";
  yukle(istek("evrak", UYE, "x", "image/jpeg",
              {{"kategori", "ruhsat"}, {"tekne", TEKNE}, {"baslik", baslik}, {"gecerlilik_bitis", "2027-05-31"},
               {"uyeye_gorunur", true}}));
  // The first upload is still queued, so the highest `sira` picks out the second one.
  json ikinci = o_.vt.gorunum("member_documents",
                              o_.vt.metin("SELECT hedef FROM yukleme ORDER BY sira DESC LIMIT 1").value())
                    .value();
  EXPECT_EQ(ikinci["member_id"], 41);
  EXPECT_EQ(ikinci["boat_id"], 7);
  EXPECT_EQ(ikinci["_ref"], json({{"member_id", UYE}, {"boat_id", TEKNE}}));
  // 150 letters of two bytes each make 300 bytes.
  EXPECT_EQ(ikinci["baslik"], baslik.substr(0, 300));
  EXPECT_EQ(ikinci["gecerlilik_bitis"], "2027-05-31");
  EXPECT_EQ(ikinci["uyeye_gorunur"], true);
}

TEST_F(Yukleme, BirEvrakIslemindeBozulursaHicbirSeyKalmaz) {
  // Blocks the queue row only. A local record written outside the same transaction would survive
  // and be counted below.
  o_.vt.sql("CREATE TEMP TRIGGER bozuk BEFORE INSERT ON yukleme BEGIN SELECT RAISE(ABORT, 'deneme'); END;");
  EXPECT_EQ(o_.hata_metni("dosya_yukle", istek("evrak", UYE, "x")), "deneme");
  EXPECT_EQ(evrak_kaydi_sayisi(), 0);
  EXPECT_EQ(o_.vt.sayi("SELECT count(*) FROM akis"), 0);
}

TEST_F(Yukleme, TekneBestenFazlaFotografAlmaz) {
  const std::string bes_mb(FOTO_EN_BUYUK, 'j');
  yukle(istek("tekne_foto", TEKNE, bes_mb, "IMAGE/JPEG"));  // exactly 5 MiB
  const std::string ikinci = yukle(istek("tekne_foto", TEKNE, "x", "image/webp"));
  // 3 photos on the boat and 2 queued make 5, so this sixth one is refused.
  EXPECT_EQ(o_.hata_metni("dosya_yukle", istek("tekne_foto", TEKNE, "x", "image/png")), FOTO_SINIRI);
  // Shows both that the MIME type was lower-cased and that a photo row stores no fields.
  EXPECT_EQ(o_.vt.sayi("SELECT count(*) FROM yukleme WHERE mime = 'image/jpeg' AND alanlar IS NULL"), 1);
  EXPECT_EQ(o_.vt.sayi("SELECT count(*) FROM akis WHERE tablo = 'boats' AND islem = 'foto'"), 2);

  // A refused upload no longer counts.
  o_.vt.sql("UPDATE yukleme SET durum = 'reddedildi', hata = 'x' WHERE id = '" + ikinci + "'");
  // One of the two queued photos is now refused: 3 + 1 = 4, which leaves room for one.
  yukle(istek("tekne_foto", TEKNE, "x", "image/png"));

  // `photos` held as JSON text counts 0.
  o_.vt.sunucu_kaydi("boats", "66666666-6666-4666-8666-666666666666", 8, R"({"id":8,"photos":"[1,2,3,4,5]"})");
  // Were the five numbers in that text counted, this upload would be refused.
  yukle(istek("tekne_foto", "66666666-6666-4666-8666-666666666666", "x", "image/png"));
}

TEST_F(Yukleme, ListeVeKaldirma) {
  const std::string evrak = yukle(istek("evrak", UYE, "pdf"));
  const std::string foto = yukle(istek("tekne_foto", TEKNE, "jpg", "image/jpeg"));
  // Sets the refusal straight in the database, as no server takes part in the test.
  o_.vt.sql("UPDATE yukleme SET durum = 'reddedildi', hata = 'Çok büyük.' WHERE id = '" + foto + "'");
  // Read now because the row is gone by the time its local record is looked up.
  const std::string hedef = o_.vt.metin("SELECT hedef FROM yukleme WHERE id = '" + evrak + "'").value();

  o_.vt.u.acik = false;  // neither command checks the lock
  auto liste = o_.cagir("yuklemeler", json::object());
  ASSERT_TRUE(liste.deger);
  // Stops the test here if the size is wrong, since the lines below index both rows.
  ASSERT_EQ(liste.deger->size(), 2u);
  const json& ilk = (*liste.deger)[0];
  EXPECT_EQ(ilk["id"], evrak);
  EXPECT_EQ(ilk["alanlar"]["kategori"], "diger");
  EXPECT_EQ(ilk["boyut"], 3);
  EXPECT_EQ(ilk["hata"], nullptr);
  // The list must not carry the file's bytes to the page.
  EXPECT_FALSE(ilk.contains("veri"));
  EXPECT_EQ((*liste.deger)[1]["alanlar"], nullptr);
  EXPECT_EQ((*liste.deger)[1]["durum"], "reddedildi");
  EXPECT_EQ((*liste.deger)[1]["hata"], "Çok büyük.");

  // The uploads above have already sent events, so later checks compare with these counts.
  const std::size_t olay = o_.olay_adlari().size();
  const std::size_t veri = o_.kabuk.olay_yukleri("veri").size();
  // Removing an unknown id succeeds and sends `durum` alone, as no table changed.
  EXPECT_EQ(o_.cagir("yukleme_kaldir", {{"id", "yok"}}).deger, json({{"ok", true}}));
  EXPECT_EQ(o_.olay_adlari().size(), olay + 1);
  EXPECT_EQ(o_.olay_adlari().back(), "durum");

  // The row and its local record go together, or neither does.
  o_.vt.sql("CREATE TEMP TRIGGER bozuk BEFORE DELETE ON kayit BEGIN SELECT RAISE(ABORT, 'deneme'); END;");
  EXPECT_EQ(o_.hata_metni("yukleme_kaldir", {{"id", evrak}}), "deneme");
  // The delete of the local record failed, so the queue row must be back as well: still 2.
  EXPECT_EQ(satir_sayisi(), 2);
  o_.vt.sql("DROP TRIGGER bozuk");
  EXPECT_EQ(o_.cagir("yukleme_kaldir", {{"id", evrak}}).deger, json({{"ok", true}}));
  EXPECT_FALSE(o_.vt.gorunum("member_documents", hedef));
  EXPECT_EQ(o_.kabuk.olay_yukleri("veri").size(), veri + 1);
  EXPECT_EQ(o_.kabuk.olay_yukleri("veri").back(), json({{"tablolar", {"member_documents"}}}));
  // A refused upload can be removed just like a waiting one.
  EXPECT_EQ(o_.cagir("yukleme_kaldir", {{"id", foto}}).deger, json({{"ok", true}}));
  EXPECT_EQ(satir_sayisi(), 0);
}

}  // namespace
}  // namespace dokvara::dosya
