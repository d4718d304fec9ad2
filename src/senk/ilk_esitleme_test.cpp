// The first download after a real enrolment against the fake marina server:
// pages with their progress events, the settings, `ilk_tamam` and the
// journal line; failures part-way that keep what arrived and release the
// sync lock; a retry that continues from the stored cursor; and waiting for
// a cycle that holds the lock.
#include "senk/ilk_esitleme.h"

#include "lib/dagitici.h"

#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "lib/ayar.h"
#include "lib/durum.h"
#include "lib/kayit_test_ortak.h"
#include "platform/sahte/sahte_kabuk.h"
#include "senk/etkinlestirme.h"
#include "senk/senk_istek.h"
#include "test/sahte_sunucu/sahte_marina.h"

namespace dokvara::senk {
namespace {

using nlohmann::json;
using platform::sahte_cagri;
using test::SahteMarina;
using test::SahteYanit;

class IlkEsitleme : public ::testing::Test {
 public:
  // `uye` members then `tekne` boats on the server, then an enrolment.
  void kur(int uye, int tekne) {
    marina_->veri([&](test::MarinaVerisi& v) {
      for (int i = 0; i < uye; ++i) v.ekle("members", {{"first_name", "Üye " + std::to_string(i)}});
      for (int i = 0; i < tekne; ++i) v.ekle("boats", {{"name", "Tekne " + std::to_string(i)}});
    });
    HttpAyarlari a = varsayilan_http_ayarlari();
    a.ca_dosyasi = marina_->ca_dosyasi().string();
    a.toplam_sure = std::chrono::seconds(2);  // the late answer waits 4 s
    o_.u.istemci = HttpIstemci::olustur(a).value();
    auto e = etkinlestir(kabuk_, o_.u, marina_->merkez_adresi(), {"4821", "ofis", "Marina2026!", "Ofis"});
    ASSERT_TRUE(e.has_value()) << e.error();
    marina_->istekleri_temizle();
    kabuk_olaylari_ = kabuk_.olaylar().size();
  }

  std::string ayar(const std::string& k) {
    return o_.metin("SELECT v FROM ayar WHERE k = '" + k + "'").value_or("<yok>");
  }
  // The events since the enrolment.
  std::vector<platform::SahteKabuk::Olay> olaylar() {
    auto l = kabuk_.olaylar();
    return {l.begin() + static_cast<std::ptrdiff_t>(kabuk_olaylari_), l.end()};
  }
  std::vector<std::string> sonralar() {
    std::vector<std::string> l;
    for (const auto& i : marina_->istekler("/api/sync/degisiklikler")) l.push_back(i.sorgu);
    return l;
  }
  bool kilit_bos() {
    if (!o_.u.senk_kilidi.try_lock()) return false;
    o_.u.senk_kilidi.unlock();
    return true;
  }

  std::unique_ptr<SahteMarina> marina_ = SahteMarina::baslat();
  deneme::VtOrtami o_;
  platform::SahteKabuk kabuk_;
  std::size_t kabuk_olaylari_ = 0;
};

TEST_F(IlkEsitleme, SayfalarIlerlemeOlaylariAyarlarVeIlkTamam) {
  kur(1200, 900);
  auto tablo = KomutTablosu::olustur({giris_komutlari()}).value();
  auto c = sahte_cagri("ilk_esitleme");
  ASSERT_TRUE(komut_dagitici(tablo, kabuk_, o_.u, c.cagri));
  ASSERT_TRUE(c.kanal->bekle(std::chrono::seconds(30)));
  EXPECT_EQ(c.kanal->deger_json(), json({{"kayit", 2100}})) << c.kanal->hata_metni().value_or("");

  EXPECT_EQ(sonralar(), (std::vector<std::string>{"sonra=0&limit=1000", "sonra=1000&limit=1000",
                                                  "sonra=2000&limit=1000"}));
  const std::string anahtar = ayar("anahtar");
  for (const auto& i : marina_->istekler("/api/sync/degisiklikler"))
    EXPECT_EQ(i.baslik("Authorization"), "Bearer " + anahtar);
  ASSERT_EQ(marina_->istekler("/api/sync/ayarlar").size(), 1u);

  // Three progress events in page order, then one `durum`, nothing else.
  auto l = olaylar();
  ASSERT_EQ(l.size(), 4u);
  const json beklenen[] = {
      {{"imlec", 1000}, {"hedef", 2100}, {"tablolar", {{"members", 1000}}}, {"bitti", false}},
      {{"imlec", 2000}, {"hedef", 2100}, {"tablolar", {{"members", 1200}, {"boats", 800}}}, {"bitti", false}},
      {{"imlec", 2100}, {"hedef", 2100}, {"tablolar", {{"members", 1200}, {"boats", 900}}}, {"bitti", true}},
  };
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(l[i].ad, "ilk-ilerleme");
    EXPECT_EQ(json::parse(l[i].json), beklenen[i]) << i;
  }
  EXPECT_EQ(l[3].ad, "durum");
  const json durum = json::parse(l[3].json);
  EXPECT_EQ(durum["ilk_tamam"], true);
  EXPECT_EQ(durum["esitleniyor"], false);

