// The server command queue: the order of its checks, the outbox row and
// feed entry it writes, the read-back, and (against the fake marina server
// over real HTTPS, with the real sync cycle in place) the road of a command
// applied, refused, left waiting, and resent after a lost answer.
#include "lib/komut.h"

#include "lib/dagitici.h"

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "lib/ayar.h"
#include "lib/kayit_test_ortak.h"
#include "lib/saat.h"
#include "platform/sahte/sahte_kabuk.h"
#include "senk/esitleme.h"
#include "senk/etkinlestirme.h"
#include "senk/ilk_esitleme.h"
#include "test/sahte_sunucu/sahte_marina.h"
#include "lib/saat_test_ortak.h"

namespace dokvara {
namespace {

using nlohmann::json;
using platform::sahte_cagri;
using test::SahteMarina;
using test::SahteYanit;

// 2026-05-04T07:00:00.250Z
const Zaman AN = std::chrono::sys_days{std::chrono::year{2026} / 5 / 4} + std::chrono::hours{7} +
                 std::chrono::milliseconds{250};

// Puts a cycle in place for the test's lifetime.
class TurDegisimi {
 public:
  using Tur = std::function<void(platform::Kabuk&, Uygulama&)>;
  // Keeps a reference to the Uygulama for the destructor, so the Uygulama must outlive this
  // object.
  TurDegisimi(Uygulama& u, Tur tur) : u_(u) { u_.ust.senk_turu = std::move(tur); }
  // Clears the cycle and does not restore an earlier one, so two of these on the same Uygulama
  // must not overlap: the first to go would take out the other's cycle.
  ~TurDegisimi() { u_.ust.senk_turu = {}; }

 private:
  Uygulama& u_;
};

// ---- Without a server -------------------------------------------------------------

// Enrolled, unlocked, last exchange now; no cycle in place.
struct Kuyruk {
  Kuyruk() {
    o_.u.acik = true;
    ayar("anahtar", "belirtec");
    // Taken from the fixed clock, so the age of the last exchange stays at zero hours however long
    // the test runs, and record entry stays open.
    ayar("son_eslesme", yerel_metin(saat_.an));
  }
  void ayar(const std::string& k, const std::string& v) {
    // ASSERT_TRUE returns from the lambda only. A failed write is recorded, but the caller goes
    // on.
    o_.ile([&](vt::Baglanti& b) { ASSERT_TRUE(ayar_yaz(b, k, v)); });
  }
  // bekle is true by default, yet a Kuyruk starts offline, so a plain call still takes the wake-up
  // branch until a test sets cevrimici.
  Sonuc<KomutSonucu> gonder(std::string_view ad, const json& veri = json::object(), bool bekle = true) {
    return komut_gonder(kabuk_, o_.u, ad, veri, "Özet · satır", bekle);
  }
  int64_t giden_sayisi() { return o_.sayi("SELECT count(*) FROM giden"); }
  int64_t akis_sayisi() { return o_.sayi("SELECT count(*) FROM akis"); }

