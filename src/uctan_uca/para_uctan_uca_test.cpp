// The marina's money in the real window, against the demo marina: a
// collection taken while the marina cannot be reached prints its
// provisional "GEÇİCİ-" receipt, waits in the queue and, once the marina is
// back, gets its real receipt number in the cashbox, whose reprint carries
// that number; a debt entered on the debts page is refused deletion with a
// wrong PIN (the server's text, nothing deleted) and deleted with the
// demo's PIN. Printed pages are read back with pdftotext.
//
// One program, one enrolment for every test of the file (they run in the
// order written and each leaves the marina reachable).
#include <memory>
#include <regex>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "uctan_uca/paylasilan_oturum.h"

namespace dokvara::uctan_uca {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

class ParaUctanUca : public PaylasilanOturum {
 protected:

  // A demo member with an open due: {uuid, id, ad} ("Ad Soyad").
  json borclu_uye() {
    return o().marina().veri([](test::MarinaVerisi& v) {
      for (const json& b : v.kayitlar("member_dues")) {
        if (b.value("status", std::string()) == "paid") continue;
        const json* u = v.bul("members", b["member_id"].get<int64_t>());
        if (u == nullptr || u->value("status", std::string()) != "active") continue;
        return json{{"uuid", (*u)["uuid"]},
                    {"id", (*u)["id"]},
                    {"ad", (*u)["first_name"].get<std::string>() + " " + (*u)["last_name"].get<std::string>()}};
      }
      return json();
    });
  }

  // Picks `ad` in the member chooser of the open dialog.
  void uye_sec(const std::string& ad) {
    s().yaz(s().bul("#uye-ara"), ad);
    s().tikla(s().bul_xpath("//div[@role='listbox']//button[b[normalize-space()=" + xp(ad) + "]]"));
  }

