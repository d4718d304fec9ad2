// The marina's operations in the real window, against the demo marina: a
// pier switched to maintenance and back on the map; a guest boat entered
// and its stay cancelled; a meter reading with a consumption debt that the
// debts page then shows; a contract renewed and printed; an SMS to the
// debtors listed in the history. Each step is checked on the fake server.
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "uctan_uca/paylasilan_oturum.h"

namespace dokvara::uctan_uca {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// Tests here take their subjects from the server's tables at run time, by condition rather than by
// fixed ids. After acting in the window they read the same record back by its uuid, so a step
// passes on what the server holds and not only on what the page says.
class IsletmeUctanUca : public PaylasilanOturum {
 protected:
  // An available pier without boats or active reservations.
  json bos_peron() {
    return sunucuda_bul("piers", [](test::MarinaVerisi& v, const json& p) {
      if (p.value("status", std::string()) != "available") return false;
      // A boat's pier_id holds the pier's id, not its uuid. It is read as json because a missing
      // or null value then simply compares unequal, where reading a null as a typed value would
      // throw.
      for (const json& b : v.kayitlar("boats"))
        if (b.value("pier_id", json()) == p["id"]) return false;
      // Only an active reservation rules a pier out; one with a cancelled stay can be picked
      // again.
      for (const json& r : v.kayitlar("pier_reservations"))
        if (r.value("pier_id", json()) == p["id"] && r.value("status", std::string()) == "active") return false;
      return true;
    });
  }

