/*
 * Drives the `dosya_al` command through the dispatcher against the fixture's queue, cache database
 * and fake marina server, then tests the text helpers directly. Tests seed a source, call the
 * command, and check both the answer and its traces: the requests the server recorded and the rows
 * of the `dosya` table. Stopping the server partway is how a test proves that an answer came from
 * local data. Helpers for success and failure keep the two kinds of expectation apart.
 */
#include "dosya/dosya_getir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "dosya/dosya_test_ortak.h"
#include "lib/dosya_onbellegi.h"

namespace dokvara::dosya {
namespace {

using deneme::DosyaOrtami;
using nlohmann::json;
using test::SahteYanit;

// All four have the UUID form, so they pass the format check. EVRAK also serves as a custodian
// file's uuid, since the kind prefix keeps the keys apart.
constexpr const char* EVRAK = "11111111-1111-4111-8111-111111111111";
constexpr const char* UYE = "22222222-2222-4222-8222-222222222222";
constexpr const char* TEKNE = "33333333-3333-4333-8333-333333333333";
constexpr const char* TEKNE2 = "44444444-4444-4444-8444-444444444444";

class DosyaGetir : public ::testing::Test {
 protected:
  json al(const std::string& tur, const std::string& uuid, std::optional<std::string> yol = std::nullopt) {
    json a = {{"tur", tur}, {"uuid", uuid}};
    // A missing `yol` is left out of the arguments, which differs from sending an empty one.
    if (yol) a["yol"] = *yol;
    auto c = o_.cagir("dosya_al", a);
    EXPECT_TRUE(c.deger) << c.hata.value_or("");
    // A failed call yields a null value, so the caller's comparison fails without reading an empty
    // optional.
    return c.deger.value_or(json());
  }
  std::string al_hata(const std::string& tur, const std::string& uuid, std::optional<std::string> yol = std::nullopt) {
    json a = {{"tur", tur}, {"uuid", uuid}};
    if (yol) a["yol"] = *yol;
    return o_.hata_metni("dosya_al", a);
  }
  std::size_t istek_sayisi() { return o_.marina->istekler().size(); }

