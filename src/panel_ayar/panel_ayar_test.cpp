// The web panel settings against the fake marina over real HTTPS: the JSON
// and multipart bodies of a save, the flattening of a section into form
// fields, the logo checks that send nothing, the refusal texts, the cycle
// after the sections that need it, and a read that gives no settings object.
#include "panel_ayar/panel_ayar.h"

#include <gtest/gtest.h>

#include "lib/base64.h"
#include "senk/senk_test_ortak.h"

namespace dokvara::panel_ayar {
namespace {

using namespace std::chrono_literals;
using senk::deneme::SenkOrtami;
using nlohmann::json;
using test::SahteYanit;

constexpr const char* YOL = "/api/sync/panel-ayarlar";

// Takes the raw bytes and encodes them itself; cases that need broken Base64 write the object out
// by hand instead.
JsonNesnesi logo(std::string mime, std::string_view bayt, std::string ad = "logo.png") {
  return {{"ad", std::move(ad)}, {"mime", std::move(mime)}, {"b64", base64_yaz(bayt)}};
}

// A request to "nabiz" is the sign these tests use that a sync cycle ran.
bool nabiz_var(const SenkOrtami& o) {
  auto y = o.istek_yollari();
  return std::find(y.begin(), y.end(), "nabiz") != y.end();
}

TEST(PanelAyar, FlatteningTable) {
  const json veri = json::parse(R"({
      "section": "sahte",
      "homepage": {"hero_badges": ["A", "B"], "portal_cards": [{"title": "X", "section": "kalır"}],
                   "bos": [], "bos_nesne": {}, "ic": [[1, 2.5], [null]]},
      "aktif": true, "kapali": false, "sayi": -3, "yok": null, "metin": "a\r\nb"})");
  // The fields come in key order, not in the order written above: "aktif" precedes "homepage". The
  // two empty containers are missing, the top `section` is gone while the one inside portal_cards
  // stays, and the line break in "metin" arrives unchanged.
  const std::vector<std::pair<std::string, std::string>> beklenen = {
      {"aktif", "1"},
      {"homepage[hero_badges][0]", "A"},
      {"homepage[hero_badges][1]", "B"},
      {"homepage[ic][0][0]", "1"},
      {"homepage[ic][0][1]", "2.5"},
      {"homepage[ic][1][0]", ""},
      {"homepage[portal_cards][0][section]", "kalır"},
      {"homepage[portal_cards][0][title]", "X"},
      {"kapali", "0"},
      {"metin", "a\r\nb"},
      {"sayi", "-3"},
      {"yok", ""},
  };
  EXPECT_EQ(alanlari_duzlestir(veri), beklenen);
  EXPECT_TRUE(alanlari_duzlestir(json::array({1, 2})).empty());
}

TEST(PanelAyar, ASectionWithoutALogoIsOneJsonObjectAndRunsNoCycle) {
  SenkOrtami o;
  // The data names "general" on purpose: the body below must carry "site", the section given as
  // the argument.
  const json veri = {{"section", "general"},
                     {"site", {{"published", false}, {"construction_message", "Bakımdayız"}}}};
  auto sonuc = panel_ayar_kaydet(o.kabuk, o.vt.u, "site", veri, std::nullopt);
  ASSERT_TRUE(sonuc) << sonuc.error();
  EXPECT_EQ((*sonuc)["ayarlar"]["site"]["construction_message"], "Bakımdayız");
  auto istekler = o.marina->istekler(YOL);
  ASSERT_EQ(istekler.size(), 1u);
  // The whole text can be compared because the JSON object keeps its keys sorted.
  EXPECT_EQ(istekler[0].govde, R"({"section":"site","site":{"construction_message":"Bakımdayız","published":false}})");
  EXPECT_EQ(istekler[0].baslik("Content-Type"), "application/json");
  EXPECT_EQ(istekler[0].baslik("Authorization"), "Bearer " + o.cihaz.anahtar);
  // "site" is not among the sections followed by a cycle, so there is neither a heartbeat request
  // nor an event.
  EXPECT_FALSE(nabiz_var(o));
  EXPECT_TRUE(o.olay_adlari().empty());

  // Data that is not an object is sent as an empty one.
  ASSERT_TRUE(panel_ayar_kaydet(o.kabuk, o.vt.u, "urgent_notice", json::array({1}), std::nullopt));
  // Index 1, because the same marina still holds the first save of this test.
  EXPECT_EQ(o.marina->istekler(YOL).at(1).govde, R"({"section":"urgent_notice"})");
}

TEST(PanelAyar, TheUrgentNoticeSavedIsExactlyWhatTheServerHolds) {
  SenkOrtami o;
  const json notice = {{"enabled", true}, {"text", "Fırtına uyarısı: iskeleler kapalı"}, {"link", ""},
                       {"link_label", "Detay"}};
  ASSERT_TRUE(panel_ayar_kaydet(o.kabuk, o.vt.u, "urgent_notice", {{"urgent_notice", notice}}, std::nullopt));
  auto ayarlar = panel_ayar_al(o.vt.u);
  ASSERT_TRUE(ayarlar) << ayarlar.error();
  // Compares the whole object, so the empty `link` must come back as an empty text and not be
  // lost.
  EXPECT_EQ((*ayarlar)["urgent_notice"], notice);
  EXPECT_EQ((*ayarlar)["site"]["published"], true);  // other sections untouched
}

TEST(PanelAyar, BrandingWithALogoIsAFormAndIsFollowedByACycle) {
  SenkOrtami o;
  // One size is a text and the others are numbers; as form fields they look alike, "70" beside
  // "64".
  const json veri = {{"branding",
                      {{"logo_navbar_size", 64}, {"logo_sidebar_size", "70"}, {"logo_footer_size", 48},
                       {"logo_login_size", 100}, {"show_wordmark", false}}}};
  // The length is given because the bytes contain NULs; without it the string would end at the
  // first one, after 8 bytes.
  const std::string png("\x89PNG\r\n\x1a\n\0\0", 10);
  auto sonuc = panel_ayar_kaydet(o.kabuk, o.vt.u, "branding", veri, logo("image/png", png, "Logo Ş.png"));
  ASSERT_TRUE(sonuc) << sonuc.error();
  auto istekler = o.marina->istekler(YOL);
  ASSERT_EQ(istekler.size(), 1u);
  std::vector<std::string> parcalar;
  // Reduces each part to one line: name=content for a field, name=file name;type for a file. The
  // file's bytes are left out here and compared on their own below.
  for (const auto& p : istekler[0].parcalar) parcalar.push_back(p.ad + "=" + (p.dosya_adi.empty() ? p.icerik : p.dosya_adi + ";" + p.icerik_turu));
  EXPECT_EQ(parcalar, (std::vector<std::string>{"section=branding", "branding[logo_footer_size]=48",
                                                "branding[logo_login_size]=100", "branding[logo_navbar_size]=64",
                                                "branding[logo_sidebar_size]=70", "branding[show_wordmark]=0",
                                                "logo=Logo Ş.png;image/png"}));
  EXPECT_EQ(istekler[0].parcalar.back().icerik, png);
  EXPECT_EQ(o.marina->dosya("panel:logo")->icerik, png);
  EXPECT_TRUE(nabiz_var(o));
  // Only the last event is checked: the status is published after the cycle, so whatever the cycle
  // itself announces comes earlier.
  EXPECT_EQ(o.olay_adlari().back(), "durum");
}

// Each refused case must end before the network with its own text. Cases with two faults, or one
// that passes an earlier check, also pin the order: type prefix, Base64, size, field names, full
// type, file name.
TEST(PanelAyar, LogoChecksSendNothing) {
  struct Durum {
    std::string ad;
    JsonNesnesi logo;
    json veri;
    std::string metin;  // empty: sent
  };
  const json veri = {{"branding", {{"show_wordmark", true}}}};
  const std::vector<Durum> durumlar = {
      {"gif", logo("image/gif", "GIF89a"), veri, ""},
      {"svg", logo("image/svg+xml", "<svg/>"), veri, ""},
      {"exactly 4 MiB", logo("image/png", std::string(EN_BUYUK_LOGO, 'p')), veri, ""},
      {"one byte more", logo("image/png", std::string(EN_BUYUK_LOGO + 1, 'p')), veri, LOGO_BUYUK},
      {"pdf", logo("application/pdf", "%PDF"), veri, LOGO_RESIM_DEGIL},
      {"capital type", logo("IMAGE/PNG", "p"), veri, LOGO_RESIM_DEGIL},
      {"too short", logo("image", "p"), veri, LOGO_RESIM_DEGIL},
      {"image/ alone", logo("image/", "p"), veri, LOGO_TURU_TANINMADI},
      {"type with a header after it", logo("image/png\r\nX-Ek: 1", "p"), veri, LOGO_TURU_TANINMADI},
      {"not Base64", {{"ad", "l.png"}, {"mime", "image/png"}, {"b64", "a=b"}}, veri, LOGO_OKUNAMADI},
      {"type checked before Base64", {{"ad", "l.pdf"}, {"mime", "text/plain"}, {"b64", "!"}}, veri,
       LOGO_RESIM_DEGIL},
      {"file name with a line break", logo("image/png", "p", "l.png\r\nX-Ek: 1"), veri, DOSYA_ADI_BOZUK},
      {"field name with a line break", logo("image/png", "p"), {{"branding", {{"a\nb", 1}}}}, PARCA_ADI_BOZUK},
  };
  for (const Durum& d : durumlar) {
    // A new environment for each case, so the request counts below belong to this case alone.
    SenkOrtami o;
    auto sonuc = panel_ayar_kaydet(o.kabuk, o.vt.u, "branding", d.veri, d.logo);
    if (d.metin.empty()) {
      EXPECT_TRUE(sonuc) << d.ad << ": " << sonuc.error();
      EXPECT_EQ(o.marina->istekler(YOL).size(), 1u) << d.ad;
    } else {
      ASSERT_FALSE(sonuc) << d.ad;
      EXPECT_EQ(sonuc.error(), d.metin) << d.ad;
      // Asks for requests to any path, so a sync cycle started after a refusal would show up here
      // as well.
      EXPECT_TRUE(o.marina->istekler().empty()) << d.ad;
    }
  }
}

// Runs each refusal through both the save and the read, since they share panel_hatasi, and checks
// that a refusal leaves local data and state as they were.
TEST(PanelAyar, RefusalTexts) {
  struct Durum {
    std::string ad;
    SahteYanit yanit;
    std::string metin;
  };
  // In the first case "X" stands under two fields and 3 is not a text, so "X\nY" remains. A `hata`
  // text in the reply is shown as it is, while the `message` of the 403 gives way to the program's
  // own text.
  const std::vector<Durum> durumlar = {
      {"errors joined once", SahteYanit::json_ile(422, {{"errors", {{"a", {"X"}}, {"b", {"X", "Y", 3}}}}}), "X\nY"},
      {"hata", SahteYanit::json_ile(422, {{"hata", "Geçersiz bölüm."}}), "Geçersiz bölüm."},
      {"500 html", SahteYanit::ham(500, "<h1>hata</h1>"), "Sunucu hatası (500)."},
      {"bare 401", SahteYanit::ham(401, ""), senk::ERISIM_YOK},
      {"401 withdrawn", SahteYanit::json_ile(401, {{"kod", "cihaz_iptal"}}), senk::ERISIM_YOK},
      {"403", SahteYanit::json_ile(403, {{"message", "Forbidden"}}), YONETIM_YETKISI},
      {"404", SahteYanit::ham(404, ""), senk::SURUM_TANINMIYOR},
      {"413", SahteYanit::ham(413, ""), LOGO_BUYUK},
      {"no reply", SahteYanit::bos_kapat(), PANEL_BAGLANTI_YOK},
  };
  for (const Durum& d : durumlar) {
    SenkOrtami o(1500ms);
    // One stored record, so that the count at the end can show that no refusal, a 401 included,
    // wipes local data.
    o.vt.sunucu_kaydi("members", "u1", 1, "{}");
    // Queued twice: once for the save and once for the read that follows it.
    o.marina->yanit_sirala(YOL, d.yanit, 2);
    auto kayit = panel_ayar_kaydet(o.kabuk, o.vt.u, "general", {{"general", {{"name", "x"}}}}, std::nullopt);
    ASSERT_FALSE(kayit) << d.ad;
    EXPECT_EQ(kayit.error(), d.metin) << d.ad;
    // "general" is a section that a cycle follows once accepted, so no heartbeat here means the
    // refusal returned before that step.
    EXPECT_FALSE(nabiz_var(o)) << d.ad;
    if (d.ad != "no reply") {
      auto okuma = panel_ayar_al(o.vt.u);
      ASSERT_FALSE(okuma) << d.ad;
      EXPECT_EQ(okuma.error(), d.metin) << d.ad;
    }
    EXPECT_EQ(o.vt.sayi("SELECT count(*) FROM kayit"), 1) << d.ad;
    // The program stays unlocked, even after the 401 that says the device was withdrawn.
    EXPECT_TRUE(o.vt.u.acik.load()) << d.ad;
  }
}

// All three replies have a success status, so the status mapping lets them through and the object
// check in panel_ayar_al has to stop them.
TEST(PanelAyar, AReadThatIsNotASettingsObjectIsAnError) {
  for (const SahteYanit& y : {SahteYanit::ham(200, "<html>bakım</html>"), SahteYanit::json_ile(200, json::array()),
                              SahteYanit::ham(204, "")}) {
    SenkOrtami o;
    o.marina->yanit_sirala(YOL, y);
    auto r = panel_ayar_al(o.vt.u);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), AYARLAR_OKUNAMADI);
  }
  // The counterpart: with no reply queued, the fake marina answers with its own settings and the
  // read succeeds.
  SenkOrtami o;
  auto r = panel_ayar_al(o.vt.u);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ((*r)["general"]["short_name"], "Yakamoz Koyu");
}

TEST(PanelAyar, ChecksBeforeTheRequest) {
  SenkOrtami o;
  // Section names are matched exactly, so the capital letter in "Site" is enough for a refusal.
  EXPECT_EQ(panel_ayar_kaydet(o.kabuk, o.vt.u, "Site", json::object(), std::nullopt).error(), GECERSIZ_BOLUM);
  // "logo" is the name of the file part and not a section; the valid logo sent along does not
  // change the answer.
  EXPECT_EQ(panel_ayar_kaydet(o.kabuk, o.vt.u, "logo", json::object(), logo("image/png", "p")).error(),
            GECERSIZ_BOLUM);
  o.vt.u.acik.store(false);
  EXPECT_EQ(panel_ayar_al(o.vt.u).error(), OTURUM_KILITLI);
  // Both the lock and the section are wrong here, and the lock's text wins because the identity is
  // taken first.
  EXPECT_EQ(panel_ayar_kaydet(o.kabuk, o.vt.u, "Site", json::object(), std::nullopt).error(), OTURUM_KILITLI);
  EXPECT_TRUE(o.marina->istekler().empty());
}

}  // namespace
}  // namespace dokvara::panel_ayar
