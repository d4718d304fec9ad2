#include "lib/dagitici.h"

#include <stdlib.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "platform/sahte/sahte_kabuk.h"

namespace dokvara {
namespace {

using nlohmann::json;
using platform::sahte_cagri;
using namespace std::chrono_literals;

constexpr auto BEKLEME = 10s;

// ---- Test bodies (function pointers, so their state is global) -------------

std::atomic<int> govde_sayisi{0};

CagriSonucu sayan_govde(KomutOrtami& o) {
  ++govde_sayisi;
  return json{{"komut", o.argumanlar.komut()}};
}

CagriSonucu hatali_govde(KomutOrtami&) { return hata("Geçersiz işlem."); }

// Takes the database lock and leaves by an exception while holding it.
CagriSonucu atan_govde(KomutOrtami& o) {
  auto tutucu = vt_al(o.uygulama);
  if (!tutucu) return hata(tutucu.error());
  throw std::runtime_error("beklenmeyen durum");
}

// A gate that task bodies wait at: they count themselves in and wait until
// the test opens it, or until `beklenen` bodies are inside at once.
struct Kapi {
  std::mutex m;
  std::condition_variable cv;
  int iceride = 0;
  int beklenen = 0;
  bool acik = false;
} kapi;

CagriSonucu kapida_bekleyen_govde(KomutOrtami&) {
  std::unique_lock<std::mutex> k(kapi.m);
  ++kapi.iceride;
  kapi.cv.notify_all();
  bool gecti = kapi.cv.wait_for(k, BEKLEME, [] {
    return kapi.acik || (kapi.beklenen > 0 && kapi.iceride >= kapi.beklenen);
  });
  if (!gecti) return hata("kapı açılmadı");
  return json{{"ok", true}};
}

class Dagitici : public testing::Test {
 protected:
  void SetUp() override {
    govde_sayisi = 0;
    std::lock_guard<std::mutex> k(kapi.m);
    kapi.iceride = 0;
    kapi.beklenen = 0;
    kapi.acik = false;
  }

  void kapiyi_ac() {
    {
      std::lock_guard<std::mutex> k(kapi.m);
      kapi.acik = true;
    }
    kapi.cv.notify_all();
  }

