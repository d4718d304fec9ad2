#include "dosya/indirilenler.h"

#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "dosya/dosya_getir.h"
#include "dosya/dosya_test_ortak.h"

namespace dokvara::dosya {
namespace {

namespace fs = std::filesystem;
using deneme::DosyaOrtami;
using nlohmann::json;

constexpr const char* EVRAK = "11111111-1111-4111-8111-111111111111";

class Indirilenler : public ::testing::Test {
 protected:
  Indirilenler() { o_.kuyruk_satiri("y1", "evrak", EVRAK, "%PDF-1.4 icerik"); }

  // Saves the queued document under the proposed name; answers the file
  // name written.
  std::string kaydet(const std::string& ad) {
    auto c = o_.cagir("dosya_kaydet", {{"tur", "yukleme"}, {"uuid", "y1"}, {"ad", ad}});
    EXPECT_TRUE(c.deger) << c.hata.value_or("");
    if (!c.deger) return "";
    fs::path yol = c.deger->at("yol").get<std::string>();
    EXPECT_EQ(yol.parent_path(), o_.indirilenler);
    return yol.filename().string();
  }
  std::string oku(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
  }

  DosyaOrtami o_;
};

TEST_F(Indirilenler, AdTemizlenirVeNumaralanir) {
  EXPECT_EQ(kaydet("a:b/c d.pdf"), "a_b_c d.pdf");
  EXPECT_EQ(kaydet("   "), "evrak");
  EXPECT_EQ(kaydet(" \t "), "_");  // a tab is a control character, cleaned before the trim
  EXPECT_EQ(kaydet("x\\y*z?\"<>|\x01\x7f\xc2\x85.pdf"), "x_y_z________.pdf");
  EXPECT_EQ(kaydet("Kimlik Kopyası — Ayşe.jpeg"), "Kimlik Kopyası — Ayşe.jpeg");
  // Six bytes after the last dot: the whole name is the stem.
  EXPECT_EQ(kaydet("x.abcdef"), "x.abcdef");
  EXPECT_EQ(kaydet("x.abcdef"), "x.abcdef (2)");
  EXPECT_EQ(kaydet(".gizli"), ".gizli");
  EXPECT_EQ(kaydet(".gizli"), ".gizli (2)");
  EXPECT_EQ(kaydet("r.pdf"), "r.pdf");
  EXPECT_EQ(kaydet("r.pdf"), "r (2).pdf");
  EXPECT_EQ(kaydet("r.pdf"), "r (3).pdf");
  EXPECT_EQ(oku(o_.indirilenler / "r (3).pdf"), "%PDF-1.4 icerik");
  EXPECT_EQ(o_.yonetici->gosterilenler().back(), o_.indirilenler / "r (3).pdf");
  EXPECT_EQ(o_.yonetici->gosterilenler().size(), 12u);
}

TEST_F(Indirilenler, VarOlanHicbirSeyinUzerineYazilmaz) {
  // A dangling link with the candidate's name would send a plain write
  // outside Downloads; a folder or a file of that name is taken too.
  fs::path dis = o_.indirilenler.parent_path() / ("disari-" + o_.indirilenler.filename().string());
  fs::create_symlink(dis, o_.indirilenler / "r.pdf");
  fs::create_directory(o_.indirilenler / "r (2).pdf");
  std::ofstream(o_.indirilenler / "r (3).pdf") << "eski";
  EXPECT_EQ(kaydet("r.pdf"), "r (4).pdf");
  EXPECT_FALSE(fs::exists(dis));
  EXPECT_EQ(oku(o_.indirilenler / "r (3).pdf"), "eski");
}

TEST_F(Indirilenler, UzunAdKarakterSinirindaKesilirNumaraliHaliSigar) {
  std::string uzun;
  for (int i = 0; i < 150; ++i) uzun += "ş";  // 300 bytes
  const std::string ilk = kaydet(uzun + ".pdf");
  EXPECT_EQ(ilk.size(), 248u);  // 245 bytes cannot end inside "ş": 244 + ".pdf"
  EXPECT_EQ(ilk, uzun.substr(0, 244) + ".pdf");
  const std::string ikinci = kaydet(uzun + ".pdf");
  EXPECT_EQ(ikinci, uzun.substr(0, 244) + " (2).pdf");
  EXPECT_LE(ikinci.size(), AD_SINIRI);
}

TEST_F(Indirilenler, Hatalar) {
  o_.vt.u.dosya_yoneticisi = std::make_shared<platform::SahteDosyaYoneticisi>(std::nullopt);
  EXPECT_EQ(o_.hata_metni("dosya_kaydet", {{"tur", "yukleme"}, {"uuid", "y1"}, {"ad", "a.pdf"}}), INDIRILENLER_YOK);
  o_.vt.u.dosya_yoneticisi = std::make_shared<platform::SahteDosyaYoneticisi>(o_.indirilenler / "yok");
  EXPECT_EQ(o_.hata_metni("dosya_kaydet", {{"tur", "yukleme"}, {"uuid", "y1"}, {"ad", "a.pdf"}}),
            std::string(KAYDEDILEMEDI) + "No such file or directory");
  // The fetch's own error comes first.
  EXPECT_EQ(o_.hata_metni("dosya_kaydet", {{"tur", "yukleme"}, {"uuid", "yok"}, {"ad", "a.pdf"}}), DOSYA_BULUNAMADI);
}

TEST(AdParcalari, UzantiKurali) {
  EXPECT_EQ(ad_bol("rapor.pdf").kok, "rapor");
  EXPECT_EQ(ad_bol("rapor.pdf").uzanti, ".pdf");
  EXPECT_EQ(ad_bol("a.b.jpeg").kok, "a.b");
  EXPECT_EQ(ad_bol("a.").uzanti, ".");
  EXPECT_EQ(ad_bol("arşiv.ğğğ").uzanti, "");  // six bytes
  EXPECT_EQ(ad_bol(".pdf").kok, ".pdf");
}

}  // namespace
}  // namespace dokvara::dosya