  DosyaOrtami o_;
};

// Each case fails at the first check it reaches; no request is made.
TEST_F(DosyaGetir, DenetimSirasi) {
  // The rows pin the order of the checks. A boat with a short uuid and no photo answers
  // GECERSIZ_KAYIT, so the uuid is checked before the photo; "resim" with "x" shows it is checked
  // before the kind as well.
  struct Durum {
    const char* tur;
    const char* uuid;
    std::optional<std::string> yol;
    const char* beklenen;
  } durumlar[] = {
      {"yukleme", "kuyrukta-olmayan", std::nullopt, DOSYA_BULUNAMADI},
      {"yukleme", EVRAK, std::nullopt, DOSYA_BULUNAMADI},
      {"tekne", TEKNE, std::nullopt, FOTOGRAF_BELIRTILMEDI},
      {"tekne", TEKNE, "", FOTOGRAF_BELIRTILMEDI},
      {"tekne", "33333333-3333", std::nullopt, GECERSIZ_KAYIT},
      {"evrak", "11111111-1111-4111-8111-11111111111g", std::nullopt, GECERSIZ_KAYIT},
      {"resim", "x", std::nullopt, GECERSIZ_KAYIT},
      {"resim", EVRAK, std::nullopt, GECERSIZ_DOSYA_TURU},
  };
  for (const auto& d : durumlar) EXPECT_EQ(al_hata(d.tur, d.uuid, d.yol), d.beklenen) << d.tur << " " << d.uuid;
  EXPECT_EQ(istek_sayisi(), 0u);

  // Closing the session makes even a well-formed request answer the lock text.
  o_.vt.u.acik = false;
  EXPECT_EQ(al_hata("evrak", EVRAK), OTURUM_KILITLI);
}

TEST_F(DosyaGetir, KuyruktakiEvrakCevrimdisiVeEnYenisiyleGelir) {
  // Both rows carry the same fixed time from kuyruk_satiri, so the time column alone cannot decide
  // which is newer.
  o_.kuyruk_satiri("y1", "evrak", EVRAK, "eski");
  o_.kuyruk_satiri("y2", "evrak", EVRAK, "yeni", "image/png");
  o_.kuyruk_satiri("y3", "tekne_foto", EVRAK, "foto", "image/jpeg");  // another kind, same target
  // With the server stopped and nothing cached, only the queue can answer.
  o_.marina->durdur();
  EXPECT_EQ(al("evrak", EVRAK), json({{"b64", DosyaOrtami::b64("yeni")}, {"boyut", 4}, {"mime", "image/png"}}));
  // Asked by its row id, the older upload is still reachable although the newer one hides it under
  // "evrak".
  EXPECT_EQ(al("yukleme", "y1")["b64"], DosyaOrtami::b64("eski"));
}

TEST_F(DosyaGetir, IndirilenOnbellegeGirerVeIkinciOkumaSunucuyaGitmez) {
  o_.marina->dosya_koy(std::string("evrak:") + EVRAK, "application/pdf; charset=binary", "%PDF-1.4");
  EXPECT_EQ(al("evrak", EVRAK), json({{"b64", DosyaOrtami::b64("%PDF-1.4")}, {"boyut", 8}, {"mime", "application/pdf"}}));
  auto istek = o_.marina->istekler().at(0);
  EXPECT_EQ(istek.yol, std::string("/api/sync/dosya/evrak/") + EVRAK);
  EXPECT_EQ(istek.baslik("Authorization"), "Bearer " + o_.cihaz.anahtar);
  EXPECT_EQ(o_.vt.sayi("SELECT count(*) FROM dosya WHERE anahtar = 'evrak:" + std::string(EVRAK) + "'"), 1);

  // An old time makes the refresh on a cache hit visible below.
  o_.vt.sql("UPDATE dosya SET zaman = '2000-01-01T00:00:00+03:00'");
  o_.marina->durdur();
  EXPECT_EQ(al("evrak", EVRAK)["b64"], DosyaOrtami::b64("%PDF-1.4"));
  EXPECT_EQ(istek_sayisi(), 1u);
  // The times are compared as text, which works because they begin with a four-digit year.
  EXPECT_GT(o_.vt.metin("SELECT zaman FROM dosya").value(), "2001");
}

TEST_F(DosyaGetir, AnahtarlarVeSunucuYollari) {
  // The path holds a slash, a space, a non-ASCII letter and a plus, so the query check below
  // covers kept and escaped characters alike.
  o_.marina->dosya_koy("tekne:tekneler/7/kapak ğ+1.jpg", "image/jpeg", "JPEG");
  o_.marina->dosya_koy(std::string("uye:") + UYE, "image/png", "PNG");
  o_.marina->dosya_koy(std::string("yediemin:") + EVRAK, "application/pdf", "TUTANAK");
  EXPECT_EQ(al("tekne", TEKNE, "tekneler/7/kapak ğ+1.jpg")["b64"], DosyaOrtami::b64("JPEG"));
  EXPECT_EQ(o_.marina->istekler().back().sorgu, "yol=tekneler/7/kapak%20%C4%9F%2B1.jpg");
  // Another boat with the same photo path shares the entry: no second request.
  EXPECT_EQ(al("tekne", TEKNE2, "tekneler/7/kapak ğ+1.jpg")["b64"], DosyaOrtami::b64("JPEG"));
  EXPECT_EQ(istek_sayisi(), 1u);

  // Two photo paths of one member are two entries; the path is not sent.
  EXPECT_EQ(al("uye", UYE, "a.png")["b64"], DosyaOrtami::b64("PNG"));
  EXPECT_EQ(al("uye", UYE, "b.png")["b64"], DosyaOrtami::b64("PNG"));
  EXPECT_EQ(o_.marina->istekler().back().yol, std::string("/api/sync/dosya/uye/") + UYE);
  EXPECT_EQ(o_.marina->istekler().back().sorgu, "");
  EXPECT_EQ(al("yediemin", EVRAK)["mime"], "application/pdf");
  EXPECT_EQ(o_.marina->istekler().back().yol, std::string("/api/sync/yediemin/dosya/") + EVRAK);

  // One boat photo, two member photos and one custodian file; the second boat added no row.
  EXPECT_EQ(o_.vt.sayi("SELECT count(*) FROM dosya"), 4);
  EXPECT_EQ(o_.vt.sayi("SELECT count(*) FROM dosya WHERE anahtar IN ('tekne:tekneler/7/kapak ğ+1.jpg', "
                       "'uye:" + std::string(UYE) + ":a.png', 'uye:" + UYE + ":b.png', 'yediemin:" + EVRAK + "')"),
            4);
}

TEST_F(DosyaGetir, SunucununCevaplari) {
  // A connection closed without a byte is tried once more by libcurl, so that
  // case comes last with its script queued twice.
  struct Durum {
    SahteYanit yanit;
    std::string beklenen;
    // How many requests in a row get this answer.
    int adet = 1;
  } durumlar[] = {
      {SahteYanit::ham(204, ""), "Dosya alınamadı (sunucu 204)."},
      {SahteYanit::json_ile(401, {{"kod", "cihaz_iptal"}}), ERISIM_YOK},
      {SahteYanit::json_ile(403, {{"hata", "Modül kapalı."}}), ERISIM_KAPALI},
      {SahteYanit::json_ile(404, json::object()), SUNUCUDA_YOK},
      {SahteYanit::json_ile(500, json::object()), "Dosya alınamadı (sunucu 500)."},
      {SahteYanit::ham(302, ""), "Dosya alınamadı (sunucu 302)."},
      {SahteYanit::cevabi_kaybet(), INDIRILIRKEN_KESILDI},
      // Past the largest file anyone may upload: announced (and never
      // reserved), or only growing.
      {SahteYanit::yalanci_uzunluk(200, "%PDF", 1ull << 40), DOSYA_COK_BUYUK},
      {SahteYanit::dolgulu(200, INDIRME_EN_BUYUK + 1), DOSYA_COK_BUYUK},
      {SahteYanit::bos_kapat(), HENUZ_INDIRILMEMIS, 2},
  };
  // A good file stands behind the scripted answers, so a request that missed its script would
  // succeed and fail the test.
  o_.marina->dosya_koy(std::string("evrak:") + EVRAK, "application/pdf", std::string(5000, 'p'));
  for (auto& d : durumlar) {
    o_.marina->yanit_sirala("/api/sync/dosya/evrak/*", d.yanit, d.adet);
    EXPECT_EQ(al_hata("evrak", EVRAK), d.beklenen);
  }
  // None of the failures may leave a row, or a later read would take it for the file.
  EXPECT_EQ(o_.vt.sayi("SELECT count(*) FROM dosya"), 0);
  // A 401 is never a withdrawal here: nothing is wiped.
  EXPECT_TRUE(o_.ayar_oku("anahtar"));

  o_.marina->durdur();
  EXPECT_EQ(al_hata("evrak", EVRAK), HENUZ_INDIRILMEMIS);
}

// A file larger than one answer crosses in pieces of DOSYA_PARCASI bytes,
// asked for by where each starts; put together they are the file.
TEST_F(DosyaGetir, BuyukDosyaParcaParcaGelir) {
  // Two full pieces and 5 bytes: 25,165,829 bytes in all.
  std::string dosya(2 * DOSYA_PARCASI + 5, '\0');
  for (std::size_t i = 0; i < dosya.size(); ++i) dosya[i] = static_cast<char>((i * 7919) >> 5);
  // Written straight into the cache because the file is larger than INDIRME_EN_BUYUK, so a
  // download would refuse it.
  o_.vt.ile([&](vt::Baglanti& b) {
    dosya_onbellege_yaz(b, std::string("yediemin:") + EVRAK, "application/pdf",
                        std::span(reinterpret_cast<const uint8_t*>(dosya.data()), dosya.size()));
  });
  const int64_t p = static_cast<int64_t>(DOSYA_PARCASI), n = static_cast<int64_t>(dosya.size());
  o_.marina->dosya_koy(std::string("yediemin:") + TEKNE2, "application/pdf", std::string(DOSYA_PARCASI + 2, 's'));
  // Asked for while the server still runs and checked near the end. Its first request is already a
  // later piece, so the whole file has to be downloaded to answer it.
  const auto sunucudan_parca = o_.cagir("dosya_al", {{"tur", "yediemin"}, {"uuid", TEKNE2}, {"bas", p}});
  o_.marina->durdur();
  auto parca = [&](std::optional<int64_t> bas) {
    json a = {{"tur", "yediemin"}, {"uuid", EVRAK}};
    if (bas) a["bas"] = *bas;
    return o_.cagir("dosya_al", a);
  };
  struct Durum {
    std::optional<int64_t> bas;
    // The expected range of the file. A start at the very end gives 0 bytes, and one 3 bytes into
    // the 5-byte tail gives 2.
    std::size_t ilk, uzunluk;
  } durumlar[] = {{std::nullopt, 0, DOSYA_PARCASI}, {0, 0, DOSYA_PARCASI}, {p, DOSYA_PARCASI, DOSYA_PARCASI},
                  {2 * p, 2 * DOSYA_PARCASI, 5}, {n, dosya.size(), 0}, {2 * p + 3, 2 * DOSYA_PARCASI + 3, 2}};
  for (const auto& d : durumlar) {
    auto c = parca(d.bas);
    ASSERT_TRUE(c.deger) << c.hata.value_or("");
    // Compared whole, printed short: a piece is megabytes of text.
    EXPECT_TRUE(*c.deger == json({{"b64", DosyaOrtami::b64(std::string_view(dosya).substr(d.ilk, d.uzunluk))},
                                  {"boyut", dosya.size()},
                                  {"mime", "application/pdf"}}))
        << "bas " << d.bas.value_or(-99) << ": " << c.deger->value("b64", "").size() << " Base64 characters";
  }
  // The end itself was accepted above, so n + 1 is the first start past the file that is refused.
  for (int64_t bas : {n + 1, int64_t{-1}}) EXPECT_EQ(parca(bas).hata, PARCA_YOK) << bas;

  // Only the first piece marks the file as used (the mark rewrites the row).
  o_.vt.sql("UPDATE dosya SET zaman = '2000-01-01T00:00:00+03:00'");
  const std::string zaman = "SELECT zaman FROM dosya WHERE anahtar = 'yediemin:" + std::string(EVRAK) + "'";
  // A later piece must leave the old time alone; the request without `bas` then renews it.
  ASSERT_TRUE(parca(p).deger);
  EXPECT_EQ(o_.vt.metin(zaman).value(), "2000-01-01T00:00:00+03:00");
  ASSERT_TRUE(parca(std::nullopt).deger);
  EXPECT_GT(o_.vt.metin(zaman).value(), "2001");

  // A later piece comes from where the first did: the queue before the
  // cache, and the server when the file is in neither (then kept).
  const std::string kuyruktaki(DOSYA_PARCASI + 3, 'k');
  // The queue and the cache hold different files for one uuid. The 9-byte cached one has no byte
  // at p, so the answer "kkk" with the PDF type can only come from the queue.
  o_.kuyruk_satiri("y9", "evrak", UYE, kuyruktaki);
  o_.vt.ile([&](vt::Baglanti& b) {
    dosya_onbellege_yaz(b, std::string("evrak:") + UYE, "image/png", std::vector<uint8_t>(9));
  });
  auto c = o_.cagir("dosya_al", {{"tur", "evrak"}, {"uuid", UYE}, {"bas", p}});
  EXPECT_EQ(c.deger, json({{"b64", DosyaOrtami::b64("kkk")}, {"boyut", DOSYA_PARCASI + 3}, {"mime", "application/pdf"}}));
  EXPECT_EQ(sunucudan_parca.deger,
            json({{"b64", DosyaOrtami::b64("ss")}, {"boyut", DOSYA_PARCASI + 2}, {"mime", "application/pdf"}}));
  // The download made for a later piece was stored under its usual key.
  EXPECT_EQ(o_.vt.sayi("SELECT count(*) FROM dosya WHERE anahtar = 'yediemin:" + std::string(TEKNE2) + "'"), 1);

  // A file of one piece or less is one answer, as ever.
  o_.kuyruk_satiri("y1", "evrak", EVRAK, "%PDF");
  EXPECT_EQ(al("yukleme", "y1"), json({{"b64", DosyaOrtami::b64("%PDF")}, {"boyut", 4}, {"mime", "application/pdf"}}));
}

TEST(DosyaYardimcilari, MimeVeYuzdeKodlama) {
  EXPECT_EQ(mime_turu("application/pdf; charset=binary"), "application/pdf");
  // Blanks and tabs go from both ends, while the letter case stays.
  EXPECT_EQ(mime_turu(" \timage/PNG \t"), "image/PNG");
  EXPECT_EQ(mime_turu("image/jpeg\x01"), "");
  EXPECT_EQ(mime_turu("resim/ğ"), "");
  EXPECT_EQ(mime_turu(std::nullopt), "");
  EXPECT_EQ(yuzde_kodla("aZ09-._~/ %?&=ı"), "aZ09-._~/%20%25%3F%26%3D%C4%B1");
  EXPECT_TRUE(uuid_bicimi_mi("ABCDEF01-2345-6789-abcd-ef0123456789"));
  EXPECT_TRUE(uuid_bicimi_mi("------------------------------------"));
  // One character short at 35; the next has the full 36 but ends in a letter that is not
  // hexadecimal.
  EXPECT_FALSE(uuid_bicimi_mi("ABCDEF01-2345-6789-abcd-ef012345678"));
  EXPECT_FALSE(uuid_bicimi_mi("ABCDEF01-2345-6789-abcd-ef012345678z"));
}

}  // namespace
}  // namespace dokvara::dosya
