// The sync centre in the real window, against the demo marina and its
// controls: a member's city edited on this computer while the marina is
// away and on the web panel meanwhile comes back as a conflict (the web's
// value standing), is settled with this computer's value, which reaches the
// server; an edit the server refuses is listed first in the queue with the
// server's text until "Tamam"; a local backup is listed with its true size.
// The menu badge and the queue's heading are checked against the program's
// own figures at each step.
//
// One program, one enrolment for every test of the file.
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "lib/yedek.h"
#include "uctan_uca/paylasilan_oturum.h"

namespace dokvara::uctan_uca {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace std::chrono_literals;

class SenkUctanUca : public PaylasilanOturum {
 protected:

  // The `i`th active demo member: {uuid, ad}.
  json uye(size_t i) {
    return o().marina().veri([i](test::MarinaVerisi& v) {
      size_t n = 0;
      for (const json& u : v.kayitlar("members")) {
        if (u.value("status", std::string()) != "active" || n++ != i) continue;
        return json{{"uuid", u["uuid"]}, {"ad", u["first_name"].get<std::string>() + " " + u["last_name"].get<std::string>()}};
      }
      return json();
    });
  }

  std::string sunucudaki(const std::string& uuid, const std::string& alan) {
    return o().marina().veri([&](test::MarinaVerisi& v) {
      const json* u = v.bul("members", uuid);
      return u != nullptr && (*u)[alan].is_string() ? (*u)[alan].get<std::string>() : std::string();
    });
  }

  // Opens the member's edit form from the members page and saves `alan`'s
  // field as `deger`.
  void uyeyi_duzenle(const std::string& ad, const std::string& alan, const std::string& deger) {
    o().sayfaya_git("Üyeler");
    // A row is clicked on its name: the driver cannot click a table row itself.
    s().tikla(s().bul_xpath("//main//tr//b[normalize-space()=" + xp(ad) + "]"));
    s().tikla(s().bul_xpath("//main//button[normalize-space()='Düzenle']"));
    o().doldur(s().bul(alan), deger);
    s().tikla(s().bul_xpath("//main//button[normalize-space()='Kaydet Ctrl S']"));
    o().metni_bekle(ad + " ");
    s().bul_xpath("//main//h1[normalize-space()='Üyeler']");
  }

  // The sync centre's badge in the menu ("" when it shows none).
  std::string senk_rozeti() {
    return s()
        .calistir(
            "const b = [...document.querySelectorAll('nav button')].find((x) => x.textContent.includes('Senkron "
            "Merkezi'));"
            "const r = b && b.querySelector('.say'); return r ? r.textContent : '';")
        .get<std::string>();
  }

