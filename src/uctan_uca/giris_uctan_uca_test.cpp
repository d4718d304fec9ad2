// From the first start to work and back, in the real window: a newcomer
// enrols with the demo marina's code and login by typing into the
// activation form, watches the first download finish, opens the program and
// sees the marina's members; locks with Ctrl+L, is refused a wrong password
// with the login screen's text, unlocks; and when the server removes this
// computer the program returns to activation with its local data gone. A
// second run changes the session from the login screen, which tells the
// server the device left.
//
// Each test starts its own fake marina (the demo marina's data) and its own
// program under WebKitWebDriver, with folders of its own; the keyring is
// the throw-away one of anahtarlik_oturumu. Nothing is left running.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "lib/uygulama.h"
#include "lib/veritabani.h"
#include "lib/yedek.h"
#include "platform/linux/secret_koruyucu.h"
#include "test/sahte_sunucu/demo_verisi.h"
#include "uctan_uca/program_ortami.h"

namespace dokvara::uctan_uca {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::SunucuAyarlari;

const std::string BACKSPACE = "\xEE\x80\x83";  // U+E003

class GirisUctanUca : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("DOKVARA_GECICI_ANAHTARLIK"), nullptr)
        << "run through anahtarlik_oturumu: the program keeps its key in the Secret Service";
    ortam_ = ProgramOrtami::baslat({.surucu = WEBKIT_SURUCUSU, .program = OTOMASYON_PROGRAMI});
    marina_ = &ortam_->marina();
    veri_klasoru_ = ortam_->veri_klasoru();
  }

  void TearDown() override {
    programi_kapat();
    ortam_.reset();
  }

  // Ends the program, the driver and everything they started.
  void programi_kapat() { EXPECT_FALSE(ortam_->programi_kapat()) << "a process of this run is still running"; }

  Surucu& s() { return ortam_->s(); }
  json durum() { return ortam_->durum(); }
  void metni_bekle(const std::string& metin) { ortam_->metni_bekle(metin); }
  std::string uye_rozeti() { return ortam_->uye_rozeti(); }
  int64_t aktif_uye_sayisi() { return ortam_->aktif_uye_sayisi(); }
  void ilk_indirmeyi_bitir() { ortam_->ilk_indirmeyi_bitir(); }

  // The local store as the program left it, opened with the same key.
  int64_t yerel_sayi(const std::string& sorgu) {
    Uygulama u;
    u.veri_klasoru = veri_klasoru_;
    u.koruyucu = std::make_shared<platform::SecretKoruyucu>();
    auto acildi = veritabani_ac(u);
    if (!acildi) throw std::runtime_error(acildi.error());
    auto t = u.vt.al();
    auto n = (**t)->tek_tamsayi(sorgu);
    if (!n) throw std::runtime_error(n.error());
    return *n;
  }

  std::unique_ptr<ProgramOrtami> ortam_;
  test::SahteMarina* marina_ = nullptr;
  fs::path veri_klasoru_;
};

