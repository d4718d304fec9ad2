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
#include <unistd.h>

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

  // Enrolment through the command rather than the form, then the first
  // download to its end and the main layout.
  void komutla_etkinlestir() { ortam_->etkinlestir_ve_ac("Uçtan-Uca"); }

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
  ASSERT_NO_FATAL_FAILURE(komutla_etkinlestir());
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

// A server command whose answer the server holds back for 30 seconds (past
// the client's own time-out) while the page keeps asking the backend: the
// reply reaches the page once the cycle gives up, and the window, its web
// process and the program live on.
TEST_F(GirisUctanUca, ACommandWhoseReplyIsHeldThirtySecondsLeavesTheWindowAlive) {
  ASSERT_NO_FATAL_FAILURE(komutla_etkinlestir());
  // Online, so that the command waits for the server's word.
  ASSERT_EQ(s().cagir("esitle").value("v", json())["cevrimici"], true);

  marina_->yanit_sirala("/api/sync/komut", test::SahteYanit::yavas(std::chrono::seconds(30)));
  s().calistir(
      "window.tutulan = null;"
      "window.dokvara.invoke('komut', {ad: 'sms', veri: {metin: 'Deneme', alicilar: []}, ozet: 'SMS', bekle: true})"
      ".then((v) => { window.tutulan = {v}; }, (h) => { window.tutulan = {h: String(h)}; });"
      "return 1;");
  // Meanwhile the page keeps working against the backend.
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(durum()["etkin"], true) << i;
    ::usleep(2'000'000);
  }
  const json tutulan = s().bekle("return window.tutulan;", std::chrono::seconds(40));
  EXPECT_TRUE(tutulan.is_object()) << tutulan.dump();
  // Sent again after the time-out, always as the same operation.
  const auto komutlar = marina_->istekler("/api/sync/komut");
  ASSERT_FALSE(komutlar.empty());
  for (const auto& k : komutlar)
    EXPECT_EQ(k.json_govde()["komutlar"][0]["id"], komutlar[0].json_govde()["komutlar"][0]["id"]);
  // Alive after the held answer arrived at the server's end too.
  ::usleep(6'000'000);
  EXPECT_EQ(durum()["etkin"], true);
  EXPECT_EQ(uye_rozeti(), sayi_metni(aktif_uye_sayisi()));

  // A call the driver itself awaits, answered only after 40 seconds (the
  // heartbeat and the pull each held 20): the driver gives up on the script
  // first, the answer reaches the page later, and everything lives on.
  marina_->yanit_sirala("/api/sync/nabiz", test::SahteYanit::yavas(std::chrono::seconds(20)));
  marina_->yanit_sirala("/api/sync/degisiklikler", test::SahteYanit::yavas(std::chrono::seconds(20)));
  try {
    (void)s().cagir("esitle");
  } catch (const std::runtime_error&) {
    // the driver's own time-out for a script
  }
  s().bekle("return window.dokvara !== undefined;", std::chrono::seconds(30));
  ::usleep(15'000'000);
  EXPECT_EQ(durum()["etkin"], true);
  EXPECT_EQ(uye_rozeti(), sayi_metni(aktif_uye_sayisi()));
}

}  // namespace
}  // namespace dokvara::uctan_uca
