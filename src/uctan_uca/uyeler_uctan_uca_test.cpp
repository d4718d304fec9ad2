// Members, boats and documents in the real window, against the demo marina:
// a member with a first boat entered while the marina is away stands on top
// of the list as new, gets a document dropped on its documents dialog
// (queued: the member has no server id yet), and once the marina is back
// gets its server number while the document reaches the server with its
// bytes in the same cycle; a boat's second photo becomes its cover; a
// document a member uploaded is marked reviewed; a boat is deleted with the
// demo PIN.
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "test/sahte_sunucu/demo_verisi.h"
#include "uctan_uca/paylasilan_oturum.h"

namespace dokvara::uctan_uca {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

const std::string ESCAPE = "\xEE\x80\x8C";  // U+E00C

class UyelerUctanUca : public PaylasilanOturum {};

TEST_F(UyelerUctanUca, AMemberEnteredOfflineGetsItsNumberAndItsDroppedDocumentReachesTheServer) {
  const std::string pdf = test::kucuk_pdf("Baglama sozlesmesi", {"Deniz Yildiz", "Tekne: Yakamoz"});
  o().marina_erisilebilir(false);
  o().esitle();

  o().sayfaya_git("Üyeler");
  s().tikla(s().bul_xpath("//main//button[starts-with(normalize-space(), 'Yeni üye')]"));
  s().bul_xpath("//main//h1[normalize-space()='Yeni üye kaydı']");
  s().yaz(s().bul("#uf-ad"), "Deniz");
  s().yaz(s().bul("#uf-soyad"), "Yıldızoğlu");
  s().yaz(s().bul("#uf-tel"), "0532 555 44 33");
  s().yaz(s().bul("#uf-tekne"), "Yakamoz Rüzgârı");
  s().yaz(s().bul("#uf-boy"), "9,5");
  o().ekran("uyeler-1-form");
  s().tikla(s().bul_xpath("//main//button[normalize-space()='Kaydet Ctrl S']"));
  o().metni_bekle("Deniz Yıldızoğlu bu bilgisayara kaydedildi");

  // On top of the list, new and marked as waiting to go.
  s().bul_xpath("//main//h1[normalize-space()='Üyeler']");
  const std::string ilk = "(//main//tbody/tr)[1]";
  s().bul_xpath(ilk + "[.//b[normalize-space()='Deniz Yıldızoğlu'] and .//b[normalize-space()='Yeni']]");
  o().metni_bekle("Bu bilgisayarda · gönderilecek");
  o().ekran("uyeler-2-liste-yeni");

  // A document dropped on its documents dialog waits for the member.
  s().tikla(s().bul_xpath(ilk + "//b[normalize-space()='Deniz Yıldızoğlu']"));
  s().tikla(s().bul_xpath("//main//button[normalize-space()='Evrak ekle']"));
  o().dosya_birak(s().bul(".evrak-pencere"), "bağlama-sözleşmesi.pdf", "application/pdf", pdf);
  o().doldur(s().bul("#ey-baslik"), "2027 bağlama sözleşmesi");
  o().ekran("uyeler-3-evrak-formu");
  s().tikla(s().bul_xpath("//div[contains(@class, 'evrak-pencere')]//button[normalize-space()='Yükle']"));
  o().metni_bekle("2027 bağlama sözleşmesi");
  EXPECT_EQ(o().durum()["bekleyen_dosya"], 1);
  s().tus(ESCAPE);

  // The marina is back: one cycle sends the member, then its document.
  o().marina_erisilebilir(true);
  o().esitle();
  const json uye = sunucuda_bul("members", [](test::MarinaVerisi&, const json& r) {
    return r.value("last_name", json()) == "Yıldızoğlu";
  });
  ASSERT_TRUE(uye.is_object());
  ASSERT_TRUE(uye["member_no"].is_string()) << uye.dump();
  const json tekne = sunucuda_bul("boats", [&](test::MarinaVerisi&, const json& r) { return r["member_id"] == uye["id"]; });
  ASSERT_TRUE(tekne.is_object());
  EXPECT_EQ(tekne["name"], "Yakamoz Rüzgârı");
  EXPECT_EQ(tekne["length_m"], 9.5);
  const json evrak = sunucuda_bul("member_documents", [&](test::MarinaVerisi&, const json& r) { return r["member_id"] == uye["id"]; });
  ASSERT_TRUE(evrak.is_object());
  EXPECT_EQ(evrak["baslik"], "2027 bağlama sözleşmesi");
  const auto dosya = o().marina().dosya("evrak:" + evrak["uuid"].get<std::string>());
  ASSERT_TRUE(dosya.has_value());
  EXPECT_EQ(dosya->icerik, pdf);
  EXPECT_EQ(o().durum()["bekleyen_dosya"], 0);

  // Its number replaces "Yeni" in the list.
  o().sayfaya_git("Üyeler");
  s().bul_xpath("//main//tr[.//b[normalize-space()='Deniz Yıldızoğlu'] and .//span[normalize-space()=" +
                xp(uye["member_no"].get<std::string>()) + "]]");
  o().ekran("uyeler-4-numarali");
}

TEST_F(UyelerUctanUca, ABoatsSecondPhotoBecomesItsCover) {
  const json tekne = sunucuda_bul("boats", [](test::MarinaVerisi&, const json& r) {
    return r.contains("photos") && r["photos"].is_array() && r["photos"].size() >= 3;
  });
  ASSERT_TRUE(tekne.is_object());
  const json onceki = tekne["photos"];

  o().sayfaya_git("Tekneler");
  s().tikla(s().bul_xpath("//main//tr//b[normalize-space()=" + xp(tekne["name"].get<std::string>()) + "]"));
  s().tikla(s().bul_xpath("//main//button[normalize-space()='Fotoğrafları yönet']"));
  s().tikla(s().bul_xpath("//div[@role='dialog']//div[contains(@class, 'foto-seridi-alt')]/*[@title='Fotoğraf 2']"));
  o().ekran("uyeler-5-fotograflar");
  s().tikla(s().bul_xpath("//div[@role='dialog']//button[normalize-space()='Kapak yap' and not(@disabled)]"));
  o().metni_bekle("Kapak fotoğrafı değiştirildi.");
  json sonra;
  for (int i = 0; i < 100; ++i) {
    sonra = sunucuda("boats", tekne["uuid"])["photos"];
    if (sonra != onceki) break;
    std::this_thread::sleep_for(100ms);
  }
  ASSERT_EQ(sonra.size(), onceki.size());
  EXPECT_EQ(sonra[0], onceki[1]);
  s().tus(ESCAPE);
}

TEST_F(UyelerUctanUca, ADocumentAMemberUploadedIsMarkedReviewed) {
  // A document waiting for review whose title no other document has.
  const json evrak = sunucuda_bul("member_documents", [](test::MarinaVerisi& v, const json& r) {
    if (r.value("yukleyen_tur", json()) != "uye" || !r.value("incelendi_at", json()).is_null()) return false;
    int ayni = 0;
    for (const json& d : v.kayitlar("member_documents")) ayni += d["baslik"] == r["baslik"];
    return ayni == 1;
  });
  ASSERT_TRUE(evrak.is_object());
  const std::string baslik = evrak["baslik"];

  o().sayfaya_git("Evraklar");
  s().tikla(s().bul_xpath("//main//tr//*[normalize-space()=" + xp(baslik) + "]"));
  s().tikla(s().bul_xpath("//button[normalize-space()='İncelendi' and not(@disabled)]"));
  o().metni_bekle("İncelendi olarak işaretlendi.");
  o().ekran("uyeler-6-incelendi");
  json sonra;
  for (int i = 0; i < 100 && !sonra.is_string(); ++i) {
    sonra = sunucuda("member_documents", evrak["uuid"])["incelendi_at"];
    if (!sonra.is_string()) std::this_thread::sleep_for(100ms);
  }
  EXPECT_TRUE(sonra.is_string());
  s().tus(ESCAPE);
}

TEST_F(UyelerUctanUca, ABoatIsDeletedWithThePin) {
  const json tekne = sunucuda_bul("boats", [](test::MarinaVerisi& v, const json& r) {
    // A boat of its own member, at no pier.
    return r.value("pier_id", json()).is_null() && v.bul("members", r["member_id"].get<int64_t>()) != nullptr;
  });
  ASSERT_TRUE(tekne.is_object());
  const std::string ad = tekne["name"];

  o().sayfaya_git("Tekneler");
  s().tikla(s().bul_xpath("//main//tr//b[normalize-space()=" + xp(ad) + "]"));
  s().tikla(s().bul_xpath("//main//button[normalize-space()='Sil' and not(@disabled)]"));
  s().yaz(s().bul("#silme-pin"), "1234");
  o().ekran("uyeler-7-tekne-sil");
  s().tikla(s().bul_xpath("//div[@role='dialog']//button[normalize-space()='Sil']"));
  o().metni_bekle("silindi");
  EXPECT_TRUE(sunucuda("boats", tekne["uuid"]).is_null());
  s().bekle("return ![...document.querySelectorAll('main tr b')].some((b) => b.textContent === " + json(ad).dump() + ");");
}

}  // namespace
}  // namespace dokvara::uctan_uca
