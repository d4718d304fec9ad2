// The web panel's settings page in the real window, against the demo
// marina: the urgent notice switched on with a new text and saved from its
// tab reaches the server as exactly that section, and the page shows the
// server's answer.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "uctan_uca/paylasilan_oturum.h"

namespace dokvara::uctan_uca {
namespace {

using nlohmann::json;

class PanelUctanUca : public PaylasilanOturum {};

TEST_F(PanelUctanUca, TheUrgentNoticeReachesTheServerAsThatSectionAlone) {
  const std::string metin = "Yarın 08:00–12:00 arası yakıt iskelesi kapalıdır; güneydeki iskeleyi kullanın.";
  o().sayfaya_git("Ayarlar");
  s().tikla(s().bul_xpath("//main//button[normalize-space()='Acil Duyuru']"));
  const std::string kart = "//section[@aria-label='Acil Duyuru Şeridi']";
  s().bul_xpath(kart);
  o().ekran("panel-1-acil");
  const std::string onay = s().bul_xpath(kart + "//*[@role='checkbox' and contains(normalize-space(), 'Acil duyuruyu göster')]");
  if (s().calistir("return arguments[0].getAttribute('aria-checked');",
                   json::array({{{"element-6066-11e4-a52e-4f735466cecf", onay}}})) != "true")
    s().tikla(onay);
  o().doldur(s().bul_xpath(kart + "//textarea"), metin);
  o().marina().istekleri_temizle();
  s().tikla(s().bul_xpath(kart + "//button[normalize-space()='Kaydet']"));
  o().metni_bekle("Ayarlar kaydedildi.");
  o().ekran("panel-2-kaydedildi");

  const auto istekler = o().marina().istekler("/api/sync/panel-ayarlar");
  std::vector<test::GelenIstek> kayitlar;
  for (const auto& i : istekler)
    if (i.yontem == "POST") kayitlar.push_back(i);
  ASSERT_EQ(kayitlar.size(), 1u);
  const json govde = kayitlar[0].json_govde();
  ASSERT_TRUE(govde.is_object()) << kayitlar[0].govde;
  EXPECT_EQ(govde["section"], "urgent_notice");
  ASSERT_TRUE(govde.contains("urgent_notice")) << govde.dump();
  EXPECT_EQ(govde.size(), 2u) << govde.dump();
  EXPECT_EQ(govde["urgent_notice"]["text"], metin);
  EXPECT_EQ(govde["urgent_notice"]["enabled"], true);
}

}  // namespace
}  // namespace dokvara::uctan_uca