  // Members are built in this order: degisim_ is given saat_, so saat_ must come first. The
  // constructor body, which reads saat_ and writes through o_, runs when all of them exist.
  deneme::SabitSaat saat_{AN};
  SaatDegisimi degisim_{saat_};
  deneme::VtOrtami o_;
  platform::SahteKabuk kabuk_;
  KomutTablosu tablo_ = KomutTablosu::olustur({komut_komutlari()}).value();
};

// Kuyruk stays a plain struct of its own, so that DenetimSirasi can build a fresh one for each
// case beside the fixture's.
class KomutKuyrugu : public ::testing::Test, public Kuyruk {};

TEST_F(KomutKuyrugu, YirmiAdKabulEdilirBaskasiHicbirSeyYazmaz) {
  for (std::string_view ad : KOMUT_ADLARI) {
    auto r = gonder(ad, json::object(), false);
    ASSERT_TRUE(r.has_value()) << ad << ": " << r.error();
  }
  EXPECT_EQ(giden_sayisi(), 20);
  // Near misses: a capital letter, a space on either side, an empty name, and words that are not
  // in KOMUT_ADLARI. The counts after the loop stay at 20, so a refused name leaves neither a row
  // nor a feed entry.
  for (const char* ad : {"Tahsilat", "tahsilat ", " tahsilat", "", "komut", "kaydet", "members"}) {
    auto r = gonder(ad);
    ASSERT_FALSE(r.has_value()) << ad;
    EXPECT_EQ(r.error(), "Geçersiz işlem.") << ad;
  }
  EXPECT_EQ(giden_sayisi(), 20);
  EXPECT_EQ(akis_sayisi(), 20);
}

// Several cases fail two checks at once and expect the text of the earlier one. A locked program
// given the unknown name "yok" must answer OTURUM_KILITLI, not the name error.
TEST_F(KomutKuyrugu, DenetimSirasi) {
  struct Durum {
    const char* ad;
    std::function<void(Kuyruk&)> hazirla;
    const char* komut;
    bool bekle;
    std::string beklenen;
  };
  // Puts the last exchange 49 hours back, which is past each limit used below: 48 by one hour, 24
  // by 25, and -3 as well. The inner lambda keeps only the pointer, so pass string literals.
  const auto kapali = [](const char* sinir) {
    return [sinir](Kuyruk& t) {
      t.ayar("sinir_saat", sinir);
      t.ayar("son_eslesme", yerel_metin(t.saat_.an - std::chrono::hours(49)));
    };
  };
  // The closed-entry text quotes the limit in force, not the 49 hours that have gone by.
  const std::vector<Durum> durumlar = {
      {"locked before the name", [](Kuyruk& t) { t.o_.u.acik = false; }, "yok", true, OTURUM_KILITLI},
      {"name before record entry", kapali("48"), "Tahsilat", true, "Geçersiz işlem."},
      {"record entry closed", kapali("48"), "tahsilat", true,
       "Kayıt girişi kapalı: 48 saattir sunucuyla eşitlenmedi. İnternete bağlanınca kendiliğinden açılır."},
      {"closed also without waiting", kapali("48"), "sms", false,
       "Kayıt girişi kapalı: 48 saattir sunucuyla eşitlenmedi. İnternete bağlanınca kendiliğinden açılır."},
      {"a negative limit", kapali("-3"), "sms", false,
       "Kayıt girişi kapalı: -3 saattir sunucuyla eşitlenmedi. İnternete bağlanınca kendiliğinden açılır."},
      {"an unreadable limit counts as 24", kapali("yirmi"), "sms", false,
       "Kayıt girişi kapalı: 24 saattir sunucuyla eşitlenmedi. İnternete bağlanınca kendiliğinden açılır."},
      {"broken database lock", [](Kuyruk& t) { t.o_.u.vt.test_icin_kir(); }, "tahsilat", true, KILIT_BOZUK},
  };
  for (const Durum& d : durumlar) {
    SCOPED_TRACE(d.ad);
    // A new Kuyruk for each case, because hazirla leaves lasting state behind: a broken lock or an
    // old son_eslesme would decide the next case too.
    Kuyruk t;
    d.hazirla(t);
    auto r = t.gonder(d.komut, json::object(), d.bekle);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error(), d.beklenen);
    // A refusal is silent: no event reaches the page and the background loop is not woken.
    EXPECT_TRUE(t.kabuk_.olaylar().empty());
    EXPECT_FALSE(t.o_.u.uyandirma.bekleyen_var());
    // The broken-lock case has just made the database lock unusable, so rows are counted only in
    // the others.
    if (!t.o_.u.vt.kirik()) {
      EXPECT_EQ(t.giden_sayisi(), 0);
    }
  }

  Uygulama bos;  // no database open
  bos.acik = true;
  // bos is unlocked and the name is valid, so the missing connection is the first thing to fail.
  auto r = komut_gonder(kabuk_, bos, "tahsilat", json::object(), "x", true);
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error(), ETKIN_DEGIL);
}