  platform::SahteKabuk kabuk_;
  Uygulama u_;
};

// ---- The table ---------------------------------------------------------------

TEST(KomutTablosu, AdlarCalismaVeKilitDenetimi) {
  // The commands that work only while unlocked, as the product lists them.
  const std::set<std::string_view> kilitli = {
      "tablolar",      "kaydet",          "komut",        "kayit_sil",     "dosya_al",
      "dosya_kaydet",  "dosya_yukle",     "kamera_baglan", "yediemin_bilgi", "yediemin_kaydet",
      "yediemin_sil",  "panel_ayar_al",   "panel_ayar_kaydet"};
  std::set<std::string_view> adlar, kilit_denetimli;
  int satir_ici = 0, ana = 0, gorev = 0;
  for (const KomutTanimi& k : komut_tablosu()) {
    adlar.insert(k.ad);
    if (k.kilit_denetimi) kilit_denetimli.insert(k.ad);
    satir_ici += k.calisma == Calisma::SatirIci;
    ana += k.calisma == Calisma::AnaIplik;
    gorev += k.calisma == Calisma::Gorev;
  }
  EXPECT_EQ(adlar.size(), 37u);
  EXPECT_EQ(kilit_denetimli, kilitli);
  EXPECT_EQ(satir_ici, 9);
  EXPECT_EQ(ana, 10);
  EXPECT_EQ(gorev, 18);
  EXPECT_EQ(komut_bul("etkinlestir")->argumanlar[3].ad, "cihazAdi");
}

// ---- Which calls are taken -----------------------------------------------------

TEST_F(Dagitici, BilinmeyenYaDaHarfiFarkliAdAlinmaz) {
  for (const char* ad : {"Durum", "durum ", " durum", "DURUM", "", "yok_boyle", "kamera-durum"}) {
    auto c = sahte_cagri(ad);
    EXPECT_FALSE(komut_dagitici(kabuk_, u_, c.cagri)) << '"' << ad << '"';
    EXPECT_FALSE(c.kanal->yanitlandi()) << ad;
    EXPECT_NE(c.cagri.kanal, nullptr);  // left to the shell, untouched
  }
}

TEST_F(Dagitici, GovdesiOlmayanKomutAlinmaz) {
  auto c = sahte_cagri("kamera_kayit_zaman", {{"idler", json::array()}});
  EXPECT_FALSE(komut_dagitici(kabuk_, u_, c.cagri));
  EXPECT_FALSE(c.kanal->yanitlandi());

  {
    GovdeDegisimi yok("durum", nullptr);
    auto d = sahte_cagri("durum");
    EXPECT_FALSE(komut_dagitici(kabuk_, u_, d.cagri));
  }
  auto d = sahte_cagri("durum");
  EXPECT_TRUE(komut_dagitici(kabuk_, u_, d.cagri));
}

// ---- durum ---------------------------------------------------------------------

TEST_F(Dagitici, DurumKomutuDurumNesnesiniYanitlar) {
  u_.cevrimici = true;
  auto c = sahte_cagri("durum", {{"fazla", 1}});
  ASSERT_TRUE(komut_dagitici(kabuk_, u_, c.cagri));
  // Inline: answered before the dispatcher returns, on this thread.
  ASSERT_TRUE(c.kanal->yanitlandi());
  EXPECT_EQ(c.kanal->yanit_ipligi(), std::this_thread::get_id());
  json d = c.kanal->deger_json();
  EXPECT_EQ(d.size(), 7u);
  EXPECT_EQ(d["etkin"], false);
  EXPECT_EQ(d["cevrimici"], true);
  EXPECT_EQ(c.kanal->yanit_sayisi(), 1);
}

TEST_F(Dagitici, AnaIplikDisindanGelenEsZamanliKomutAnaIplikteCalisir) {
  kabuk_.ana_is_parcacigi_ayarla(false);
  auto c = sahte_cagri("durum");
  ASSERT_TRUE(komut_dagitici(kabuk_, u_, c.cagri));
  EXPECT_FALSE(c.kanal->yanitlandi());
  EXPECT_EQ(kabuk_.bekleyen_ana_is(), 1u);
  kabuk_.ana_isleri_calistir();
  ASSERT_TRUE(c.kanal->yanitlandi());
  EXPECT_EQ(c.kanal->deger_json()["etkin"], false);
}

// ---- Arguments before the lock ----------------------------------------------------

TEST_F(Dagitici, ArgumanlarKilittenOnceOkunur) {
  GovdeDegisimi tablolar("tablolar", sayan_govde);
  GovdeDegisimi kaydet("kaydet", sayan_govde);
  u_.acik = false;

  struct {
    const char* komut;
    json argumanlar;
    std::string beklenen_hata;
  } vakalar[] = {
      {"tablolar", json::object(),
       "invalid args `adlar` for command `tablolar`: command tablolar missing required key adlar"},
      {"tablolar", {{"adlar", {"members"}}}, OTURUM_KILITLI},
      // The first failing argument in table order is the answer.
      {"kaydet", {{"alanlar", nullptr}},
       "invalid args `tablo` for command `kaydet`: command kaydet missing required key tablo"},
      {"kaydet", {{"tablo", "members"}, {"alanlar", json::object()}},
       "invalid args `tur` for command `kaydet`: command kaydet missing required key tur"},
      {"kaydet", {{"tablo", "members"}, {"tur", "ekle"}, {"uuid", nullptr}, {"alanlar", json::object()},
                  {"ozet", "Yeni üye"}},
       OTURUM_KILITLI},
  };
  for (const auto& v : vakalar) {
    auto c = sahte_cagri(v.komut, v.argumanlar);
    ASSERT_TRUE(komut_dagitici(kabuk_, u_, c.cagri));
    EXPECT_EQ(c.kanal->hata_metni(), v.beklenen_hata) << v.argumanlar.dump();
  }
  EXPECT_EQ(govde_sayisi, 0);

  u_.acik = true;
  auto c = sahte_cagri("tablolar", {{"adlar", json::array()}});
  ASSERT_TRUE(komut_dagitici(kabuk_, u_, c.cagri));
  EXPECT_EQ(c.kanal->deger_json(), json({{"komut", "tablolar"}}));
  EXPECT_EQ(govde_sayisi, 1);
}

TEST_F(Dagitici, KilitDenetimsizKomutKilitliykenCalisir) {
  GovdeDegisimi cakisma("cakisma_coz", sayan_govde);
  u_.acik = false;
  auto c = sahte_cagri("cakisma_coz", {{"id", 3}, {"secim", "sunucu"}});
  ASSERT_TRUE(komut_dagitici(kabuk_, u_, c.cagri));
  EXPECT_EQ(c.kanal->deger_json(), json({{"komut", "cakisma_coz"}}));

  auto kesirli = sahte_cagri("cakisma_coz", {{"id", 3.5}, {"secim", "sunucu"}});
  ASSERT_TRUE(komut_dagitici(kabuk_, u_, kesirli.cagri));
  ASSERT_TRUE(kesirli.kanal->hata_metni().has_value());
  EXPECT_TRUE(kesirli.kanal->hata_metni()->starts_with("invalid args `id` for command `cakisma_coz`: "));
  EXPECT_EQ(govde_sayisi, 1);
}

// ---- The guards ------------------------------------------------------------------

TEST(Korumalar, KilitSonraVtKilidiSonraBaglanti) {
  const std::filesystem::path dosya =
      std::filesystem::temp_directory_path() / ("dokvara-koruma-" + std::to_string(::getpid()) + ".db");
  struct {
    const char* aciklama;
    bool acik;
    bool kirik;
    bool baglanti;
    bool kilit_denetimi;
    std::optional<std::string> beklenen;  // nothing: the holder is given
  } vakalar[] = {
      {"kilitli ve bozuk", false, true, true, true, OTURUM_KILITLI},
      {"kilitli ve baglantisiz", false, false, false, true, OTURUM_KILITLI},
      {"acik ve bozuk", true, true, true, true, KILIT_BOZUK},
      {"acik ve baglantisiz", true, false, false, true, ETKIN_DEGIL},
      {"acik ve hazir", true, false, true, true, std::nullopt},
      {"denetimsiz, kilitli ve bozuk", false, true, true, false, KILIT_BOZUK},
      {"denetimsiz, kilitli ve baglantisiz", false, false, false, false, ETKIN_DEGIL},
      {"denetimsiz, kilitli ve hazir", false, false, true, false, std::nullopt},
  };
  for (const auto& v : vakalar) {
    auto u = std::make_unique<Uygulama>();
    u->acik = v.acik;
    if (v.baglanti) {
      auto b = vt::Baglanti::ac(dosya);
      ASSERT_TRUE(b.has_value()) << b.error();
      **u->vt.al() = std::move(*b);
    }
    if (v.kirik) u->vt.test_icin_kir();
    auto sonuc = korumali_vt_al(*u, v.kilit_denetimi);
    if (v.beklenen) {
      ASSERT_FALSE(sonuc.has_value()) << v.aciklama;
      EXPECT_EQ(sonuc.error(), *v.beklenen) << v.aciklama;
    } else {
      ASSERT_TRUE(sonuc.has_value()) << v.aciklama << ": " << sonuc.error();
      EXPECT_TRUE((**sonuc).has_value()) << v.aciklama;
    }
  }
  std::error_code e;
  std::filesystem::remove(dosya, e);
}

// ---- Bodies' outcomes ------------------------------------------------------------

TEST_F(Dagitici, GovdeHatasiAynenDoner) {
  GovdeDegisimi komut("yukleme_kaldir", hatali_govde);
  auto c = sahte_cagri("yukleme_kaldir", {{"id", "y1"}});
  ASSERT_TRUE(komut_dagitici(kabuk_, u_, c.cagri));
  EXPECT_EQ(c.kanal->hata_metni(), "Geçersiz işlem.");
}

TEST_F(Dagitici, GovdedenKacanIstisnaYanitlanirVeVtKilidiBozukKalir) {
  const std::filesystem::path dosya =
      std::filesystem::temp_directory_path() / ("dokvara-istisna-" + std::to_string(::getpid()) + ".db");
  auto b = vt::Baglanti::ac(dosya);
  ASSERT_TRUE(b.has_value()) << b.error();
  **u_.vt.al() = std::move(*b);

  GovdeDegisimi komut("yuklemeler", atan_govde);
  auto c = sahte_cagri("yuklemeler");
  ASSERT_TRUE(komut_dagitici(kabuk_, u_, c.cagri));
  EXPECT_EQ(c.kanal->hata_metni(), "beklenmeyen durum");
  EXPECT_EQ(c.kanal->yanit_sayisi(), 1);

  auto sonra = korumali_vt_al(u_, false);
  ASSERT_FALSE(sonra.has_value());
  EXPECT_EQ(sonra.error(), KILIT_BOZUK);
  std::error_code e;
  std::filesystem::remove(dosya, e);
}

// ---- Tasks -------------------------------------------------------------------------

TEST_F(Dagitici, GorevHemenAlinirVeIsciIpliktenBirKezYanitlar) {
  GovdeDegisimi esitle("esitle", kapida_bekleyen_govde);
  auto c = sahte_cagri("esitle");
  ASSERT_TRUE(komut_dagitici(kabuk_, u_, c.cagri));
  // Taken at once: the body is still waiting at the gate.
  EXPECT_FALSE(c.kanal->yanitlandi());
  kapiyi_ac();
  ASSERT_TRUE(c.kanal->bekle(BEKLEME));
  EXPECT_EQ(c.kanal->deger_json(), json({{"ok", true}}));
  EXPECT_NE(c.kanal->yanit_ipligi(), std::this_thread::get_id());
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(c.kanal->yanit_sayisi(), 1);
  EXPECT_EQ(kabuk_.bekleyen_ana_is(), 0u);
}

TEST_F(Dagitici, IkiGorevAyniAndaCalisir) {
  GovdeDegisimi komut("komut", kapida_bekleyen_govde);
  GovdeDegisimi kesif("kesif", kapida_bekleyen_govde);
  {
    std::lock_guard<std::mutex> k(kapi.m);
    kapi.beklenen = 2;  // each body goes on only once both are inside
  }
  u_.acik = true;
  auto a = sahte_cagri("komut", {{"ad", "tahsilat"}, {"veri", json::object()}, {"ozet", "x"}, {"bekle", true}});
  auto b = sahte_cagri("kesif", {{"kod", "1234"}});
  ASSERT_TRUE(komut_dagitici(kabuk_, u_, a.cagri));
  ASSERT_TRUE(komut_dagitici(kabuk_, u_, b.cagri));
  ASSERT_TRUE(a.kanal->bekle(BEKLEME));
  ASSERT_TRUE(b.kanal->bekle(BEKLEME));
  EXPECT_EQ(a.kanal->deger_json(), json({{"ok", true}}));
  EXPECT_EQ(b.kanal->deger_json(), json({{"ok", true}}));
  EXPECT_NE(a.kanal->yanit_ipligi(), b.kanal->yanit_ipligi());
}

TEST_F(Dagitici, GorevArgumanlariVeKilidiIsciIplikteDenetler) {
  GovdeDegisimi komut("komut", sayan_govde);
  u_.acik = false;
  auto eksik = sahte_cagri("komut", {{"ad", "tahsilat"}, {"veri", json::object()}, {"ozet", "x"}});
  auto kilitli =
      sahte_cagri("komut", {{"ad", "tahsilat"}, {"veri", json::object()}, {"ozet", "x"}, {"bekle", false}});
  ASSERT_TRUE(komut_dagitici(kabuk_, u_, eksik.cagri));
  ASSERT_TRUE(komut_dagitici(kabuk_, u_, kilitli.cagri));
  ASSERT_TRUE(eksik.kanal->bekle(BEKLEME));
  ASSERT_TRUE(kilitli.kanal->bekle(BEKLEME));
  EXPECT_EQ(eksik.kanal->hata_metni(),
            "invalid args `bekle` for command `komut`: command komut missing required key bekle");
  EXPECT_NE(eksik.kanal->yanit_ipligi(), std::this_thread::get_id());
  EXPECT_EQ(kilitli.kanal->hata_metni(), OTURUM_KILITLI);
  EXPECT_EQ(govde_sayisi, 0);
}

// ---- Answer helpers -----------------------------------------------------------------

TEST(Yanit, DegerHataVeJsonaCevirme) {
  auto c = sahte_cagri("durum");
  yanit_gonder(c.cagri, json{{"ad", "Kaptan \xff"}});
  // Invalid UTF-8 is replaced, so the value is still sent.
  EXPECT_EQ(c.kanal->deger_json()["ad"], "Kaptan \xef\xbf\xbd");

  auto h = sahte_cagri("durum");
  yanit_gonder(h.cagri, hata("Oturum kilitli."));
  EXPECT_EQ(h.kanal->hata_metni(), "Oturum kilitli.");

  EXPECT_EQ(yaniti_json(Sonuc<void>{}).value(), json(nullptr));
  EXPECT_EQ(yaniti_json(Sonuc<std::string>("x")).value(), json("x"));
  EXPECT_EQ(yaniti_json(Sonuc<int>(hata("olmadı"))).error(), "olmadı");
  EXPECT_EQ(yanit_govdesi(json{{"b", 1}, {"a", nullptr}}).value(), R"({"a":null,"b":1})");
}

TEST(Yanit, NesneArgumani) {
  auto bos = sahte_cagri("dosya_yukle", {{"alanlar", json::object()}});
  EXPECT_EQ(nesne_argumani(bos.cagri, "alanlar").value(), JsonNesnesi{});
  auto dolu = sahte_cagri("komut", {{"veri", {{"tutar", 150}}}});
  EXPECT_EQ(nesne_argumani(dolu.cagri, "veri").value().at("tutar"), 150);
  auto null = sahte_cagri("dosya_yukle", {{"alanlar", nullptr}});
  auto sonuc = nesne_argumani(null.cagri, "alanlar");
  ASSERT_FALSE(sonuc.has_value());
  EXPECT_TRUE(sonuc.error().starts_with("invalid args `alanlar` for command `dosya_yukle`: invalid type: "));
}

}  // namespace
}  // namespace dokvara
