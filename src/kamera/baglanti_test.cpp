// The recorder login and the camera state against the fake marina server
// over HTTPS and the simulated recorder library; the channel list with its
// offline copy.
#include "kamera/baglanti.h"

#include <thread>

#include <gtest/gtest.h>

#include "kamera/kamera_test_ortak.h"
#include "lib/olay.h"
#include "senk/senk_test_ortak.h"
#include "test/sahte_sunucu/kamera_ayarlari.h"

namespace dokvara::kamera::deneme {
namespace {

using test::KameraBicimi;
using test::kamera_ayari;

// Each test gets its own server and state. The helpers change what the server answers, count the
// settings requests it received, and run kamera_baglan as the page would. Counting requests
// separately from library logins lets a test show at which step an attempt stopped.
class Baglanti : public KameraTesti {
 protected:
  void kamera(json ayar) {
    o.marina->ayarla([&](test::SunucuAyarlari& a) { a.kamera = std::move(ayar); });
  }
  size_t kamera_istegi() const { return o.marina->istekler("/api/sync/kamera").size(); }
  Sonuc<json> baglan() { return kamera_baglan(test_kabugu(), o.vt.u); }

  senk::deneme::SenkOrtami o;
};

// Walks the refusals of kayit_cihazi_ayari and then the defaults. Several rows break two
// conditions at once, or look valid at first sight, so the table also pins which text wins.
TEST(KayitCihaziAyari, TanimVeVarsayilanlar) {
  struct Durum {
    const char* ad;
    json yanit;
    std::string hata;  // empty: accepted
  };
  json sabit = kamera_ayari(KameraBicimi::sabit_ip);
  // Cloud mode wins over a missing definition: tanimli is false here, yet the expected text is
  // BULUT and not TANIMSIZ.
  json bulut_tanimsiz = kamera_ayari(KameraBicimi::bulut);
  bulut_tanimsiz["tanimli"] = false;
  // A reply that is defined but names no mode is treated as cloud, so fixed IP has to be stated
  // explicitly.
  json modsuz = sabit;
  modsuz.erase("mod");
  json sabit_tanimsiz = sabit;
  sabit_tanimsiz["tanimli"] = false;
  // An empty host counts as missing, the same as a missing password; both give SABIT_IP_EKSIK.
  json hostsuz = sabit;
  hostsuz["host"] = "";
  const Durum durumlar[] = {
      {"bulut, tanımsız", bulut_tanimsiz, BULUT},
      {"bulut", kamera_ayari(KameraBicimi::bulut), BULUT},
      {"tanımlı, modsuz", modsuz, BULUT},
      {"sabit IP, tanımsız", sabit_tanimsiz, TANIMSIZ},
      {"tanımsız", kamera_ayari(KameraBicimi::tanimsiz), TANIMSIZ},
      {"nesne değil", json::array({1}), TANIMSIZ},
      {"parolasız", kamera_ayari(KameraBicimi::parolasiz), SABIT_IP_EKSIK},
      {"adressiz", hostsuz, SABIT_IP_EKSIK},
      {"tam", sabit, ""},
  };
  for (const Durum& d : durumlar) {
    SCOPED_TRACE(d.ad);
    auto a = kayit_cihazi_ayari(d.yanit);
    if (d.hata.empty()) {
      ASSERT_TRUE(a) << a.error();
    } else {
      ASSERT_FALSE(a);
      EXPECT_EQ(a.error(), d.hata);
    }
  }
  // User name and port are the two settings that may be absent without a refusal: they fall back
  // to admin and 37777.
  json eksik = sabit;
  eksik.erase("kullanici");
  eksik.erase("tcp_port");
  auto a = kayit_cihazi_ayari(eksik);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->kullanici, "admin");
  EXPECT_EQ(a->port, 37777);
}

// The remaining attempts appear only for code 1 and only above zero: code 1 with 3 left prints
// them, code 1 with 0 left and code 9 with 2 left do not. The last error is printed without
// padding, so 0 becomes 0x0.
TEST(GirisHatasi, MetinlerVeYasak) {
  EXPECT_EQ(giris_hatasi_metni({.hata_kodu = 1, .kalan_deneme = 3, .son_hata = 0x8000000a}),
            "Kayıt cihazı parolası hatalı. Web panelindeki kamera ayarlarını kontrol edin; program yeniden "
            "denemeyecek. (Cihaz: 3 deneme hakkı kaldı.) [kod 1 / 0x8000000a]");
  EXPECT_EQ(giris_hatasi_metni({.hata_kodu = 1, .kalan_deneme = 0, .son_hata = 0}),
            "Kayıt cihazı parolası hatalı. Web panelindeki kamera ayarlarını kontrol edin; program yeniden "
            "denemeyecek. [kod 1 / 0x0]");
  EXPECT_EQ(giris_hatasi_metni({.hata_kodu = 9, .kalan_deneme = 2, .son_hata = 0x17}),
            "Kayıt cihazına bağlanılamadı. [kod 9 / 0x17]");
  // Runs past both ends of the barring codes, so a range check such as 1 to 6 would fail at 3 and
  // 4.
  for (int kod = 0; kod <= 11; ++kod)
    EXPECT_EQ(giris_yasaklar(kod), kod == 1 || kod == 2 || kod == 5 || kod == 6) << kod;
}

TEST_F(Baglanti, GirisYapilirVeDurumdanCevaplanir) {
  auto c = baglan();
  ASSERT_TRUE(c) << c.error();
  EXPECT_EQ(*c, json({{"bagli", true}, {"kanal_sayisi", 8}}));
  auto gelen = s.son_giris();
  EXPECT_EQ(gelen.adres, "127.0.0.1");
  EXPECT_EQ(gelen.port, 37777);
  EXPECT_EQ(gelen.kullanici, "admin");
  EXPECT_EQ(kamera_durum(), json({{"bagli", true}, {"hata", nullptr}, {"yasak", false}, {"kanal_sayisi", 8}}));
  // The success event carries only bagli; the channel count has to be read from the state. Reading
  // the events does not drain them, which is why the later check still expects one.
  auto olaylar = yeni_olaylar();
  ASSERT_EQ(olaylar.size(), 1u);
  EXPECT_EQ(olaylar[0].ad, olay::KAMERA_DURUM);
  EXPECT_EQ(json::parse(olaylar[0].json), json({{"bagli", true}}));

  // Connected: answered from the state, no request, no login, no event.
  auto ikinci = baglan();
  ASSERT_TRUE(ikinci);
  EXPECT_EQ(*ikinci, *c);
  EXPECT_EQ(kamera_istegi(), 1u);
  EXPECT_EQ(s.cagri("CLIENT_LoginWithHighLevelSecurity"), 1);
  EXPECT_EQ(yeni_olaylar().size(), 1u);
}

// Both texts are 70 bytes long and must reach the library as exactly 63. The login is refused, but
// what the library received can still be inspected.
TEST_F(Baglanti, UzunMetinler63BaytaKesilirVeKayitSilinir) {
  json a = kamera_ayari(KameraBicimi::sabit_ip);
  a["host"] = std::string(70, 'h');
  a["parola"] = std::string(70, 'p');
  a.erase("kullanici");
  kamera(a);
  auto c = baglan();
  ASSERT_FALSE(c);  // the simulation knows neither
  auto gelen = s.son_giris();
  EXPECT_EQ(gelen.adres, std::string(63, 'h'));
  EXPECT_EQ(gelen.parola, std::string(63, 'p'));
  EXPECT_EQ(gelen.kullanici, "admin");

  // The record the library was given no longer holds the password.
  GirisKaydi kayit;
  // A non-zero fill shows that the whole record is cleared: a byte the call left alone would still
  // be 0xAA. The refused login also shows that the wipe does not depend on success.
  kayit.fill(0xAA);
  // This local hides the fixture member of the same name until the end of the test.
  OturumSonucu o = kayit_cihazi_oturum_ac(*k, {.host = "127.0.0.1", .parola = "gizli-parola"}, kayit);
  EXPECT_EQ(s.son_giris().parola, "gizli-parola");
  EXPECT_EQ(o.giris, 0);
  for (uint8_t b : kayit) ASSERT_EQ(b, 0);
}

// Each of the three replies ends before the library is called. None of them may set yasak, or a
// recorder defined later could not be logged in to during the same run.
TEST_F(Baglanti, TanimsizVeParolasizdaGirisDenenmez) {
  for (KameraBicimi b : {KameraBicimi::tanimsiz, KameraBicimi::bulut, KameraBicimi::parolasiz}) {
    kamera(kamera_ayari(b));
    auto c = baglan();
    ASSERT_FALSE(c);
    EXPECT_EQ(c.error(), b == KameraBicimi::tanimsiz ? TANIMSIZ : b == KameraBicimi::bulut ? BULUT : SABIT_IP_EKSIK);
  }
  EXPECT_EQ(s.cagri("CLIENT_LoginWithHighLevelSecurity"), 0);
  EXPECT_FALSE(kamera_durum()["yasak"].get<bool>());
}

// A barring refusal is remembered: the second call returns the same text without asking the server
// or the recorder, so no further password attempt is used up. A failed login sends no event.
TEST_F(Baglanti, YanlisParolaSonrakiDenemeleriKapatir) {
  s.giris_zorla(1, 3, 0x8000000a);
  auto c = baglan();
  ASSERT_FALSE(c);
  const std::string beklenen =
      "Kayıt cihazı parolası hatalı. Web panelindeki kamera ayarlarını kontrol edin; program yeniden "
      "denemeyecek. (Cihaz: 3 deneme hakkı kaldı.) [kod 1 / 0x8000000a]";
  EXPECT_EQ(c.error(), beklenen);
  EXPECT_EQ(kamera_durum(), json({{"bagli", false}, {"hata", beklenen}, {"yasak", true}, {"kanal_sayisi", 0}}));

  auto ikinci = baglan();
  ASSERT_FALSE(ikinci);
  EXPECT_EQ(ikinci.error(), beklenen);
  EXPECT_EQ(kamera_istegi(), 1u);
  EXPECT_EQ(s.cagri("CLIENT_LoginWithHighLevelSecurity"), 1);
  EXPECT_TRUE(yeni_olaylar().empty());
}

// Code 3 does not bar, so the next call fetches the settings again and logs in again, giving two
// of each. Success also clears the kept error text.
TEST_F(Baglanti, ZamanAsimindaYenidenDenenir) {
  s.giris_zorla(3, 0, 0x80000002);
  ASSERT_FALSE(baglan());
  // Ends the forced outcome, so the simulation judges the login on its own again.
  s.giris_zorla(-1, 0, 0);
  auto c = baglan();
  ASSERT_TRUE(c) << c.error();
  EXPECT_EQ(kamera_istegi(), 2u);
  EXPECT_EQ(s.cagri("CLIENT_LoginWithHighLevelSecurity"), 2);
  EXPECT_EQ(kamera_durum()["hata"], nullptr);
}

// The locked case is tried while the server still runs, so its text can only come from the lock.
// Neither case reaches the library.
TEST_F(Baglanti, KilitliykenVeSunucuYokkenCevapMetni) {
  o.vt.u.acik.store(false);
  EXPECT_EQ(baglan().error(), OTURUM_KILITLI);
  o.vt.u.acik.store(true);
  o.marina->durdur();  // no server: no connection
  EXPECT_EQ(baglan().error(), senk::BAGLANTI_YOK_METNI);
  EXPECT_EQ(s.cagri("CLIENT_LoginWithHighLevelSecurity"), 0);
}

TEST_F(Baglanti, KopmaKutuphaneIpligindenBildirilir) {
  ASSERT_TRUE(baglan());
  // The temporary holder releases the mutex at the end of this statement. Kept longer, it would
  // make the callback set the handle aside instead of applying it directly.
  int64_t giris = kamera_durumu_kilitle()->giris;
  ASSERT_EQ(s.kopma(giris), 1);
  s.kopmalari_bekle();
  // A drop clears the login and sets the error, but leaves kanal_sayisi at 8 and does not set
  // yasak, so a new login stays possible.
  EXPECT_EQ(kamera_durum(), json({{"bagli", false}, {"hata", KOPMA_METNI}, {"yasak", false}, {"kanal_sayisi", 8}}));
  auto yukler = test_kabugu().olay_yukleri(olay::KAMERA_DURUM);
  EXPECT_EQ(yukler.back(), json({{"bagli", false}, {"hata", KOPMA_METNI}}));

  // A handle that is not the login changes nothing, but is still told.
  ASSERT_TRUE(baglan());
  // Counted after the second login, because that login sends an event of its own.
  size_t once = yeni_olaylar().size();
  std::thread([] { kamera_baglanti_koptu(424242, 0); }).join();
  EXPECT_TRUE(kamera_durum()["bagli"].get<bool>());
  EXPECT_EQ(yeni_olaylar().size(), once + 1);
}

TEST_F(Baglanti, MesgulkenGelenKopmaKaybolmaz) {
  ASSERT_TRUE(baglan());
  int64_t eski = kamera_durumu_kilitle()->giris;
  {
    // Holding the mutex makes the callback's try_lock fail, so the handle is set aside. The
    // callback has to finish while the mutex is held; if it waited for the mutex, this block would
    // never end.
    KameraTutucu tut = kamera_durumu_kilitle();  // as a stream start would hold it
    ASSERT_EQ(s.kopma(eski), 1);
    s.kopmalari_bekle();
    // The holder keeps seeing the old login: a drop is applied when the mutex is next taken, not
    // under a running operation.
    EXPECT_EQ(tut->giris, eski);
  }
  // The block above has to end first, since reading the state takes the same mutex. That lock
  // applies the drop that was set aside.
  EXPECT_EQ(kamera_durum()["bagli"], false);
  EXPECT_EQ(kamera_durum()["hata"], KOPMA_METNI);

  // "Bağlan" logs in anew instead of answering the dead login.
  auto c = baglan();
  ASSERT_TRUE(c) << c.error();
  EXPECT_EQ(s.cagri("CLIENT_LoginWithHighLevelSecurity"), 2);
  EXPECT_NE(kamera_durumu_kilitle()->giris, eski);
}

TEST_F(Baglanti, KanallarYalnizTanimAlanlariniVerirVeSaklanir) {
  auto c = kamera_kanallar(o.vt.u);
  ASSERT_TRUE(c) << c.error();
  EXPECT_EQ(c->size(), 8u);
  // These keys are in the server's reply but must reach neither the page nor the stored copy,
  // which is compared with the answer below.
  for (const char* gizli : {"host", "kullanici", "parola", "tcp_port"}) EXPECT_FALSE(c->contains(gizli)) << gizli;
  EXPECT_EQ((*c)["cihaz"], "Ofis Kayıt Cihazı (8 kanal)");
  auto saklanan = o.ayar_oku("kamera_kanallar");
  ASSERT_TRUE(saklanan);
  EXPECT_EQ(json::parse(*saklanan), *c);
  EXPECT_EQ(saklanan->find(DOKVARA_KAMERA_SIM_PAROLA), std::string::npos);

  // Not defined: seven nulls, kept too.
  kamera(json{{"tanimli", false}});
  // An undefined recorder still yields all eight keys, so the page sees one shape. It also
  // replaces the earlier copy, which the offline step relies on: the answer there is this one, not
  // the first.
  auto tanimsiz = kamera_kanallar(o.vt.u);
  ASSERT_TRUE(tanimsiz);
  EXPECT_EQ(*tanimsiz, json({{"tanimli", false}, {"cihaz", nullptr}, {"mod", nullptr}, {"kanal_sayisi", nullptr},
                            {"kayit_gun", nullptr}, {"canli_akis", nullptr}, {"kanallar", nullptr},
                            {"ayar_adresi", nullptr}}));
  EXPECT_EQ(json::parse(*o.ayar_oku("kamera_kanallar")), *tanimsiz);

  // Offline: the kept copy.
  o.marina->durdur();  // no server: no connection
  auto cevrimdisi = kamera_kanallar(o.vt.u);
  ASSERT_TRUE(cevrimdisi);
  EXPECT_EQ(*cevrimdisi, *tanimsiz);
}

// With both the lock and the missing server in play, the connection text shows that the lock is
// not what refuses the call. No copy was stored before, so there is nothing to fall back on.
TEST_F(Baglanti, KanallarKopyaYokkenBaglantiMetni) {
  o.marina->durdur();  // no server: no connection
  o.vt.u.acik.store(false);  // works while locked too
  EXPECT_EQ(kamera_kanallar(o.vt.u).error(), senk::BAGLANTI_YOK_METNI);
}

}  // namespace
}  // namespace dokvara::kamera::deneme