// Offline: the row is queued as written, the loop is woken and the answer is
// the waiting row.
TEST_F(KomutKuyrugu, CevrimdisiKuyrugaAlirDonguyuUyandirir) {
  // Declared before tur, so the counter that the lambda refers to outlives the cycle holding that
  // lambda.
  std::atomic<int> turlar{0};
  TurDegisimi tur(o_.u, [&](platform::Kabuk&, Uygulama&) { ++turlar; });
  // Keys are written out of order on both levels so that the stored text shows the sorting: uye
  // comes first here and last in the row, and the inner z, b is stored as b, z.
  const json veri = {{"uye", "3f0c"}, {"tutar", 150.5}, {"odeme_sekli", "nakit"}, {"notlar", nullptr},
                     {"a", {{"z", 1}, {"b", true}}}};

  auto c = sahte_cagri("komut", {{"ad", "tahsilat"}, {"veri", veri}, {"ozet", "Tahsilat · Deniz · ₺150,50"},
                                 {"bekle", true}});
  ASSERT_TRUE(komut_dagitici(tablo_, kabuk_, o_.u, c.cagri));
  // The table marks this command Calisma::Gorev, so the body runs on a thread of its own and the
  // answer has to be waited for before it is read.
  ASSERT_TRUE(c.kanal->bekle(std::chrono::seconds(10)));
  const json cevap = c.kanal->deger_json();
  ASSERT_TRUE(cevap.is_object()) << c.kanal->hata_metni().value_or("");
  const std::string id = cevap["id"];
  // Compares the raw text, so the key order and the written-out nulls are checked along with the
  // values.
  EXPECT_EQ(c.kanal->deger_metni(), R"({"durum":"bekliyor","hata":null,"id":")" + id + R"(","sonuc":null})");
  // A cycle is in place and bekle is true, so being offline is the one condition that keeps it
  // from running.
  EXPECT_EQ(turlar.load(), 0);
  EXPECT_TRUE(o_.u.uyandirma.bekleyen_var());

  // json_array folds the row into one text, with SQL NULL shown as null, so a single comparison
  // covers these columns. KOMUT_EKLE does not name hata, gonderim, goruldu or sonuc; their null,
  // null, 0 and null are what the table gives a new row.
  EXPECT_EQ(o_.metin("SELECT json_array(tablo, tur, uuid, alanlar, onceki, zaman, ozet, durum, hata, gonderim, "
                     "goruldu, sonuc) FROM giden WHERE id = '" + id + "'"),
            json({"tahsilat", "komut", id, R"({"a":{"b":true,"z":1},"notlar":null,"odeme_sekli":"nakit","tutar":150.5,"uye":"3f0c"})",
                  nullptr, "2026-05-04T07:00:00.250Z", "Tahsilat · Deniz · ₺150,50", "bekliyor", nullptr, nullptr,
                  0, nullptr})
                .dump());
  // The feed puts "komut:" before the name, while the outbox row's tablo holds the bare name.
  EXPECT_EQ(o_.metin("SELECT json_array(tablo, uuid, islem, kaynak, ozet) FROM akis"),
            json({"komut:tahsilat", id, "ekle", "bu_cihaz", "Tahsilat · Deniz · ₺150,50"}).dump());
  auto durumlar = kabuk_.olay_yukleri("durum");
  ASSERT_EQ(durumlar.size(), 1u);
  // The event goes out after the row is written, so its count already includes this command.
  EXPECT_EQ(durumlar[0]["bekleyen"], 1);
}

// Online and waiting: the cycle in place runs, and the answer is read back
// from the row it left.
TEST_F(KomutKuyrugu, BeklerkenTurCalisirCevapSatirdanOkunur) {
  // Each case sets either cevap or hata. cevap leaves out the id, which is new for each command
  // and is checked separately.
  struct Durum {
    const char* ad;
    const char* guncelleme;  // SQL the cycle runs on the row (?1-free, id spliced in)
    std::optional<json> cevap;
    std::optional<std::string> hata;
  };
  // A refusal by the server is still an answer with a value; only the vanished row makes
  // komut_gonder itself fail. The cut-off result "{makbuz" comes back as null while durum stays
  // gonderildi.
  const std::vector<Durum> durumlar = {
      {"applied", "UPDATE giden SET durum = 'gonderildi', sonuc = '{\"makbuzlar\":[{\"no\":\"MKB-1\"}]}'",
       json({{"durum", "gonderildi"}, {"hata", nullptr}, {"sonuc", {{"makbuzlar", {{{"no", "MKB-1"}}}}}}})},
      {"refused", "UPDATE giden SET durum = 'reddedildi', hata = 'Üye bulunamadı.'",
       json({{"durum", "reddedildi"}, {"hata", "Üye bulunamadı."}, {"sonuc", nullptr}})},
      {"stored result not JSON", "UPDATE giden SET durum = 'gonderildi', sonuc = '{makbuz'",
       json({{"durum", "gonderildi"}, {"hata", nullptr}, {"sonuc", nullptr}})},
      {"row gone", "DELETE FROM giden", std::nullopt, "no more rows available"},
  };
  for (const Durum& d : durumlar) {
    SCOPED_TRACE(d.ad);
    o_.u.cevrimici = true;
    int turlar = 0;
    // Runs inside komut_gonder on this same thread, so a plain int is enough for counting. The SQL
    // in it reaches the database, which relies on komut_gonder holding no database lock across the
    // cycle.
    TurDegisimi tur(o_.u, [&](platform::Kabuk&, Uygulama& u) {
      ++turlar;
      EXPECT_FALSE(u.vt.kirik());
      o_.sql(std::string(d.guncelleme) + (std::string(d.guncelleme).starts_with("DELETE") ? "" : " WHERE tur = 'komut'"));
    });
    auto r = gonder("tahsilat");
    EXPECT_EQ(turlar, 1);
    // The cycle takes the place of the wake-up; one command does not cause both.
    EXPECT_FALSE(o_.u.uyandirma.bekleyen_var());
    if (d.hata) {
      ASSERT_FALSE(r.has_value());
      EXPECT_EQ(r.error(), *d.hata);
      continue;
    }
    ASSERT_TRUE(r.has_value()) << r.error();
    json j = komut_sonucu_json(*r);
    EXPECT_EQ(j["id"], r->id);
    j.erase("id");
    EXPECT_EQ(j, *d.cevap);
    // Clears the outbox for the next case, whose UPDATE matches on tur alone and would rewrite a
    // leftover row as well.
    o_.sql("DELETE FROM giden");
  }

  // Not waiting: no cycle even online.
  int turlar = 0;
  // cevrimici is still true from the loop above, so bekle being false is what sends this command
  // to the wake-up.
  TurDegisimi tur(o_.u, [&](platform::Kabuk&, Uygulama&) { ++turlar; });
  ASSERT_TRUE(gonder("sms", json::object(), false).has_value());
  EXPECT_EQ(turlar, 0);
  EXPECT_TRUE(o_.u.uyandirma.bekleyen_var());
}