  json sunucudaki(const std::string& tablo, const std::string& alan, const json& deger) {
    return o().marina().veri([&](test::MarinaVerisi& v) {
      for (const json& r : v.kayitlar(tablo))
        if (r.contains(alan) && r[alan] == deger) return r;
      return json();
    });
  }
};

TEST_F(ParaUctanUca, AnOfflineCollectionPrintsAProvisionalReceiptAndGetsItsNumberWhenTheMarinaIsBack) {
  const json uye = borclu_uye();
  ASSERT_TRUE(uye.is_object()) << "the demo marina has no debtor";
  const std::string ad = uye["ad"];
  const auto tahsilat_sayisi = [&] {
    return o().marina().veri([](test::MarinaVerisi& v) { return v.kayitlar("member_collections").size(); });
  };
  const size_t onceki_tahsilat = tahsilat_sayisi();

  // The marina goes away; the next cycle finds out.
  o().marina_erisilebilir(false);
  EXPECT_EQ(o().esitle()["cevrimici"], false);

  o().sayfaya_git("Borç & Tahsilat");
  o().metni_bekle("Çevrimdışı");
  s().tikla(s().bul_xpath("//main//button[starts-with(normalize-space(), 'Tahsilat al')]"));
  o().metni_bekle("İnternet yok: tahsilat sıraya alınır");
  uye_sec(ad);
  o().metni_bekle("Borçlara dağılım (en eski vadeden)");
  o().doldur(s().bul("#tahsilat-tutar"), "1.250,50");
  s().yaz(s().bul("#tahsilat-not"), "Uçtan uca tahsilat");
  o().ekran("para-2-tahsilat-cevrimdisi");
  o().baskiyi_temizle();
  s().tikla(s().bul_xpath(dugme("Kaydet ve yazdır")));
  o().metni_bekle("Tahsilat bu bilgisayara kaydedildi");
  EXPECT_EQ(tahsilat_sayisi(), onceki_tahsilat);
  // The dialog prints the provisional receipt as it closes.
  const std::string ilk_baski = o().baskiyi_bekle({"Geçici Tahsilat Belgesi", "GEÇİCİ-", ad, "1.250,50"});

  // The cashbox lists it as queued; its provisional receipt: its own title,
  // the queued command's number, the member, the amount in figures and in
  // words.
  o().sayfaya_git("Kasa & Makbuzlar");
  s().tikla(s().bul_xpath("//button[normalize-space()='Tahsilatlar · 1 sırada']"));
  const std::string sirada = "//tr[.//*[normalize-space()='Sırada · makbuz no bekleniyor']]";
  s().bul_xpath(sirada);
  o().ekran("para-3-kasa-sirada");
  o().baskiyi_temizle();
  s().tikla(s().bul_xpath(sirada + "//button[normalize-space()='Geçici belge']"));
  const std::string gecici = o().baskiyi_bekle(
      {"Geçici Tahsilat Belgesi", "GEÇİCİ-", ad, "1.250,50", "Yalnız bin iki yüz elli Türk lirası elli kuruş",
       "Uçtan uca tahsilat", "Resmi makbuz numarası"});
  EXPECT_EQ(o().baski_sayfa_sayisi(), 1) << gecici;
  std::smatch no;
  ASSERT_TRUE(std::regex_search(gecici, no, std::regex("GEÇİCİ-[0-9A-F]{8}"))) << gecici;
  EXPECT_NE(ilk_baski.find(no.str()), std::string::npos) << "the reprint has another number:\n" << ilk_baski;

  // The marina is back: the collection goes, its receipt comes back.
  o().marina_erisilebilir(true);
  const json d = o().esitle();
  EXPECT_EQ(d["cevrimici"], true) << d.dump();
  ASSERT_EQ(tahsilat_sayisi(), onceki_tahsilat + 1);
  const json makbuz = o().marina().veri([&](test::MarinaVerisi& v) {
    const auto m = v.kayitlar("payment_receipts");
    return m.empty() ? json() : m.back();
  });
  ASSERT_EQ(makbuz["member_id"], uye["id"]) << makbuz.dump();
  EXPECT_EQ(makbuz["amount"], 1250.5);
  const std::string makbuz_no = makbuz["receipt_no"];
  s().bul_xpath("//button[normalize-space()='Tahsilatlar']");
  s().tikla(s().bul_xpath("//button[normalize-space()='Makbuzlar']"));
  const std::string satir = "//tr[td/b[normalize-space()=" + xp(makbuz_no) + "]]";
  s().bul_xpath(satir);
  o().ekran("para-4-kasa-makbuz");

  // The reprint is the real receipt under its number.
  o().baskiyi_temizle();
  s().tikla(s().bul_xpath(satir + "//button[normalize-space()='Yazdır']"));
  const std::string resmi = o().baskiyi_bekle({"Tahsilat Makbuzu", makbuz_no, ad, "1.250,50"});
  EXPECT_EQ(resmi.find("GEÇİCİ"), std::string::npos) << resmi;
}

TEST_F(ParaUctanUca, ADebtIsRefusedDeletionWithAWrongPinAndDeletedWithTheDemoPin) {
  const json uye = borclu_uye();
  ASSERT_TRUE(uye.is_object());
  const std::string ad = uye["ad"];
  const std::string baslik = "Uçtan uca vinç hizmeti";

  o().sayfaya_git("Borç & Tahsilat");
  s().tikla(s().bul_xpath("//main//button[normalize-space()='Borç / aidat ekle']"));
  uye_sec(ad);
  // Not a monthly due: the member's due of this month is there already.
  s().tikla(s().bul_xpath("//div[@role='dialog']//button[normalize-space()='Diğer']"));
  o().doldur(s().bul("#borc-baslik"), baslik);
  s().yaz(s().bul("#borc-tutar"), "480");
  o().ekran("para-5-borc-penceresi");
  s().tikla(s().bul_xpath("//div[@role='dialog']//button[normalize-space()='Kaydet']"));

  // The debt reaches the server, and its row on this computer its delete button.
  json borc;
  for (int i = 0; i < 100 && !borc.is_object(); ++i) {
    borc = sunucudaki("member_dues", "title", baslik);
    if (!borc.is_object()) std::this_thread::sleep_for(100ms);
  }
  ASSERT_TRUE(borc.is_object()) << s().sayfa_metni();
  EXPECT_EQ(borc["member_id"], uye["id"]);
  EXPECT_EQ(borc["amount"], 480);
  o().esitle();
  const std::string sil = "//tr[td[contains(., " + xp(baslik) + ")]]//button[@title=" + xp("Borç · " + ad + " · sil") +
                          " and not(@disabled)]";
  s().tikla(s().bul_xpath(sil));

  // A wrong PIN: the server's text, nothing deleted.
  const std::string pin = s().bul("#silme-pin");
  o().ekran("para-6-silme-pin");
  s().yaz(pin, "9999");
  s().tikla(s().bul_xpath("//div[@role='dialog']//button[normalize-space()='Sil']"));
  EXPECT_EQ(s().metin(s().bul("[role=alert]")), "Silme PIN kodu hatalı.");
  o().ekran("para-7-yanlis-pin");
  EXPECT_TRUE(sunucudaki("member_dues", "title", baslik).is_object());

  // The demo's PIN deletes it there and here.
  o().doldur(pin, "1234");
  s().tikla(s().bul_xpath("//div[@role='dialog']//button[normalize-space()='Sil']"));
  o().metni_bekle("silindi");
  EXPECT_TRUE(sunucudaki("member_dues", "title", baslik).is_null());
  s().bekle("return !document.querySelector('#silme-pin') && !document.body.textContent.includes(" + json(baslik).dump() +
            ");");
  o().ekran("para-8-silindi");
}

}  // namespace
}  // namespace dokvara::uctan_uca