  // Waits (up to 10 s) until `kosul` holds of the server's record.
  template <class F>
  json sunucuda_bekle(const std::string& tablo, const std::string& uuid, F kosul) {
    json r;
    // A hundred tries with 100 ms between them. When time runs out the last record read is
    // returned instead of an error, so callers must check the field again; their EXPECT then shows
    // the status that was really there.
    for (int i = 0; i < 100; ++i) {
      r = sunucuda(tablo, uuid);
      if (kosul(r)) return r;
      std::this_thread::sleep_for(100ms);
    }
    return r;
  }
};

TEST_F(IsletmeUctanUca, APierGoesToMaintenanceAndBackOnTheMap) {
  const json peron = bos_peron();
  ASSERT_TRUE(peron.is_object());
  const std::string ad = peron["name"], uuid = peron["uuid"];

  o().sayfaya_git("Peron Durumu");
  // The map is SVG, whose elements have a namespace of their own that a plain g or text step in
  // XPath would miss, hence local-name(). The " ·" after the name keeps one pier from matching
  // another that merely begins alike: "A-1 ·" is not the start of "A-10 ·".
  const std::string yer = "//*[local-name()='g'][*[local-name()='title'][starts-with(normalize-space(), " +
                          xp(ad + " ·") + ")]]/*[local-name()='text']";
  s().tikla(s().bul_xpath(yer));
  s().tikla(s().bul_xpath("//main//button[normalize-space()='Bakıma al' and not(@disabled)]"));
  o().metni_bekle(ad + " bakıma alındı");
  o().ekran("isletme-1-bakimda");
  EXPECT_EQ(sunucuda_bekle("piers", uuid, [](const json& p) { return p["status"] == "maintenance"; })["status"],
            "maintenance");
  s().tikla(s().bul_xpath("//main//button[normalize-space()='Bakımdan çıkar' and not(@disabled)]"));
  o().metni_bekle(ad + " bakımdan çıkarıldı");
  EXPECT_EQ(sunucuda_bekle("piers", uuid, [](const json& p) { return p["status"] == "available"; })["status"],
            "available");
}

TEST_F(IsletmeUctanUca, AGuestBoatIsEnteredAndItsStayCancelled) {
  const std::string misafir = "Kaptan Uçtan Uca";
  const json peron = bos_peron();
  ASSERT_TRUE(peron.is_object());
  o().sayfaya_git("Misafir Tekneler");
  s().tikla(s().bul_xpath("//main//button[normalize-space()='Misafir tekne girişi']"));
  s().yaz(s().bul_xpath("//div[@role='dialog']//label[starts-with(normalize-space(), 'Misafir adı soyadı')]/input"),
          misafir);
  s().yaz(s().bul_xpath("//div[@role='dialog']//label[starts-with(normalize-space(), 'Tekne adı')]/input"),
          "Mavi Yolcu");
  s().tikla(s().bul_xpath("//div[@role='dialog']//label[starts-with(normalize-space(), 'Peron')]/select/option[starts-with(normalize-space(), " +
                          xp(peron["name"].get<std::string>()) + ")]"));
  o().ekran("isletme-2-misafir");
  s().tikla(s().bul_xpath("//div[@role='dialog']//button[normalize-space()='Kaydet']"));
  o().metni_bekle("misafir girişi kaydedildi");
  // The stay is looked up by the guest's name, the one value this test made up. Its uuid then
  // leads to the same record after the cancellation.
  const json rez = sunucuda_bul("pier_reservations",
                                [&](test::MarinaVerisi&, const json& r) { return r.value("guest_name", json()) == misafir; });
  ASSERT_TRUE(rez.is_object());
  EXPECT_EQ(rez["reservation_kind"], "guest");
  o().esitle();

  // The button is sought inside the row that holds the guest's name, so that no other stay is
  // cancelled.
  s().tikla(s().bul_xpath("//main//tr[.//*[contains(normalize-space(), " + xp(misafir) +
                          ")]]//button[normalize-space()='İptal et' and not(@disabled)]"));
  o().metni_bekle("Rezervasyon iptal edildi");
  EXPECT_EQ(sunucuda("pier_reservations", rez["uuid"])["status"], "cancelled");
}

TEST_F(IsletmeUctanUca, AMeterReadingWithADebtShowsOnTheDebtsPage) {
  // The meter must be active and belong to a member, since the reading is to open a debt for one.
  const json sayac = sunucuda_bul("meters", [](test::MarinaVerisi&, const json& m) {
    return !m.value("member_id", json()).is_null() && m.value("active", false);
  });
  ASSERT_TRUE(sayac.is_object());
  const std::string kod = sayac["code"];
  const double son = sayac.value("last_index", 0.0);

  o().sayfaya_git("Sayaç Okuma");
  // The new index is the last one cut to a whole number plus 25: 1240.6 gives 1265, and a meter
  // without a last index gets 25. Dumping the label as JSON supplies the quotes and escapes for
  // the attribute selector.
  s().yaz(s().bul("[aria-label=" + json(kod + " yeni endeks").dump() + "]"), std::to_string(static_cast<int64_t>(son) + 25));
  const std::string onay = s().bul_xpath("//main//label[contains(normalize-space(), 'Üyeye tüketim borcu aç')]/input");
  // The long key is the WebDriver standard's marker for an element reference, which turns the id
  // into the element itself in the script. The box is clicked only when it is not ticked, as a
  // click on a ticked one would clear it.
  if (s().calistir("return arguments[0].checked;", json::array({{{"element-6066-11e4-a52e-4f735466cecf", onay}}})) != true)
    s().tikla(onay);
  o().ekran("isletme-3-sayac");
  s().tikla(s().bul_xpath("//main//button[normalize-space()='1 okumayı kaydet' and not(@disabled)]"));
  json borc;
  // Polls until the debt is on the server, at most a hundred times, sleeping only after a miss.
  for (int i = 0; i < 100 && !borc.is_object(); ++i) {
    borc = sunucuda_bul("member_dues", [&](test::MarinaVerisi&, const json& b) {
      const std::string t = b.value("title", std::string());
      // True when the title ends with the meter's code. The length is compared first because the
      // unsigned subtraction would wrap for a shorter title and compare would throw.
      return t.size() >= kod.size() && t.compare(t.size() - kod.size(), kod.size(), kod) == 0;
    });
    if (!borc.is_object()) std::this_thread::sleep_for(100ms);
  }
  ASSERT_TRUE(borc.is_object()) << s().sayfa_metni();
  o().esitle();

  o().sayfaya_git("Borç & Tahsilat");
  s().bul_xpath("//main//tr[td[normalize-space()=" + xp(borc["title"].get<std::string>()) + "]]");
  o().ekran("isletme-4-sayac-borcu");
}

TEST_F(IsletmeUctanUca, AContractIsRenewedAndPrinted) {
  const json soz = sunucuda_bul("contracts", [](test::MarinaVerisi&, const json& c) {
    return c.value("status", json()) == "aktif" && c.value("contract_no", json()).is_string();
  });
  ASSERT_TRUE(soz.is_object());
  const std::string no = soz["contract_no"];
  // Counts afresh at each call, so the same lambda serves before and after the renewal.
  const auto sayi = [&] {
    return o().marina().veri([](test::MarinaVerisi& v) { return v.kayitlar("contracts").size(); });
  };
  const size_t onceki = sayi();

  o().sayfaya_git("Sözleşmeler");
  s().tikla(s().bul_xpath("//main//tr//*[normalize-space()=" + xp(no) + "]"));
  s().tikla(s().bul_xpath("//div[@aria-label='Sözleşme ayrıntısı']//button[normalize-space()='Yenile' and not(@disabled)]"));
  o().metni_bekle("Sözleşme yenilendi; yeni dönem oluşturuldu.");
  EXPECT_EQ(sayi(), onceki + 1);
  EXPECT_EQ(sunucuda("contracts", soz["uuid"])["status"], "yenilendi");
  // Takes the table's last record as the new contract; the count above shows that exactly one was
  // added, and the member is compared next.
  const json yeni = o().marina().veri([](test::MarinaVerisi& v) { return v.kayitlar("contracts").back(); });
  EXPECT_EQ(yeni["member_id"], soz["member_id"]) << yeni.dump();
  o().esitle();
  // The name is copied out inside the callback, so the pointer into the server's data is not used
  // after it returns. An unknown member gives an empty name.
  const std::string uye = o().marina().veri([&](test::MarinaVerisi& v) {
    const json* u = v.bul("members", soz["member_id"].get<int64_t>());
    return u ? (*u)["first_name"].get<std::string>() + " " + (*u)["last_name"].get<std::string>() : std::string();
  });
  // The new period under its own number, of the same member; the old one renewed.
  const std::string yeni_satir = "//main//tr[td[normalize-space()=" + xp(yeni["contract_no"].get<std::string>()) +
                                 "] and td[normalize-space()=" + xp(uye) + "]]";
  s().bul_xpath(yeni_satir);
  // Waits until no cell shows the old number, compared whole, so a longer number containing it
  // does not count.
  s().bekle("return ![...document.querySelectorAll('main tr td')].some((t) => t.textContent === " +
            json(no).dump() + ");");
  o().ekran("isletme-5-yenilendi");

  // The new contract, printed.
  s().tikla(s().bul_xpath(yeni_satir + "/td[1]"));
  // Cleared before the click, so that the text awaited below comes from this print.
  o().baskiyi_temizle();
  s().tikla(s().bul_xpath("//div[@aria-label='Sözleşme ayrıntısı']//button[normalize-space()='Yazdır']"));
  o().baskiyi_bekle({"Sözleşmesi", uye, yeni["contract_no"].get<std::string>()});
}

TEST_F(IsletmeUctanUca, AnSmsToTheDebtorsIsInTheHistory) {
  const std::string mesaj = "Sayın üyemiz, aidat borcunuzu ofisimizde ödeyebilirsiniz. Yakamoz Koyu";
  o().sayfaya_git("Duyuru / SMS");
  s().tikla(s().bul_xpath("//main//button[starts-with(normalize-space(), 'Borçlu üyeler')]"));
  s().yaz(s().bul("textarea[aria-label='Mesaj']"), mesaj);
  o().ekran("isletme-6-sms");
  s().tikla(s().bul_xpath("//main//button[contains(normalize-space(), 'kişiye gönder') and not(@disabled)]"));
  const std::string gecmis = "//div[@aria-label='Gönderim geçmişi']";
  // substr counts bytes, not letters: ı and ü take two each, so 20 bytes end after "Sayın üyemiz,
  // aida", between characters. If the message changes, a cut through a letter would leave invalid
  // UTF-8 in the XPath.
  s().bul_xpath(gecmis + "//div[contains(@class, 'isl-gecmis') and contains(normalize-space(), " +
                xp(mesaj.substr(0, 20)) + ")]");
  const auto sms = o().marina().istekler("/api/sync/komut");
  bool gitti = false;
  // Other commands may have gone to the same address, so one request with the message's opening
  // words is enough.
  for (const auto& i : sms) gitti = gitti || i.govde.find("Sayın üyemiz") != std::string::npos;
  EXPECT_TRUE(gitti);
  o().ekran("isletme-7-sms-gecmis");
}

}  // namespace
}  // namespace dokvara::uctan_uca