// ---- Against the fake marina server ----------------------------------------------

// A computer enrolled and downloaded through the real commands, unlocked and
// online, with the real sync cycle in place.
class SunucuylaKomut : public ::testing::Test {
 public:
  // The order matters: the member and the due are put on the server before the first download, so
  // that download can bring them. The request log is emptied last, so each test counts only the
  // requests it causes.
  SunucuylaKomut() {
    uye_ = marina_->kayit_ekle("members", {{"first_name", "Deniz"}, {"last_name", "Kaya"}, {"status", "active"},
                                           {"phone", "05325550101"}, {"balance", 0}});
    marina_->kayit_ekle("member_dues", {{"member_id", uye_["id"]}, {"title", "Mayıs aidatı"}, {"amount", 100},
                                        {"paid_amount", 0}, {"status", "open"}, {"due_date", "2026-05-01"}});
    HttpAyarlari a = varsayilan_http_ayarlari();
    a.ca_dosyasi = marina_->ca_dosyasi().string();
    a.toplam_sure = std::chrono::seconds(2);  // the "too late" answer waits 4 s
    o_.u.istemci = HttpIstemci::olustur(a).value();
    auto e = senk::etkinlestir(kabuk_, o_.u, marina_->merkez_adresi(), {"4821", "ofis", "Marina2026!", "Ofis"});
    // The ASSERT macros cannot be used in a constructor, because they return from the function;
    // throwing makes the test fail during set-up instead.
    if (!e) throw std::runtime_error(e.error());
    auto i = senk::ilk_esitleme(kabuk_, o_.u);
    if (!i) throw std::runtime_error(i.error());
    marina_->istekleri_temizle();
  }

  // A command names the member by uuid, whereas the server's own member_dues record above points
  // to it by id. Only the amount varies: 150 is accepted, 0 is refused.
  json tahsilat_verisi(double tutar) const {
    return {{"uye", uye_["uuid"]}, {"tutar", tutar}, {"odeme_sekli", "nakit"}, {"tarih", yerel_bugun()},
            {"notlar", nullptr}};
  }
  Sonuc<KomutSonucu> gonder(std::string_view ad, const json& veri) {
    return komut_gonder(kabuk_, o_.u, ad, veri, "Tahsilat · Deniz Kaya", true);
  }
  // Counts on the server, where yereldeki counts in the local store. The first shows that a
  // command was applied, the second that its effect was pulled back.
  int64_t sunucudaki(const std::string& tablo) {
    return marina_->veri([&](test::MarinaVerisi& v) { return static_cast<int64_t>(v.kayitlar(tablo).size()); });
  }
  int64_t yereldeki(const std::string& tablo) {
    return o_.sayi("SELECT count(*) FROM kayit WHERE tablo = '" + tablo + "'");
  }

