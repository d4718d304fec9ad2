#include "program/komutlar.h"

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "program/komut_listesi.h"

namespace dokvara {
namespace {

// The program's table against the product's list, written here again on
// purpose: the lock rule of the 13 guarded commands and the counts per thread.
TEST(ProgramKomutTablosu, AdlarCalismaVeKilitDenetimi) {
  auto tablo = program_komut_tablosu();
  ASSERT_TRUE(tablo.has_value()) << tablo.error();
  const std::set<std::string_view> kilitli = {
      "tablolar",     "kaydet",        "komut",         "kayit_sil",      "dosya_al",
      "dosya_kaydet", "dosya_yukle",   "kamera_baglan", "yediemin_bilgi", "yediemin_kaydet",
      "yediemin_sil", "panel_ayar_al", "panel_ayar_kaydet"};
  std::set<std::string_view> adlar, kilit_denetimli;
  int satir_ici = 0, ana = 0, gorev = 0;
  for (const KomutTanimi& k : tablo->komutlar()) {
    adlar.insert(k.ad);
    if (k.kilit_denetimi) kilit_denetimli.insert(k.ad);
    satir_ici += k.calisma == Calisma::SatirIci;
    ana += k.calisma == Calisma::AnaIplik;
    gorev += k.calisma == Calisma::Gorev;
  }
  EXPECT_EQ(adlar.size(), 37u);
  EXPECT_EQ(tablo->komutlar().size(), 37u);
  EXPECT_EQ(kilit_denetimli, kilitli);
  EXPECT_EQ(satir_ici, 9);
  EXPECT_EQ(ana, 10);
  EXPECT_EQ(gorev, 18);
  EXPECT_EQ(tablo->bul("etkinlestir")->argumanlar[3].ad, "cihazAdi");
}

// The commands built so far have bodies; the others are listed without one.
TEST(ProgramKomutTablosu, YapilanKomutlarinGovdesiVar) {
  auto tablo = program_komut_tablosu();
  ASSERT_TRUE(tablo.has_value()) << tablo.error();
  std::set<std::string_view> yapilmayan;
  for (const KomutTanimi& k : yapilmayan_komutlar()) yapilmayan.insert(k.ad);
  for (const KomutTanimi& k : tablo->komutlar())
    EXPECT_EQ(k.govde == nullptr, yapilmayan.contains(k.ad)) << k.ad;
  for (const char* ad : {"durum", "kesif", "etkinlestir", "ilk_esitleme", "yerel_giris", "kilitle", "tablolar",
                         "senk_bilgi", "kaydet", "esitle", "komut", "reddedileni_kapat", "yedek_al",
                         "cihazi_kaldir", "programi_kapat", "karsilama", "yediemin_bilgi", "yediemin_kaydet",
                         "yediemin_sil", "kayit_sil", "panel_ayar_al", "panel_ayar_kaydet"})
    EXPECT_NE(tablo->bul(ad)->govde, nullptr) << ad;
}

CagriSonucu bos_govde(KomutOrtami&) { return nlohmann::json(nullptr); }

// What the check at start-up catches: a module's table left out, a name given
// twice, a command on the wrong thread or with the wrong lock rule, a name
// nobody agreed on.
TEST(ProgramKomutTablosu, DenetimFarklariYakalar) {
  constexpr BeklenenKomut beklenen[] = {{"durum", Calisma::SatirIci, SERBEST}, {"komut", Calisma::Gorev, KILITLI}};
  constexpr KomutTanimi durum[] = {{"durum", {}, Calisma::SatirIci, SERBEST, bos_govde}};
  constexpr KomutTanimi komut[] = {{"komut", {}, Calisma::Gorev, KILITLI, bos_govde}};
  constexpr KomutTanimi ana_iplikte[] = {{"komut", {}, Calisma::AnaIplik, KILITLI, bos_govde}};
  constexpr KomutTanimi kilitsiz[] = {{"komut", {}, Calisma::Gorev, SERBEST, bos_govde}};
  constexpr KomutTanimi fazla[] = {{"komutt", {}, Calisma::Gorev, KILITLI, bos_govde}};

  auto denetle = [&](std::initializer_list<KomutListesi> listeler) -> std::string {
    auto tablo = KomutTablosu::olustur(listeler);
    if (!tablo) return tablo.error();
    auto d = komut_tablosunu_denetle(*tablo, beklenen);
    return d ? "" : d.error();
  };
  EXPECT_EQ(denetle({durum, komut}), "");
  EXPECT_EQ(denetle({durum}), "Komut tablosunda komut yok.");
  EXPECT_EQ(denetle({durum, komut, komut}), "Komut tablosunda komut iki kez geçiyor.");
  EXPECT_EQ(denetle({durum, ana_iplikte}), "Komut tablosunda komut yanlış iş parçacığında çalışıyor.");
  EXPECT_EQ(denetle({durum, kilitsiz}), "Komut tablosunda komut kilit denetimini yanlış uyguluyor.");
  EXPECT_EQ(denetle({durum, komut, fazla}), "Komut tablosunda tanınmayan komut var: komutt");
}

}  // namespace
}  // namespace dokvara
