/*
 * Runs the upload stage against a fake marina server and a real local store, then compares what
 * the server received with what the queue, file cache, journal and `degisen` hold afterwards.
 * Tests put rows straight into the queue, script the server's replies where the ordinary one will
 * not do, and call either the stage alone or the whole sync cycle. Scripted replies are used up in
 * the order they were queued, so the order of rows and scripts matters. `degisen_` is kept across
 * calls within one test and is not cleared between them.
 */
#include "senk/yukleme_gonderimi.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "senk/esitleme.h"
#include "senk/senk_test_ortak.h"

namespace dokvara::senk {
namespace {

using deneme::SenkOrtami;
using nlohmann::json;
using test::SahteYanit;
using ::testing::Contains;
using ::testing::ElementsAre;

// An enrolled computer with one member and one boat that the server knows.
class YuklemeGonderimi : public ::testing::Test {
 protected:
  // Both sides must agree on the uuid and the id: the server creates the records, and the local
  // store then gets the same ones with their server ids. Without the local half each upload would
  // be passed over.
  YuklemeGonderimi() {
    uye_ = o_.marina->kayit_ekle("members", {{"first_name", "Ayşe"}, {"last_name", "Demir"}});
    tekne_ = o_.marina->kayit_ekle("boats", {{"name", "Mavi"}, {"member_id", uye_["id"]}, {"photos", json::array()}});
    o_.vt.sunucu_kaydi("members", uye_uuid(), uye_["id"].get<int64_t>(), uye_.dump());
    o_.vt.sunucu_kaydi("boats", tekne_uuid(), tekne_["id"].get<int64_t>(), tekne_.dump());
  }
  std::string uye_uuid() const { return uye_["uuid"].get<std::string>(); }
  std::string tekne_uuid() const { return tekne_["uuid"].get<std::string>(); }

  // A queue row and, for a document, its local record.
  void satir(const std::string& id, const std::string& tur, const std::string& hedef, std::optional<json> alanlar,
             const std::string& icerik = "%PDF-1.4", const std::string& mime = "application/pdf") {
    o_.vt.ile([&](vt::Baglanti& b) {
      auto d = b.hazirla(
          "INSERT INTO yukleme (id, tur, hedef, alanlar, ad, mime, veri, boyut, zaman, ozet, durum) "
          "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, '2026-01-01T00:00:00+03:00', ?9, 'bekliyor')");
      std::vector<uint8_t> v(icerik.begin(), icerik.end());
      // Stays empty for a photo, which has no fields, so the column is bound as NULL.
      std::optional<std::string> a;
      if (alanlar) a = alanlar->dump();
      ASSERT_TRUE(d && d->bagla(1, id) && d->bagla(2, tur) && d->bagla(3, hedef) && d->bagla(4, a) &&
                  d->bagla(5, "dosya " + id + ".pdf") && d->bagla(6, mime) && d->bagla_blob(7, v) &&
                  d->bagla(8, static_cast<int64_t>(v.size())) && d->bagla(9, "Evrak · " + id) && d->calistir());
    });
    // A document also has a local record without a server id, whose `_yukleme` names the queue
    // row. A refusal must remove it and a pull must replace it.
    if (tur == "evrak")
      o_.vt.ekle_kayit("member_documents", hedef, std::nullopt, std::nullopt,
                       json({{"uuid", hedef}, {"_yukleme", id}}).dump());
  }
  // Gives the fields of a document that is ready to go; `ek` then overrides single keys, so a test
  // states only what differs.
  json evrak_alanlari(json ek = json::object()) {
    json a = {{"uye", uye_uuid()}, {"tekne", nullptr}, {"kategori", "ruhsat"}, {"baslik", "Ruhsat"},
              {"gecerlilik_bitis", nullptr}, {"notlar", nullptr}, {"uyeye_gorunur", true}};
    for (auto& [k, v] : ek.items()) a[k] = v;
    return a;
  }
  // Runs the upload stage alone, with no push before it and no pull after it.
  SenkSonuc<void> gonder() {
    auto s = o_.baglam();
    return yuklemeleri_gonder(s, degisen_);
  }
  // Counts waiting rows only; a refused row stays in the table but not in this number.
  int64_t kuyruk() { return o_.vt.sayi("SELECT count(*) FROM yukleme WHERE durum = 'bekliyor'"); }
  // Writes a text part as name=content and a file part as name=file name, so one list checks both
  // the order and the values.
  std::vector<std::string> parca_adlari(const test::GelenIstek& i) {
    std::vector<std::string> adlar;
    for (const auto& p : i.parcalar) adlar.push_back(p.ad + "=" + (p.dosya_adi.empty() ? p.icerik : p.dosya_adi));
    return adlar;
  }