  // Declared first, so the server is running before the constructor body needs it and goes away
  // last, after tur_ has taken out the cycle and o_ is gone.
  std::unique_ptr<SahteMarina> marina_ = SahteMarina::baslat();
  deneme::VtOrtami o_;
  platform::SahteKabuk kabuk_;
  TurDegisimi tur_{o_.u, [](platform::Kabuk& k, Uygulama& u) { senk::esitleme_turu(k, u, false); }};
  json uye_;
};

TEST_F(SunucuylaKomut, TahsilatUygulanirMakbuzlarDonerKayitlarCekilir) {
  // Enrolment and the first download must have left the program online; the fixture does not set
  // it. Offline, the command would only be queued and the checks below would fail for another
  // reason.
  ASSERT_TRUE(o_.u.cevrimici.load());
  auto r = gonder("tahsilat", tahsilat_verisi(150));
  ASSERT_TRUE(r.has_value()) << r.error();
  EXPECT_EQ(r->durum, "gonderildi");
  EXPECT_EQ(r->hata, std::nullopt);
  ASSERT_TRUE(r->sonuc.is_object()) << r->sonuc.dump();
  ASSERT_EQ(r->sonuc["makbuzlar"].size(), 1u);
  EXPECT_TRUE(r->sonuc["makbuzlar"][0]["no"].get<std::string>().starts_with("MKB")) << r->sonuc.dump();
  // The amount was sent as a double; the JSON library compares numbers by value, so 150 and 150.0
  // are equal here.
  EXPECT_EQ(r->sonuc["makbuzlar"][0]["tutar"], 150);
  EXPECT_EQ(r->sonuc["id"], r->id);

  // The command went once, with the row's id; the pull of the same cycle
  // brought what it changed.
  auto komutlar = marina_->istekler("/api/sync/komut");
  ASSERT_EQ(komutlar.size(), 1u);
  EXPECT_EQ(komutlar[0].json_govde()["komutlar"][0]["id"], r->id);
  EXPECT_EQ(komutlar[0].json_govde()["komutlar"][0]["komut"], "tahsilat");
  EXPECT_EQ(yereldeki("member_collections"), 1);
  EXPECT_EQ(yereldeki("payment_receipts"), 1);
  // The shell also saw the constructor's enrolment and download, so the last event is the one
  // examined.
  auto veri = kabuk_.olay_yukleri("veri");
  ASSERT_FALSE(veri.empty());
  EXPECT_NE(std::find(veri.back()["tablolar"].begin(), veri.back()["tablolar"].end(), "member_collections"),
            veri.back()["tablolar"].end());
}

// tumu addresses everyone, and the fixture's server was given one member, with a phone number, so
// both counts are 1.
TEST_F(SunucuylaKomut, SmsSonucuGonderilenVeAliciTasir) {
  auto r = gonder("sms", {{"mesaj", "Yarın saat 10'da genel kurul."}, {"tumu", true}});
  ASSERT_TRUE(r.has_value()) << r.error();
  EXPECT_EQ(r->durum, "gonderildi");
  EXPECT_EQ(r->sonuc["alici"], 1);
  EXPECT_EQ(r->sonuc["gonderilen"], 1);
}

// The call succeeds even though the server says no: the reason travels in hata, next to durum, and
// not as the error of the Sonuc.
TEST_F(SunucuylaKomut, SunucununReddiDurumVeHataOlarakDoner) {
  auto r = gonder("tahsilat", tahsilat_verisi(0));
  ASSERT_TRUE(r.has_value()) << r.error();
  EXPECT_EQ(r->durum, "reddedildi");
  EXPECT_EQ(r->hata, "Tutar sıfırdan büyük olmalı.");
  EXPECT_EQ(sunucudaki("member_collections"), 0);
}

