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

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lib/yedek.h"
#include "uctan_uca/ortam.h"

namespace dokvara::uctan_uca {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::SunucuAyarlari;

const std::string BACKSPACE = "\xEE\x80\x83";  // U+E003

class GirisUctanUca : public ::testing::Test {
 protected:
  void SetUp() override { o_ = UctanUcaOrtami::baslat(); }

  void TearDown() override {
    programi_kapat();
    o_.reset();
  }

  // Ends the program, the driver and everything they started.
  void programi_kapat() {
    o_->programi_kapat();
    EXPECT_TRUE(isaretli_surecler(o_->isaret()).empty()) << "a process of this run is still running";
  }

  Surucu& s() { return o_->s(); }
  test::SahteMarina& marina() { return o_->marina(); }
  json durum() { return o_->durum(); }
  void metni_bekle(const std::string& metin) { o_->metni_bekle(metin); }

  std::unique_ptr<UctanUcaOrtami> o_;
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
  o_->ilk_indirmeyi_bitir();
  const json ilerleme = s().calistir("return window.ilerleme;");
  ASSERT_TRUE(ilerleme.is_array() && !ilerleme.empty()) << ilerleme.dump();
  int64_t onceki = -1;
  for (size_t i = 0; i < ilerleme.size(); ++i) {
    EXPECT_GE(ilerleme[i]["imlec"].get<int64_t>(), onceki);
    onceki = ilerleme[i]["imlec"].get<int64_t>();
    EXPECT_EQ(ilerleme[i]["bitti"], i + 1 == ilerleme.size()) << i;
  }
  EXPECT_EQ(onceki, marina().veri([](test::MarinaVerisi& v) { return v.son_imlec(); }));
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
  EXPECT_EQ(o_->uye_rozeti(), sayi_metni(o_->aktif_uye_sayisi()));
  EXPECT_EQ(durum()["acik"], true);
  ASSERT_GT(o_->yerel_sayi("SELECT count(*) FROM kayit"), 0);

  // The web panel removes this computer; the next sync finds out.
  marina().cihazi_iptal_et(marina().cihazlar().back().id);
  s().cagir("esitle");
  s().bul("#etk-kod");
  const json kaldirildi = durum();
  EXPECT_EQ(kaldirildi["etkin"], false);
  EXPECT_EQ(kaldirildi["acik"], false);

  programi_kapat();
  EXPECT_FALSE(fs::exists(o_->veri_klasoru() / YEDEK_KLASORU));
  for (const char* tablo : {"kayit", "ayar", "giden", "gunluk", "akis"})
    EXPECT_EQ(o_->yerel_sayi(std::string("SELECT count(*) FROM ") + tablo), 0) << tablo;
}

TEST_F(GirisUctanUca, ChangingTheSessionFromTheLoginScreenTellsTheServerAndReturnsToActivation) {
  const SunucuAyarlari demo = SunucuAyarlari::varsayilan();
  o_->etkinlestir("Uçtan-Uca");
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

  const test::Cihaz cihaz = marina().cihazlar().back();
  EXPECT_EQ(cihaz.ad, "Uçtan-Uca");
  EXPECT_TRUE(cihaz.cikti);
  const auto cikis = marina().istekler("/api/sync/cikis");
  ASSERT_EQ(cikis.size(), 1u);
  EXPECT_EQ(cikis[0].baslik("Authorization"), "Bearer " + cihaz.anahtar);
}

// A server command whose answer the server holds back for 30 seconds (past
// the client's own time-out) while the page keeps asking the backend: the
// reply reaches the page once the cycle gives up, and the window, its web
// process and the program live on. Then a call whose answer comes 40
// seconds later with the bridge quiet all the while (the script context
// WebKit made for the call is gone by then): it too arrives, and the
// program lives on.
TEST_F(GirisUctanUca, ACommandWhoseReplyIsHeldThirtySecondsLeavesTheWindowAlive) {
  o_->etkinlestir("Uçtan-Uca");
  // Online, so that the command waits for the server's word.
  ASSERT_EQ(s().cagir("esitle").value("v", json())["cevrimici"], true);

  marina().yanit_sirala("/api/sync/komut", test::SahteYanit::yavas(std::chrono::seconds(30)));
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
  const auto komutlar = marina().istekler("/api/sync/komut");
  ASSERT_FALSE(komutlar.empty());
  for (const auto& k : komutlar)
    EXPECT_EQ(k.json_govde()["komutlar"][0]["id"], komutlar[0].json_govde()["komutlar"][0]["id"]);
  // Alive after the held answer arrived at the server's end too.
  ::usleep(6'000'000);
  EXPECT_EQ(durum()["etkin"], true);
  EXPECT_EQ(o_->uye_rozeti(), sayi_metni(o_->aktif_uye_sayisi()));

  // A sync cycle the page starts itself, answered only after 40 seconds
  // (the heartbeat and the pull each held 20): nothing crosses the bridge
  // meanwhile, only the driver's short scripts read the page. The answer
  // arrives whole, and the program lives on and answers.
  marina().yanit_sirala("/api/sync/nabiz", test::SahteYanit::yavas(std::chrono::seconds(20)));
  marina().yanit_sirala("/api/sync/degisiklikler", test::SahteYanit::yavas(std::chrono::seconds(20)));
  const size_t cekmeler = marina().istekler("/api/sync/degisiklikler").size();
  const auto basladi = std::chrono::steady_clock::now();
  s().calistir(
      "window.esitlenen = null;"
      "window.dokvara.invoke('esitle', {})"
      ".then((v) => { window.esitlenen = {v}; }, (h) => { window.esitlenen = {h: String(h)}; });"
      "return 1;");
  const json esitlenen = s().bekle("return window.esitlenen;", std::chrono::seconds(90));
  // Held well past the life of WebKit's context (a background cycle that
  // began just before may have taken the held answers first).
  EXPECT_GE(std::chrono::steady_clock::now() - basladi, std::chrono::seconds(25));
  ASSERT_TRUE(esitlenen.contains("v")) << esitlenen.dump();
  EXPECT_EQ(esitlenen["v"]["cevrimici"], true) << esitlenen.dump();
  EXPECT_GT(marina().istekler("/api/sync/degisiklikler").size(), cekmeler);
  EXPECT_EQ(durum()["etkin"], true);
  EXPECT_EQ(o_->uye_rozeti(), sayi_metni(o_->aktif_uye_sayisi()));
}

}  // namespace
}  // namespace dokvara::uctan_uca