  SenkOrtami o_;
  json uye_, tekne_;
  std::set<std::string> degisen_;
};

TEST_F(YuklemeGonderimi, EvrakParcalariSirasiylaGiderKabuldeOnbellegeGecer) {
  const std::string hedef = "aaaaaaaa-0000-4000-8000-000000000001";
  // Each value tries one rule: a blank title is left out, " Not " is trimmed to "Not", and the
  // number 1 is not a JSON true, so visibility goes as "0". `tekne` is null by default and is left
  // out as well.
  satir("y1", "evrak", hedef,
        evrak_alanlari({{"baslik", "   "}, {"uyeye_gorunur", 1}, {"notlar", " Not "}, {"gecerlilik_bitis", "2027-01-31"}}));
  ASSERT_TRUE(gonder());

  auto istekler = o_.marina->istekler("/api/sync/dosya/evrak");
  ASSERT_EQ(istekler.size(), 1u);
  const auto& i = istekler[0];
  EXPECT_THAT(parca_adlari(i), ElementsAre("uuid=" + hedef, "uye=" + uye_uuid(), "kategori=ruhsat",
                                           "gecerlilik_bitis=2027-01-31", "notlar=Not", "uyeye_gorunur=0",
                                           "dosya=dosya y1.pdf"));
  EXPECT_EQ(i.parcalar.back().icerik_turu, "application/pdf");
  EXPECT_EQ(i.parcalar.back().icerik, "%PDF-1.4");
  EXPECT_EQ(i.baslik("Authorization"), "Bearer " + o_.cihaz.anahtar);
  EXPECT_EQ(i.baslik("Accept"), "application/json");
  // The empty value set in gonder removes the header altogether; it is not sent as an empty one.
  EXPECT_FALSE(i.baslik_var("Expect"));

  EXPECT_EQ(kuyruk(), 0);
  EXPECT_EQ(o_.vt.sayi("SELECT count(*) FROM dosya WHERE anahtar = 'evrak:" + hedef + "' AND mime = 'application/pdf'"), 1);
  EXPECT_TRUE(o_.vt.gorunum("member_documents", hedef));  // stays until the pull replaces it
  EXPECT_THAT(o_.gunluk(), ElementsAre("Gönderildi|Evrak · y1"));
  EXPECT_THAT(degisen_, ElementsAre("member_documents"));
  EXPECT_TRUE(o_.marina->dosya("evrak:" + hedef));
}

TEST_F(YuklemeGonderimi, TekneFotografiYolunaGoreOnbellegeGirer) {
  satir("f1", "tekne_foto", tekne_uuid(), std::nullopt, "JPEG", "image/jpeg");
  satir("f2", "tekne_foto", tekne_uuid(), std::nullopt, "JPEG2", "image/jpeg");
  // The first photo gets the server's ordinary reply, which names a path; the second gets a 201
  // without `yol`.
  o_.marina->yanit_sirala("/api/sync/dosya/tekne/*", SahteYanit::olagan());
  o_.marina->yanit_sirala("/api/sync/dosya/tekne/*", SahteYanit::json_ile(201, {{"ok", true}}));
  ASSERT_TRUE(gonder());
  auto istekler = o_.marina->istekler("/api/sync/dosya/tekne/" + tekne_uuid());
  ASSERT_EQ(istekler.size(), 2u);
  EXPECT_THAT(parca_adlari(istekler[0]), ElementsAre("islem=f1", "foto=dosya f1.pdf"));
  // Both rows go: a missing path costs only the cache entry, not the acceptance.
  EXPECT_EQ(kuyruk(), 0);
  // The first reply named its path; the second had none and is not cached.
  EXPECT_EQ(o_.vt.sayi("SELECT count(*) FROM dosya"), 1);
  EXPECT_EQ(o_.vt.sayi("SELECT count(*) FROM dosya WHERE anahtar LIKE 'tekne:tekneler/%'"), 1);
  EXPECT_THAT(degisen_, ElementsAre("boats"));
}

TEST_F(YuklemeGonderimi, SunucusuzKayitlarBekler) {
  const std::string yerel_uye = "bbbbbbbb-0000-4000-8000-000000000001";
  const std::string yerel_tekne = "bbbbbbbb-0000-4000-8000-000000000002";
  o_.vt.ekle_kayit("members", yerel_uye, std::nullopt, std::nullopt, "{}");
  o_.vt.ekle_kayit("boats", yerel_tekne, std::nullopt, std::nullopt, "{}");
  // Four ways to be not ready: a member without a server id, a known member with a boat that has
  // none, no member at all, and a photo of a boat without a server id.
  satir("y1", "evrak", "aaaaaaaa-0000-4000-8000-000000000001", evrak_alanlari({{"uye", yerel_uye}}));
  satir("y2", "evrak", "aaaaaaaa-0000-4000-8000-000000000002", evrak_alanlari({{"tekne", yerel_tekne}}));
  satir("y3", "evrak", "aaaaaaaa-0000-4000-8000-000000000003", evrak_alanlari({{"uye", nullptr}}));
  satir("f1", "tekne_foto", yerel_tekne, std::nullopt, "x", "image/png");
  ASSERT_TRUE(gonder());
  // Passing a row over is silent: no request, no journal line, no changed table, and the call
  // still succeeds.
  EXPECT_TRUE(o_.marina->istekler().empty());
  EXPECT_EQ(kuyruk(), 4);
  EXPECT_TRUE(degisen_.empty());
  EXPECT_TRUE(o_.gunluk().empty());
}

TEST_F(YuklemeGonderimi, ReddedilenSatirIsaretlenirYerelKaydiSilinir) {
  // In the first case `dosya` sorts before `uye`, so its first text wins although it was written
  // second. In the second case `a` is empty and `b` starts with a number, so `hata` is used. The
  // last two have no usable text and fall back to the status; that 401 lacks the withdrawal code,
  // so it is an ordinary refusal.
  struct Durum {
    SahteYanit yanit;
    std::string metin;
  } durumlar[] = {
      {SahteYanit::json_ile(422, {{"message", "x"}, {"errors", {{"uye", {"Üye yok."}}, {"dosya", {"Çok büyük.", "İkinci."}}}}}),
       "Çok büyük."},
      {SahteYanit::json_ile(422, {{"errors", {{"a", json::array()}, {"b", {3, "x"}}}}, {"hata", "Olmadı."}}), "Olmadı."},
      {SahteYanit::ham(413, ""), "Sunucu dosyayı kabul etmedi (413)."},
      {SahteYanit::json_ile(401, {{"kod", "baska"}}), "Sunucu dosyayı kabul etmedi (401)."},
  };
  int n = 0;
  for (auto& d : durumlar) {
    const std::string id = "y" + std::to_string(++n);
    const std::string hedef = "aaaaaaaa-0000-4000-8000-00000000000" + std::to_string(n);
    satir(id, "evrak", hedef, evrak_alanlari());
    o_.marina->yanit_sirala("/api/sync/dosya/evrak", d.yanit);
    ASSERT_TRUE(gonder());
    // The refused row is kept with its reason, unlike an accepted one, which is deleted.
    EXPECT_EQ(o_.vt.metin("SELECT durum || '|' || hata FROM yukleme WHERE id = '" + id + "'"), "reddedildi|" + d.metin);
    EXPECT_FALSE(o_.vt.gorunum("member_documents", hedef));
    EXPECT_EQ(o_.gunluk().back(), "Reddedildi|Evrak · " + id + " · " + d.metin);
  }
  // Four refusals give one name, since `degisen` is a set.
  EXPECT_THAT(degisen_, ElementsAre("member_documents"));
  // Refused rows are not sent again.
  o_.marina->istekleri_temizle();
  ASSERT_TRUE(gonder());
  EXPECT_TRUE(o_.marina->istekler().empty());
}

TEST_F(YuklemeGonderimi, SunucuSorunuDongunuDurdururSatirlarBekler) {
  for (int i = 1; i <= 3; ++i)
    satir("f" + std::to_string(i), "tekne_foto", tekne_uuid(), std::nullopt, "x", "image/png");
  // f1 is accepted and f2 meets the 503, so f3 is never sent in this cycle. That leaves 2 waiting
  // rows.
  o_.marina->yanit_sirala("/api/sync/dosya/tekne/*", SahteYanit::olagan());
  o_.marina->yanit_sirala("/api/sync/dosya/tekne/*", SahteYanit::json_ile(503, {{"hata", "Bakım"}}));
  std::set<std::string> degisen;
  auto s = o_.baglam();
  auto sonuc = esitle_calis(s, false, degisen);
  ASSERT_FALSE(sonuc);
  // The text is built from the status; the server's own "Bakım" is not used here, as it would be
  // for a refusal.
  EXPECT_EQ(sonuc.error().metin, "Dosya gönderilemedi (sunucu 503). Bağlantı düzelince tekrar denenecek.");
  EXPECT_EQ(o_.vt.sayi("SELECT count(*) FROM yukleme WHERE id = 'f1'"), 0);
  EXPECT_EQ(kuyruk(), 2);
  // f1 was committed before the failure, so its table is reported even though the cycle failed.
  EXPECT_THAT(degisen, Contains("boats"));
  // No pull request went out: the failed upload ended the cycle before that stage.
  for (const auto& y : o_.istek_yollari()) EXPECT_FALSE(y.starts_with("degisiklikler")) << y;

  // libcurl sends a request whose reused connection closed without a byte
  // once more, so that script is queued twice (and comes last).
  struct Durum {
    SahteYanit yanit;
    SenkHataTuru tur;
    int adet;
  } durumlar[] = {{SahteYanit::json_ile(429, json::object()), SenkHataTuru::Red, 1},
                  {SahteYanit::json_ile(401, {{"kod", "cihaz_iptal"}}), SenkHataTuru::Iptal, 1},
                  {SahteYanit::bos_kapat(), SenkHataTuru::BaglantiYok, 2}};
  for (auto& [yanit, tur, adet] : durumlar) {
    o_.marina->yanit_sirala("/api/sync/dosya/tekne/*", yanit, adet);
    // Each run stops at its first row, f2, so both rows are still waiting after all three kinds of
    // failure.
    auto r = gonder();
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().tur, tur);
    EXPECT_EQ(kuyruk(), 2);
  }
}

// An answer lost on the way: the server stored the upload but the client
// heard nothing, so the row stays and goes again; the server knows it by its
// uuid (document) or upload id (photo) and stores it once.
TEST_F(YuklemeGonderimi, CevabiKaybolanYuklemeTekrarGiderBirKezSaklanir) {
  const std::string hedef = "aaaaaaaa-0000-4000-8000-000000000001";
  satir("y1", "evrak", hedef, evrak_alanlari());
  satir("f1", "tekne_foto", tekne_uuid(), std::nullopt, "x", "image/png");
  // The first request to each path is stored and its answer lost.
  auto gorulen = std::make_shared<std::set<std::string>>();
  // insert reports whether the path is new. The first POST to each upload path is processed and
  // then closed without an answer; a repeat gets nullopt and so the ordinary handling.
  o_.marina->yanit_kurali_koy([gorulen](const test::GelenIstek& g) -> std::optional<SahteYanit> {
    if (g.yontem != "POST" || !g.yol.starts_with("/api/sync/dosya/") || !gorulen->insert(g.yol).second)
      return std::nullopt;
    return SahteYanit::isleyip_kapat();
  });
  int deneme = 0;
  // The number of runs is not fixed, because libcurl may itself resend on a reused connection, so
  // a run may end in success or in BaglantiYok. The limit of 5 keeps a row that never goes from
  // looping forever.
  for (; deneme < 5 && kuyruk() > 0; ++deneme) {
    auto r = gonder();
    if (!r) {
      EXPECT_EQ(r.error().tur, SenkHataTuru::BaglantiYok);
    }
  }
  EXPECT_EQ(kuyruk(), 0);
  // At least two requests per path prove that the upload really was repeated; the counts below
  // prove that it was stored once.
  EXPECT_GE(o_.marina->istekler("/api/sync/dosya/evrak").size(), 2u);
  EXPECT_GE(o_.marina->istekler("/api/sync/dosya/tekne/" + tekne_uuid()).size(), 2u);
  o_.marina->veri([&](test::MarinaVerisi& v) {
    EXPECT_EQ(v.bul("boats", tekne_uuid())->at("photos").size(), 1u);
    int belgeler = 0;
    for (const auto& k : v.kayitlar("member_documents")) belgeler += k.value("uuid", "") == hedef;
    EXPECT_EQ(belgeler, 1);
  });
}

// A status followed by a body cut short still tells that the server took
// the file: the row goes, and a photo whose path was lost is not cached.
TEST_F(YuklemeGonderimi, GovdesiKesilenKabulSayilir) {
  satir("f1", "tekne_foto", tekne_uuid(), std::nullopt, "x", "image/png");
  // The cut body cannot be parsed and is treated as JSON null, so only the 2xx status decides and
  // no `yol` is found.
  o_.marina->yanit_sirala("/api/sync/dosya/tekne/*", SahteYanit::cevabi_kaybet());
  ASSERT_TRUE(gonder());
  EXPECT_EQ(kuyruk(), 0);
  EXPECT_EQ(o_.vt.sayi("SELECT count(*) FROM dosya"), 0);
  // The journal says "Evrak" for a photo only because satir writes that summary for all its rows.
  EXPECT_THAT(o_.gunluk(), ElementsAre("Gönderildi|Evrak · f1"));
}

TEST_F(YuklemeGonderimi, BirDongudeEnFazlaElliYukleme) {
  // Ids run from f100 to f159, so their text order is also the order of insertion. The first run
  // takes f100 to f149 and leaves 10, with f150 the first of them.
  for (int i = 0; i < 60; ++i) satir("f" + std::to_string(100 + i), "tekne_foto", tekne_uuid(), std::nullopt, "x", "image/png");
  ASSERT_TRUE(gonder());
  EXPECT_EQ(kuyruk(), 10);
  EXPECT_EQ(o_.vt.sayi("SELECT count(*) FROM yukleme WHERE id = 'f150'"), 1);
  ASSERT_TRUE(gonder());
  EXPECT_EQ(kuyruk(), 0);
}

// A document of a member created on this computer waits for the member's
// server id and goes in the cycle whose push gives it one; that cycle's pull
// brings the server's document with the same uuid.
TEST_F(YuklemeGonderimi, YeniUyeninEvrakiAyniDongudeGider) {
  const std::string yeni = "cccccccc-0000-4000-8000-000000000001";
  const std::string hedef = "aaaaaaaa-0000-4000-8000-000000000009";
  // The member exists only here, with an outbox row that the push will send; until then the
  // document cannot go.
  o_.vt.ekle_kayit("members", yeni, std::nullopt, std::nullopt,
                   json({{"uuid", yeni}, {"first_name", "Can"}, {"last_name", "Er"}}).dump());
  o_.vt.giden("members", yeni, "ekle", json({{"first_name", "Can"}, {"last_name", "Er"}}).dump());
  satir("y1", "evrak", hedef, evrak_alanlari({{"uye", yeni}}));

  std::set<std::string> degisen;
  auto s = o_.baglam();
  // The whole cycle is needed: the upload stage alone would pass y1 over, because only the push
  // before it gives the member a server id.
  auto sonuc = esitle_calis(s, false, degisen);
  ASSERT_TRUE(sonuc) << sonuc.error().metin;
  EXPECT_EQ(kuyruk(), 0);
  json belge = o_.vt.gorunum("member_documents", hedef).value();
  // The two copies share a uuid and are told apart by their fields: `id` comes from the server,
  // `_yukleme` exists only in the local record.
  EXPECT_TRUE(belge.contains("id")) << belge.dump();  // the server's copy
  EXPECT_FALSE(belge.contains("_yukleme"));
  EXPECT_THAT(degisen, Contains("member_documents"));
}

TEST(YuklemeRedMetni, Tablo) {
  // JSON objects are kept in key order, so "a" is read before "z" however they were written.
  EXPECT_EQ(yukleme_red_metni(json({{"errors", {{"z", {"Son"}}, {"a", {"İlk"}}}}}), 422), "İlk");
  // `errors` that is a text and not an object is skipped, and `hata` is used.
  EXPECT_EQ(yukleme_red_metni(json({{"errors", "metin"}, {"hata", "Hata."}}), 400), "Hata.");
  // An array or a null body has no members to search, so the text with the status is given.
  EXPECT_EQ(yukleme_red_metni(json::array(), 400), "Sunucu dosyayı kabul etmedi (400).");
  EXPECT_EQ(yukleme_red_metni(json(), 404), "Sunucu dosyayı kabul etmedi (404).");
}

}  // namespace
}  // namespace dokvara::senk