TEST_F(GirisUctanUca, EnrolDownloadLockUnlockAndAServerRemovalBackToActivation) {
  const SunucuAyarlari demo = SunucuAyarlari::varsayilan();

  // Activation, with the maker's feed on the welcome panel.
  const std::string kod = s().bul("#etk-kod");
  metni_bekle("Yeni sürüm yayında");
  metni_bekle("ABD Doları");
  s().calistir(
      "window.ilerleme = []; window.dokvara.listen('ilk-ilerleme', (p) => window.ilerleme.push(p)); return 1;");

  s().yaz(kod, "48a21");  // the letter is dropped
  const std::string ipucu = s().bul(".ipucu.bulundu");
  EXPECT_EQ(s().metin(ipucu), "✓ " + demo.marina["kisa_ad"].get<std::string>());
  EXPECT_EQ(s().calistir("return document.querySelector('#etk-kod').value;"), "4821");
  s().yaz(s().bul("#etk-kullanici"), demo.kullanici);
  s().yaz(s().bul("#etk-sifre"), demo.sifre);
  s().tikla(s().bul_xpath(dugme("Giriş yap ve verileri indir")));

  // The first download, watched to its end.
  ilk_indirmeyi_bitir();
  const json ilerleme = s().calistir("return window.ilerleme;");
  ASSERT_TRUE(ilerleme.is_array() && !ilerleme.empty()) << ilerleme.dump();
  int64_t onceki = -1;
  for (size_t i = 0; i < ilerleme.size(); ++i) {
    EXPECT_GE(ilerleme[i]["imlec"].get<int64_t>(), onceki);
    onceki = ilerleme[i]["imlec"].get<int64_t>();
    EXPECT_EQ(ilerleme[i]["bitti"], i + 1 == ilerleme.size()) << i;
  }
  EXPECT_EQ(onceki, marina_->veri([](test::MarinaVerisi& v) { return v.son_imlec(); }));
  const json acik = durum();
  EXPECT_EQ(acik["acik"], true);
  EXPECT_EQ(acik["etkin"], true);

  // Ctrl+L locks; the login screen shows the marina's weather.
  s().ctrl_ile('l');
  const std::string sifre = s().bul("#giris-sifre");
  EXPECT_EQ(durum()["acik"], false);
  metni_bekle("Hava ve deniz · Yakamoz Koyu");
  EXPECT_EQ(s().calistir("return document.querySelector('#giris-kullanici').value;"), demo.kullanici);

  // A wrong password, then the right one.
  s().yaz(sifre, "Marina2025!");
  s().tikla(s().bul_xpath("//button[@type='submit' and normalize-space()='Giriş yap']"));
  EXPECT_EQ(s().metin(s().bul(".hata-kutu")), "Kullanıcı adı veya şifre hatalı.");
  EXPECT_EQ(durum()["acik"], false);
  std::string sil;
  for (size_t i = 0; i < std::string("Marina2025!").size(); ++i) sil += BACKSPACE;
  s().yaz(sifre, sil + demo.sifre);
  s().tikla(s().bul_xpath("//button[@type='submit' and normalize-space()='Giriş yap']"));
  EXPECT_EQ(uye_rozeti(), sayi_metni(aktif_uye_sayisi()));
  EXPECT_EQ(durum()["acik"], true);
  ASSERT_GT(yerel_sayi("SELECT count(*) FROM kayit"), 0);

  // The web panel removes this computer; the next sync finds out.
  marina_->cihazi_iptal_et(marina_->cihazlar().back().id);
  s().cagir("esitle");
  s().bul("#etk-kod");
  const json kaldirildi = durum();
  EXPECT_EQ(kaldirildi["etkin"], false);
  EXPECT_EQ(kaldirildi["acik"], false);

  programi_kapat();
  EXPECT_FALSE(fs::exists(veri_klasoru_ / YEDEK_KLASORU));
  for (const char* tablo : {"kayit", "ayar", "giden", "gunluk", "akis"})
    EXPECT_EQ(yerel_sayi(std::string("SELECT count(*) FROM ") + tablo), 0) << tablo;
}

TEST_F(GirisUctanUca, ChangingTheSessionFromTheLoginScreenTellsTheServerAndReturnsToActivation) {
  const SunucuAyarlari demo = SunucuAyarlari::varsayilan();
  ortam_->etkinlestir_ve_ac("Uçtan-Uca");
  s().ctrl_ile('l');
  s().bul("#giris-sifre");

  s().tikla(s().bul_xpath("//button[contains(normalize-space(), 'Oturumu değiştir')]"));
  const std::string uyari = s().bul("[role=alertdialog]");
  EXPECT_NE(s().metin(uyari).find("Bu bilgisayarın " + demo.marina["ad"].get<std::string>() +
                                  " bağlantısı kaldırılır ve marina kodu ekranına dönülür."),
            std::string::npos)
      << s().metin(uyari);
  s().tikla(s().bul_xpath(dugme("Evet, oturumu değiştir")));
  s().bul("#etk-kod");
  EXPECT_EQ(durum()["etkin"], false);

  const test::Cihaz cihaz = marina_->cihazlar().back();
  EXPECT_EQ(cihaz.ad, "Uçtan-Uca");
  EXPECT_TRUE(cihaz.cikti);
  const auto cikis = marina_->istekler("/api/sync/cikis");
  ASSERT_EQ(cikis.size(), 1u);
  EXPECT_EQ(cikis[0].baslik("Authorization"), "Bearer " + cihaz.anahtar);
}

}  // namespace
}  // namespace dokvara::uctan_uca