  EXPECT_TRUE(rfc3339_coz(ayar("ilk_tamam")).has_value()) << ayar("ilk_tamam");
  EXPECT_EQ(ayar("imlec"), "2100");
  EXPECT_NE(ayar("ayar_zamani"), "<yok>");
  EXPECT_EQ(o_.metin("SELECT tur || ':' || metin FROM gunluk ORDER BY id DESC"),
            "Alındı:İlk eşitleme tamamlandı · 2100 kayıt");
  EXPECT_EQ(o_.sayi("SELECT count(*) FROM akis"), 0);  // the first download writes no feed
  EXPECT_FALSE(o_.u.esitleniyor.load());
  EXPECT_TRUE(kilit_bos());
}

TEST_F(IlkEsitleme, BosSunucu) {
  kur(0, 0);
  auto r = ilk_esitleme(kabuk_, o_.u);
  ASSERT_TRUE(r.has_value()) << r.error();
  EXPECT_EQ(*r, 0);
  EXPECT_EQ(o_.metin("SELECT metin FROM gunluk ORDER BY id DESC"), "İlk eşitleme tamamlandı · 0 kayıt");
  auto l = olaylar();
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(json::parse(l[0].json), json({{"imlec", 0}, {"hedef", 0}, {"tablolar", json::object()}, {"bitti", true}}));
  EXPECT_NE(ayar("ilk_tamam"), "<yok>");
}

// A failure on the second page: its text, the first page kept with its
// cursor, no `ilk_tamam`, nothing wiped, the flag down and the lock free,
// `durum` sent; the retry continues from the stored cursor.
TEST_F(IlkEsitleme, IkinciSayfadaHataKalaniKorurTekrarKaldigiYerdenSurer) {
  struct Durum {
    const char* ad;
    SahteYanit yanit;
    std::string beklenen;
  };
  const std::vector<Durum> durumlar = {
      {"no answer in time", SahteYanit::yavas(std::chrono::seconds(4)), BAGLANTI_YOK_METNI},
      {"server error", SahteYanit::ham(500, "<h1>500</h1>"), "Sunucu hatası (500)."},
      {"device removed", SahteYanit::json_ile(401, {{"kod", "cihaz_iptal"}}), IPTAL_METNI},
  };
  kur(1500, 0);
  for (const Durum& d : durumlar) {
    SCOPED_TRACE(d.ad);
    o_.sql("DELETE FROM kayit; UPDATE ayar SET v = '0' WHERE k = 'imlec'");
    marina_->yanit_sirala("/api/sync/degisiklikler", SahteYanit::olagan());
    marina_->yanit_sirala("/api/sync/degisiklikler", d.yanit);
    const std::size_t once = kabuk_.olaylar().size();

    auto r = ilk_esitleme(kabuk_, o_.u);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error(), d.beklenen);
    EXPECT_EQ(ayar("imlec"), "1000");
    EXPECT_EQ(ayar("ilk_tamam"), "<yok>");
    EXPECT_NE(ayar("anahtar"), "<yok>");  // nothing wiped
    EXPECT_EQ(o_.sayi("SELECT count(*) FROM kayit"), 1000);
    EXPECT_FALSE(o_.u.esitleniyor.load());
    EXPECT_TRUE(kilit_bos());
    auto l = kabuk_.olaylar();
    ASSERT_EQ(l.size(), once + 2);  // the first page's progress, then `durum`
    EXPECT_EQ(l.back().ad, "durum");
    EXPECT_EQ(json::parse(l.back().json)["esitleniyor"], false);
  }

  marina_->istekleri_temizle();
  auto r = ilk_esitleme(kabuk_, o_.u);
  ASSERT_TRUE(r.has_value()) << r.error();
  EXPECT_EQ(*r, 1500);
  EXPECT_EQ(sonralar(), std::vector<std::string>{"sonra=1000&limit=1000"});
}

TEST_F(IlkEsitleme, AyarlarAlinamazsaIlkTamamYazilmaz) {
  kur(3, 0);
  marina_->yanit_sirala("/api/sync/ayarlar", SahteYanit::json_ile(503, {{"hata", "Bakımdayız."}}));
  auto r = ilk_esitleme(kabuk_, o_.u);
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error(), "Bakımdayız.");
  EXPECT_EQ(ayar("ilk_tamam"), "<yok>");
  EXPECT_EQ(o_.sayi("SELECT count(*) FROM kayit"), 3);
  EXPECT_TRUE(kilit_bos());
  EXPECT_EQ(olaylar().back().ad, "durum");
}

TEST_F(IlkEsitleme, IlkTamamYazilamazsaVeritabaniMetni) {
  kur(1, 0);
  o_.sql("CREATE TRIGGER t BEFORE INSERT ON ayar WHEN NEW.k = 'ilk_tamam' BEGIN SELECT RAISE(ABORT, 'disk dolu'); END");
  auto r = ilk_esitleme(kabuk_, o_.u);
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error(), "disk dolu");
  EXPECT_EQ(o_.sayi("SELECT count(*) FROM gunluk WHERE metin LIKE 'İlk eşitleme%'"), 0);
  EXPECT_TRUE(kilit_bos());
  EXPECT_EQ(olaylar().back().ad, "durum");
}

// A cycle holding the lock: the download waits and starts only after it.
TEST_F(IlkEsitleme, KilidiTutanTuruBekler) {
  kur(2, 0);
  std::unique_lock<std::mutex> tur(o_.u.senk_kilidi);
  auto sonuc = std::async(std::launch::async, [&] { return ilk_esitleme(kabuk_, o_.u); });
  EXPECT_EQ(sonuc.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
  EXPECT_TRUE(marina_->istekler("/api/sync/degisiklikler").empty());
  EXPECT_FALSE(o_.u.esitleniyor.load());
  tur.unlock();
  auto r = sonuc.get();
  ASSERT_TRUE(r.has_value()) << r.error();
  EXPECT_EQ(*r, 2);
}

}  // namespace
}  // namespace dokvara::senk