TEST_F(SunucuylaKomut, SunucuyaUlasilamazsaBekliyorKalir) {
  // Every connection is closed without a byte: no status ever arrives.
  marina_->yanit_kurali_koy([](const test::GelenIstek&) { return SahteYanit::bos_kapat(); });
  auto r = gonder("tahsilat", tahsilat_verisi(150));
  ASSERT_TRUE(r.has_value()) << r.error();
  // Compares the whole answer: after the failed exchange the row still reads like one that was
  // just queued.
  EXPECT_EQ(komut_sonucu_json(*r), json({{"durum", "bekliyor"}, {"hata", nullptr}, {"id", r->id}, {"sonuc", nullptr}}));
  // The failed exchange switched this off, which is why the second command below takes the wake-up
  // branch even though it asks to wait.
  EXPECT_FALSE(o_.u.cevrimici.load());
  EXPECT_EQ(sunucudaki("member_collections"), 0);

  // Offline now: the next command is only queued, the loop woken.
  ASSERT_FALSE(o_.u.uyandirma.bekleyen_var());
  auto ikinci = gonder("tahsilat", tahsilat_verisi(20));
  ASSERT_TRUE(ikinci.has_value());
  EXPECT_EQ(ikinci->durum, "bekliyor");
  EXPECT_TRUE(o_.u.uyandirma.bekleyen_var());
  // The second command is queued beside the first; neither replaces the other.
  EXPECT_EQ(o_.sayi("SELECT count(*) FROM giden WHERE durum = 'bekliyor'"), 2);
}

// The server applies the collection and its answer is lost on the way
// (cut after the status line, or never arriving before the time-out): the
// row is sent again with the same id, in the same cycle or the next one,
// and the server answers its stored result without applying it twice.
TEST_F(SunucuylaKomut, CevabiKaybolanTahsilatTekrarGonderilirBirKezUygulanir) {
  struct Durum {
    const char* ad;
    SahteYanit yanit;
  };
  const Durum durumlar[] = {
      {"answer cut after the status", SahteYanit::cevabi_kaybet()},
      {"answer too late", SahteYanit::yavas(std::chrono::seconds(4))},
  };
  for (const Durum& d : durumlar) {
    SCOPED_TRACE(d.ad);
    // The cases share one server, so the count is taken relative to its start: 0 to 1 in the first
    // case, 1 to 2 in the second.
    const int64_t once = sunucudaki("member_collections");
    // The lost answer of the case before may have left the program offline, and then no cycle
    // would run within the call.
    o_.u.cevrimici = true;
    marina_->istekleri_temizle();
    marina_->yanit_sirala("/api/sync/komut", d.yanit);
    auto r = gonder("tahsilat", tahsilat_verisi(150));
    ASSERT_TRUE(r.has_value()) << r.error();
    EXPECT_EQ(sunucudaki("member_collections"), once + 1);  // applied at the first sending
    // The cycle inside the call may have sent the row again already or left it waiting. In the
    // second case one more cycle is run here, so the checks below hold either way.
    if (r->durum == "bekliyor") senk::esitleme_turu(kabuk_, o_.u, false);

    auto komutlar = marina_->istekler("/api/sync/komut");
    ASSERT_GE(komutlar.size(), 2u);
    for (const auto& k : komutlar) EXPECT_EQ(k.json_govde()["komutlar"][0]["id"], r->id);
    EXPECT_EQ(sunucudaki("member_collections"), once + 1);
    // Read from the table and not from r, which may date from before the extra cycle.
    EXPECT_EQ(o_.metin("SELECT durum FROM giden WHERE id = '" + r->id + "'"), "gonderildi");
    auto sonuc = json_oku(o_.metin("SELECT sonuc FROM giden WHERE id = '" + r->id + "'").value_or(""));
    ASSERT_TRUE(sonuc.has_value());
    EXPECT_EQ((*sonuc)["makbuzlar"][0]["tutar"], 150);
    EXPECT_EQ(yereldeki("member_collections"), once + 1);
  }
}

// Two commands at once: each runs or waits for a cycle, and both end sent.
TEST_F(SunucuylaKomut, AyniAndaIkiKomutIkisiDeGonderilir) {
  // Both begin as errors, so a thread that never stored its answer fails the checks below. Each
  // thread writes only its own variable, and the joins come before either is read.
  Sonuc<KomutSonucu> a = hata("başlamadı"), b = hata("başlamadı");
  std::thread t1([&] { a = gonder("tahsilat", tahsilat_verisi(40)); });
  std::thread t2([&] { b = gonder("tahsilat", tahsilat_verisi(60)); });
  t1.join();
  t2.join();
  ASSERT_TRUE(a.has_value()) << a.error();
  ASSERT_TRUE(b.has_value()) << b.error();
  EXPECT_EQ(a->durum, "gonderildi");
  EXPECT_EQ(b->durum, "gonderildi");
  EXPECT_NE(a->id, b->id);
  // Exactly two: neither collection was lost, and neither was applied twice by the other command's
  // cycle.
  EXPECT_EQ(sunucudaki("member_collections"), 2);
}

}  // namespace
}  // namespace dokvara
