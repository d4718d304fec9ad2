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
  EXPECT_EQ(satir_ici, 8);
  EXPECT_EQ(ana, 10);
  EXPECT_EQ(gorev, 19);  // yerel_giris hashes off the window's thread
  EXPECT_EQ(tablo->bul("etkinlestir")->argumanlar[3].ad, "cihazAdi");
}

// Every command of the agreed list has its body: no call of the page is left
// to the shell's "Command … not found".
TEST(ProgramKomutTablosu, HerKomutunGovdesiVar) {
  auto tablo = program_komut_tablosu();
  ASSERT_TRUE(tablo.has_value()) << tablo.error();
  for (const BeklenenKomut& b : beklenen_komutlar()) {
    const KomutTanimi* k = tablo->bul(b.ad);
    ASSERT_NE(k, nullptr) << b.ad;
    EXPECT_NE(k->govde, nullptr) << b.ad;
  }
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
