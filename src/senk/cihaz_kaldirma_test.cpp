// Device removal against the fake marina over real HTTPS and a real
// encrypted store: every server outcome ends in the same wiped, locked and
// unenrolled computer; the database guards stop it before anything is sent;
// a removal while a sync cycle runs keeps that cycle out of the new database;
// the next enrolment is a new device.
#include "senk/cihaz_kaldirma.h"

#include <fstream>
#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "lib/durum.h"
#include "lib/olay.h"
#include "lib/yedek.h"
#include "senk/esitleme.h"
#include "senk/etkinlestirme.h"
#include "senk/senk_test_ortak.h"

namespace dokvara::senk {
namespace {

using namespace std::chrono_literals;
using deneme::SenkOrtami;
using nlohmann::json;
using test::SahteYanit;
using Satirlar = std::vector<std::string>;

constexpr const char* CIKIS = "/api/sync/cikis";
constexpr const char* CEKME = "/api/sync/degisiklikler";
constexpr const char* TABLOLAR[] = {"ayar", "kayit", "giden", "gunluk", "akis", "cakisma", "dosya", "yukleme"};

// A computer with something of everything: records, a queued edit, journal
// lines, a backup, unlocked.
void veri_doldur(SenkOrtami& o) {
  o.ayar("cihaz_uuid", "0d6f3a52-8c1e-4b7a-9f3d-2a5c6e7b8d90");
  o.vt.sunucu_kaydi("members", "u1", 1, R"({"first_name":"Ali"})");
  o.vt.giden("members", "u1", "guncelle", R"({"phone":"1"})");
  o.vt.sql("INSERT INTO gunluk (zaman, tur, metin) VALUES ('z', 'Gönderildi', 'Tahsilat · Ali')");
  std::filesystem::create_directories(o.vt.klasor / YEDEK_KLASORU);
  std::ofstream(o.vt.klasor / YEDEK_KLASORU / "yedek-20260504-091500-elle.db") << "x";
}

void silinmis_olmali(SenkOrtami& o, const std::string& durum) {
  for (const char* tablo : TABLOLAR)
    EXPECT_EQ(o.vt.sayi(std::string("SELECT count(*) FROM ") + tablo), 0) << durum << " " << tablo;
  EXPECT_FALSE(std::filesystem::exists(o.vt.klasor / YEDEK_KLASORU)) << durum;
  EXPECT_FALSE(o.vt.u.acik.load()) << durum;
  EXPECT_FALSE(etkin_mi(o.vt.u)) << durum;
}

TEST(CihazKaldirma, EveryServerOutcomeEndsInTheSameWipedComputer) {
  struct Durum {
    std::string ad;
    std::optional<SahteYanit> yanit;  // nothing: the server's own 200
    bool sunucu_kapali = false;
    bool base_yok = false;
    bool anahtar_yok = false;
    size_t istek = 1;
  };
  const std::vector<Durum> durumlar = {
      {"200", std::nullopt},
      {"401 withdrawn", SahteYanit::json_ile(401, {{"kod", "cihaz_iptal"}})},
      {"500 html", SahteYanit::ham(500, "<h1>hata</h1>")},
      {"answer cut", SahteYanit::kopar()},
      {"server down", std::nullopt, true, false, false, 0},
      {"no base", std::nullopt, false, true, false, 0},
      {"no token", std::nullopt, false, false, true, 0},
  };
  for (const Durum& d : durumlar) {
    SenkOrtami o(1500ms);
    veri_doldur(o);
    if (d.yanit) o.marina->yanit_sirala(CIKIS, *d.yanit);
    if (d.base_yok) o.vt.sql("DELETE FROM ayar WHERE k = 'base'");
    if (d.anahtar_yok) o.vt.sql("DELETE FROM ayar WHERE k = 'anahtar'");
    if (d.sunucu_kapali) o.marina->durdur();

    auto sonuc = cihazi_kaldir(o.kabuk, o.vt.u);
    ASSERT_TRUE(sonuc) << d.ad << ": " << sonuc.error();

    silinmis_olmali(o, d.ad);
    EXPECT_EQ(o.olay_adlari(), Satirlar{"durum"}) << d.ad;
    const auto istekler = o.marina->istekler(CIKIS);
    ASSERT_EQ(istekler.size(), d.istek) << d.ad;
    if (d.istek == 1) {
      const test::GelenIstek& i = istekler[0];
      EXPECT_EQ(i.yontem, "POST") << d.ad;
      EXPECT_EQ(i.baslik("Authorization"), "Bearer " + o.cihaz.anahtar) << d.ad;
      EXPECT_EQ(i.baslik("Accept"), "application/json") << d.ad;
      EXPECT_EQ(i.govde, "") << d.ad;
      EXPECT_FALSE(i.baslik_var("Content-Type")) << d.ad;
    }
  }
}

TEST(CihazKaldirma, TheCommandAnswersOkAndTellsTheServerTheDeviceLeft) {
  SenkOrtami o(1500ms);
  const json yok;
  Argumanlar bos("cihazi_kaldir", yok);
  KomutOrtami ortam{o.kabuk, o.vt.u, bos};
  auto yanit = cihazi_kaldir_govdesi(ortam);
  ASSERT_TRUE(yanit) << yanit.error();
  EXPECT_EQ(*yanit, (json{{"ok", true}}));
  EXPECT_TRUE(o.marina->cihazlar().at(0).cikti);
}

TEST(CihazKaldirma, TheDatabaseGuardsStopItBeforeAnythingIsSentOrDeleted) {
  {
    SenkOrtami o(1500ms);
    o.vt.u.vt.test_icin_kir();
    auto sonuc = cihazi_kaldir(o.kabuk, o.vt.u);
    ASSERT_FALSE(sonuc);
    EXPECT_EQ(sonuc.error(), KILIT_BOZUK);
    EXPECT_TRUE(o.marina->istekler(CIKIS).empty());
    EXPECT_TRUE(o.kabuk.olaylar().empty());
    EXPECT_TRUE(std::filesystem::exists(o.vt.klasor / VERITABANI_DOSYASI));
    EXPECT_TRUE(o.vt.u.acik.load());
  }
  {
    SenkOrtami o(1500ms);
    const auto vt_dosyasi = o.vt.klasor / VERITABANI_DOSYASI;
    if (auto t = o.vt.u.vt.al()) (**t).reset();
    auto sonuc = cihazi_kaldir(o.kabuk, o.vt.u);
    ASSERT_FALSE(sonuc);
    EXPECT_EQ(sonuc.error(), ETKIN_DEGIL);
    EXPECT_TRUE(o.marina->istekler(CIKIS).empty());
    EXPECT_TRUE(o.kabuk.olaylar().empty());
    EXPECT_TRUE(std::filesystem::exists(vt_dosyasi));
  }
}

TEST(CihazKaldirma, ARemovalWhileACycleRunsKeepsThatCycleOutOfTheNewDatabase) {
  SenkOrtami o(3000ms);
  veri_doldur(o);
  o.marina->kayit_ekle("members", {{"first_name", "Ayşe"}}, {"web", {}});

  // The cycle's pull waits on the wire until the removal has finished.
  std::promise<void> kaldirildi;
  std::shared_future<void> bitti = kaldirildi.get_future().share();
  o.marina->yanit_kurali_koy([&](const test::GelenIstek& g) -> std::optional<SahteYanit> {
    if (g.yol == CEKME) bitti.wait();
    return std::nullopt;
  });
  std::thread tur([&] { esitleme_turu(o.kabuk, o.vt.u, false); });
  while (o.marina->istekler(CEKME).empty()) std::this_thread::sleep_for(1ms);

  // Not held up by the cycle, which still holds the sync lock.
  auto sonuc = cihazi_kaldir(o.kabuk, o.vt.u);
  kaldirildi.set_value();
  tur.join();
  ASSERT_TRUE(sonuc) << sonuc.error();

  silinmis_olmali(o, "after the cycle");
  // The cycle's own start and end, the removal's one; the withdrawal the
  // server then reported to the cycle is the removal's own doing.
  EXPECT_EQ(o.olay_adlari(), (Satirlar{"durum", "durum", "durum"}));
  EXPECT_FALSE(o.vt.u.esitleniyor.load());
}

TEST(CihazKaldirma, ACycleLeftOverFromBeforeTheRemovalNeverWipesTheNextEnrolment) {
  SenkOrtami o(3000ms);
  veri_doldur(o);
  std::promise<void> yeniden_etkin;
  std::shared_future<void> bitti = yeniden_etkin.get_future().share();
  o.marina->yanit_kurali_koy([&](const test::GelenIstek& g) -> std::optional<SahteYanit> {
    if (g.yol == CEKME) bitti.wait();
    return std::nullopt;
  });
  std::thread tur([&] { esitleme_turu(o.kabuk, o.vt.u, false); });
  while (o.marina->istekler(CEKME).empty()) std::this_thread::sleep_for(1ms);

  // Removed, and enrolled again, while the old cycle's pull is on the wire;
  // the server then answers that pull as the removed device's.
  ASSERT_TRUE(cihazi_kaldir(o.kabuk, o.vt.u));
  auto g = etkinlestir(o.kabuk, o.vt.u, o.marina->merkez_adresi(),
                       {.kod = "4821", .kullanici = "ofis", .sifre = "Marina2026!", .cihaz_adi = "Ofis-PC2"});
  ASSERT_TRUE(g) << g.error();
  yeniden_etkin.set_value();
  tur.join();

  EXPECT_TRUE(etkin_mi(o.vt.u));
  EXPECT_EQ(o.ayar_oku("anahtar"), o.marina->cihazlar().back().anahtar);
  EXPECT_TRUE(o.vt.u.acik.load());
  for (const auto& olay : o.kabuk.olaylar()) EXPECT_NE(olay.ad, olay::CIHAZ_IPTAL);
}

TEST(CihazKaldirma, TheNextEnrolmentIsANewDevice) {
  SenkOrtami o(3000ms);
  veri_doldur(o);
  ASSERT_TRUE(cihazi_kaldir(o.kabuk, o.vt.u));
  auto g = etkinlestir(o.kabuk, o.vt.u, o.marina->merkez_adresi(),
                       {.kod = "4821", .kullanici = "ofis", .sifre = "Marina2026!", .cihaz_adi = "Ofis-PC2"});
  ASSERT_TRUE(g) << g.error();
  const auto uuid = o.ayar_oku("cihaz_uuid");
  ASSERT_TRUE(uuid);
  EXPECT_NE(*uuid, "0d6f3a52-8c1e-4b7a-9f3d-2a5c6e7b8d90");
  EXPECT_EQ(o.marina->cihazlar().back().uuid, *uuid);
}

}  // namespace
}  // namespace dokvara::senk
