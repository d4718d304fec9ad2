// The custodian depot in the real window, against the demo marina: a record
// with two items and a PDF saved through the record form reaches the server
// (items and file in the form's order), shows in the list and the stock;
// closed through the list's "Kapat", its items leave the stock; the report
// printed to PDF lists it.
#include <string>

#include <gtest/gtest.h>

#include "test/sahte_sunucu/demo_verisi.h"
#include "uctan_uca/paylasilan_oturum.h"

namespace dokvara::uctan_uca {
namespace {

using nlohmann::json;

class YedieminUctanUca : public PaylasilanOturum {
 protected:
  // The stock tile of a product on the depot page ("" when there is none).
  std::string stok(const std::string& urun) {
    return s()
        .calistir(
            "const t = [...document.querySelectorAll('.yd-stok > div')].find((d) => "
            "d.querySelector('.yd-ad')?.textContent === arguments[0]);"
            "return t ? t.querySelector('b').textContent : '';",
            json::array({urun}))
        .get<std::string>();
  }

  json sunucudaki_evrak(const std::string& baslik) {
    return o().marina().veri([&](test::MarinaVerisi& v) {
      for (const json& e : v.kayitlar("yediemin_evraklar"))
        if (e.value("baslik", std::string()) == baslik) return e;
      return json();
    });
  }
};

TEST_F(YedieminUctanUca, ARecordWithTwoItemsAndAPdfEntersTheStockAndLeavesItWhenClosed) {
  const std::string baslik = "Sahil Güvenlik el koyma tutanağı · uçtan uca";
  const std::string yelek = "Uçtan uca can yeleği", halat = "Uçtan uca bağlama halatı";
  const std::string pdf = test::kucuk_pdf("El koyma tutanagi", {"Can yelegi 12 adet", "Halat 3 adet"});

  o().sayfaya_git("Yediemin Deposu");
  EXPECT_EQ(stok(yelek), "");
  s().tikla(s().bul_xpath("//main//button[normalize-space()='Yeni Kayıt']"));
  s().tikla(s().bul("#yd-kisi option:nth-child(2)"));
  s().yaz(s().bul("#yd-baslik"), baslik);
  s().yaz(s().bul("#yd-kurum"), "Sahil Güvenlik Komutanlığı");
  s().yaz(s().bul("[aria-label='Ürün 1']"), yelek);
  s().yaz(s().bul("[aria-label='Miktar 1']"), "12");
  s().tikla(s().bul_xpath("//div[@role='dialog']//button[normalize-space()='Ürün ekle']"));
  s().yaz(s().bul("[aria-label='Ürün 2']"), halat);
  s().yaz(s().bul("[aria-label='Miktar 2']"), "3");
  o().dosya_sec(s().bul("[role=dialog] input[type=file]"), "tutanak.pdf", "application/pdf", pdf);
  o().metni_bekle("tutanak.pdf");
  o().ekran("yediemin-1-form");
  s().tikla(s().bul_xpath("//div[@role='dialog']//button[normalize-space()='Kaydet']"));

  // On the server: the record, its two items and the file as sent.
  s().bekle("return !document.querySelector('[role=dialog]');");
  const json evrak = sunucudaki_evrak(baslik);
  ASSERT_TRUE(evrak.is_object()) << s().sayfa_metni();
  const auto [kalemler, dosyalar] = o().marina().veri([&](test::MarinaVerisi& v) {
    json k = json::array(), d = json::array();
    for (const json& r : v.kayitlar("yediemin_kalemler"))
      if (r["evrak_id"] == evrak["id"]) k.push_back(r["miktar"]);
    for (const json& r : v.kayitlar("yediemin_dosyalar"))
      if (r["evrak_id"] == evrak["id"]) d.push_back(r);
    return std::pair{k, d};
  });
  EXPECT_EQ(kalemler, json({12, 3}));
  ASSERT_EQ(dosyalar.size(), 1u);
  EXPECT_EQ(dosyalar[0]["orijinal_ad"], "tutanak.pdf");
  const auto saklanan = o().marina().dosya("yediemin:" + dosyalar[0]["uuid"].get<std::string>());
  ASSERT_TRUE(saklanan.has_value());
  EXPECT_EQ(saklanan->icerik, pdf);

  // In the list and the stock.
  const std::string satir = "//main//tr[.//*[normalize-space()=" + xp(baslik) + "]]";
  s().bul_xpath(satir);
  s().bekle("return [...document.querySelectorAll('.yd-stok .yd-ad')].some((d) => d.textContent === " +
            json(yelek).dump() + ");");
  EXPECT_EQ(stok(yelek), "12 Adet");
  EXPECT_EQ(stok(halat), "3 Adet");
  o().ekran("yediemin-2-stok");

  // Closed: the same record, and its items leave the stock.
  s().tikla(s().bul_xpath(satir + "//button[normalize-space()='Kapat']"));
  s().bul("#yd-kapanis-zaman");
  o().ekran("yediemin-3-kapanis");
  s().tikla(s().bul_xpath("//div[@role='dialog']//button[normalize-space()='Evrakı kapat']"));
  s().bekle("return !document.querySelector('[role=dialog]');");
  s().bekle("return ![...document.querySelectorAll('.yd-stok .yd-ad')].some((d) => d.textContent === " + json(yelek).dump() +
            ");");
  EXPECT_EQ(stok(halat), "");
  const json kapali = sunucudaki_evrak(baslik);
  EXPECT_EQ(kapali["id"], evrak["id"]);
  EXPECT_EQ(kapali["tur"], "kapali") << kapali.dump();

  // The report over the period, printed.
  o().sayfaya_git("Yediemin Rapor");
  o().metni_bekle(baslik);
  o().ekran("yediemin-4-rapor");
  o().baskiyi_temizle();
  s().tikla(s().bul_xpath("//main//button[normalize-space()='Yazdır / PDF']"));
  // Short texts: the report's narrow columns wrap longer ones across lines.
  o().baskiyi_bekle({"Yediemin Deposu Raporu", "can yeleği", "bağlama halatı"});
}

}  // namespace
}  // namespace dokvara::uctan_uca