  void simdi_esitle() { s().tikla(s().bul_xpath(dugme("Şimdi eşitle") + "[not(@disabled)]")); }
};

TEST_F(SenkUctanUca, AFieldChangedOnBothSidesIsSettledWithThisComputersValue) {
  const json m = uye(0);
  ASSERT_TRUE(m.is_object());
  const std::string uuid = m["uuid"], ad = m["ad"];

  o().marina_erisilebilir(false);
  o().esitle();
  uyeyi_duzenle(ad, "#uf-il", "Bodrum");
  o().metni_bekle("bu bilgisayara kaydedildi");
  ASSERT_EQ(o().demo_istegi("/demo/web-duzenle", {{"tablo", "members"}, {"uuid", uuid}, {"alanlar", {{"city", "Datça"}}}}),
            200);
  o().marina_erisilebilir(true);

  o().sayfaya_git("Senkron Merkezi");
  simdi_esitle();
  const std::string kart = "//div[contains(@class, 'senk-cakisma')]";
  s().bul_xpath(kart + "[.//b[normalize-space()='Bodrum'] and .//b[normalize-space()='Datça']]");
  o().ekran("senk-1-cakisma");
  EXPECT_EQ(sunucudaki(uuid, "city"), "Datça");
  EXPECT_EQ(o().durum()["cakisma"], 1);
  EXPECT_EQ(senk_rozeti(), "1");
  EXPECT_NE(s().metin(s().bul_xpath(kart)).find("şu an geçerli: web'deki"), std::string::npos);

  s().tikla(s().bul_xpath(kart + "//button[normalize-space()='Bunu kullan']"));
  o().metni_bekle("Seçtiğiniz değer kaydedildi, web paneline gönderiliyor");
  for (int i = 0; i < 100 && sunucudaki(uuid, "city") != "Bodrum"; ++i) std::this_thread::sleep_for(100ms);
  EXPECT_EQ(sunucudaki(uuid, "city"), "Bodrum");
  simdi_esitle();
  s().bekle("return !document.querySelector('.senk-cakisma');");
  EXPECT_EQ(o().durum()["cakisma"], 0);
  EXPECT_EQ(senk_rozeti(), "");
  o().ekran("senk-2-cozuldu");
}

TEST_F(SenkUctanUca, ARefusedEditIsListedFirstWithTheServersTextUntilTamam) {
  const json m = uye(1);
  ASSERT_TRUE(m.is_object());
  const std::string uuid = m["uuid"], ad = m["ad"];
  const std::string red = "Bu üye web panelinde düzenleniyor; değişiklik kabul edilmedi.";
  const std::string onceki = sunucudaki(uuid, "district");

  ASSERT_EQ(o().demo_istegi("/demo/reddet", {{"hata", red}}), 200);
  uyeyi_duzenle(ad, "#uf-ilce", "Gümüşlük");
  o().esitle();
  EXPECT_EQ(o().durum()["reddedilen"], 1);
  EXPECT_EQ(sunucudaki(uuid, "district"), onceki);

  o().sayfaya_git("Senkron Merkezi");
  const std::string ilk = "(//ul[contains(@class, 'senk-kuyruk')]/li)[1]";
  s().bul_xpath(ilk + "[contains(@class, 'senk-red') and .//div[normalize-space()=" + xp(red) + "]]");
  o().metni_bekle("Gönderilmeyi bekleyen · 0 · kabul edilmeyen 1");
  EXPECT_EQ(senk_rozeti(), "1");
  o().ekran("senk-3-ret");

  s().tikla(s().bul_xpath(ilk + "//button[normalize-space()='Tamam']"));
  s().bekle("return !document.querySelector('.senk-red');");
  EXPECT_EQ(o().durum()["reddedilen"], 0);
  EXPECT_EQ(senk_rozeti(), "");
}

TEST_F(SenkUctanUca, ALocalBackupIsListedWithItsSize) {
  o().sayfaya_git("Senkron Merkezi");
  o().metni_bekle("Yerel yedekler");
  s().tikla(s().bul_xpath("//main//button[normalize-space()='Yerel yedek al']"));
  o().metni_bekle("Yerel yedek alındı: ");

  // The newest file of the backup folder is the one listed, with its size.
  fs::path yeni;
  for (const auto& g : fs::directory_iterator(o().veri_klasoru() / YEDEK_KLASORU))
    if (yeni.empty() || fs::last_write_time(g.path()) > fs::last_write_time(yeni)) yeni = g.path();
  ASSERT_FALSE(yeni.empty());
  o().metni_bekle("Yerel yedek alındı: " + yeni.filename().string());
  const double mb = static_cast<double>(fs::file_size(yeni)) / 1048576.0;
  char metin[32];
  std::snprintf(metin, sizeof metin, "%.1f", mb);
  std::string beklenen = metin;
  beklenen.replace(beklenen.find('.'), 1, ",");
  const json bilgi = s().cagir("senk_bilgi");
  ASSERT_TRUE(bilgi.contains("v")) << bilgi.dump();
  const size_t adet = bilgi["v"]["yedekler"].size();
  o().metni_bekle(std::to_string(adet) + " adet · son " + beklenen + " MB");
  o().ekran("senk-4-yedek");
}

}  // namespace
}  // namespace dokvara::uctan_uca
