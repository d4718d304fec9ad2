// The cells' placement rules and stream decisions against the fake window
// system and the simulated recorder library (no X needed: without a display
// the library's streams run without drawing).
#include "kamera/hucreler.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "kamera/kamera_test_ortak.h"
#include "lib/kayit_test_ortak.h"
#include "lib/olay.h"
#include "platform/sahte/sahte_pencere_sistemi.h"

namespace dokvara::kamera::deneme {
namespace {

constexpr int32_t EN_BUYUK = std::numeric_limits<int32_t>::max();
constexpr int32_t EN_KUCUK = std::numeric_limits<int32_t>::min();

// Builds a live cell with a fixed y and height; w 0 makes it a narrow one, and alt 0 set in its
// place asks for the main stream.
json canli(int id, int kanal, int x = 10, int w = 320) {
  return {{"id", id}, {"x", x}, {"y", 20}, {"w", w}, {"h", 180}, {"kanal", kanal}, {"alt", 1}, {"mod", "canli"}};
}

// The window system is new for each test, while the camera state outlives it and is reset by the
// base class's SetUp.
class Hucreler : public KameraTesti {
 protected:
  // Reads the cells before taking the state lock, which is then held for the whole placement and
  // released on return, so the helpers below can take it again. The result holds an entry for each
  // cell that failed.
  std::vector<HucreHatasi> gonder(const std::vector<json>& liste, bool acik = true) {
    std::vector<KameraHucresi> h;
    for (const json& j : liste) h.push_back(hucre_oku(j));
    KameraTutucu d = kamera_durumu_kilitle();
    return kamera_hucrelerini_yerlestir(*d, ps, *k, h, acik);
  }
  // Returns a copy made under the lock, so a check after another gonder has to fetch the session
  // again.
  KameraOturumu oturum(int32_t id) { return kamera_durumu_kilitle()->oturumlar.at(id); }
  size_t oturum_sayisi() { return kamera_durumu_kilitle()->oturumlar.size(); }
  // Counts attempts, not successes: a start that the library refuses is counted too.
  int32_t baslatma() const { return s.cagri("CLIENT_RealPlayEx"); }
  int32_t durdurma() const { return s.cagri("CLIENT_StopRealPlayEx"); }

  platform::SahtePencereSistemi ps;
};

TEST(HucreOku, KoordinatlarAcikcaKirpilir) {
  struct Durum {
    json deger;
    int32_t beklenen;
  };
  // Fractions are cut toward zero, values outside int32 stop at its limits, and NaN or a
  // non-number gives 0. 2^63 is listed because, read as a signed 64-bit number, it would be
  // negative and land on the wrong limit.
  const Durum durumlar[] = {
      {12.9, 12},
      {-12.9, -12},
      {json(std::nan("")), 0},
      {1e300, EN_BUYUK},
      {-1e300, EN_KUCUK},
      {2147483647.9, EN_BUYUK},
      {-2147483648.9, EN_KUCUK},
      {int64_t{1} << 40, EN_BUYUK},
      {-(int64_t{1} << 40), EN_KUCUK},
      {uint64_t{1} << 63, EN_BUYUK},
      {"5", 0},
      {nullptr, 0},
      {true, 0},
  };
  for (const Durum& d : durumlar) EXPECT_EQ(koordinat(d.deger), d.beklenen) << d.deger.dump();
}

TEST(HucreOku, VarsayilanlarVeBoyutlar) {
  KameraHucresi h = hucre_oku(json{{"w", 0}, {"h", 1.5}, {"kanal", 3}, {"mod", "canli"}});
  EXPECT_EQ(h.id, 0);
  EXPECT_EQ(h.alan, (platform::Dikdortgen{0, 0, 1, 1}));
  EXPECT_TRUE(h.dar);
  EXPECT_EQ(h.alt, 1);
  EXPECT_EQ(h.mod, HucreModu::Canli);
  // An id that is not a whole 32-bit number is the default 0, as a missing one.
  for (json id : {json(3.5), json(int64_t{1} << 40), json("7")}) EXPECT_EQ(hucre_oku(json{{"id", id}}).id, 0);
  // Channels in a cell count from 1, so 0 means no channel and the live mode is dropped.
  EXPECT_EQ(hucre_oku(json{{"kanal", 0}, {"mod", "canli"}}).mod, HucreModu::Yok);
  EXPECT_EQ(hucre_oku(json{{"kanal", 2}, {"mod", "baska"}}).mod, HucreModu::Yok);
  // The end date x passes here: the reader keeps dates as text, and placement is what judges them.
  KameraHucresi k = hucre_oku(json{{"kanal", 2}, {"mod", "kayit"}, {"bas", "2024-05-01T10:00"}, {"bit", "x"}});
  EXPECT_EQ(k.mod, HucreModu::Kayit);
  EXPECT_EQ(k.bas, "2024-05-01T10:00");
}

TEST_F(Hucreler, AyniListeYalnizPencereleriOynatir) {
  giris_yap();
  ASSERT_TRUE(gonder({canli(0, 1), canli(1, 2, 400)}).empty());
  EXPECT_EQ(baslatma(), 2);
  int64_t akis = oturum(0).oynatma;
  // 0 means no stream, so without this the equality below could hold between two zeros.
  ASSERT_NE(akis, 0);

  ASSERT_TRUE(gonder({canli(0, 1, 50), canli(1, 2, 400)}).empty());
  EXPECT_EQ(baslatma(), 2);
  EXPECT_EQ(durdurma(), 0);
  EXPECT_EQ(oturum(0).oynatma, akis);
  EXPECT_EQ(ps.pencere(oturum(0).pencere)->alan, (platform::Dikdortgen{50, 20, 320, 180}));
  EXPECT_TRUE(ps.pencere(oturum(0).pencere)->gorunur);
}

TEST_F(Hucreler, YalnizAltDegisinceAkisYenilenir) {
  giris_yap();
  ASSERT_TRUE(gonder({canli(0, 1)}).empty());
  auto pencere = oturum(0).pencere;
  json ana = canli(0, 1);
  ana["alt"] = 0;
  ASSERT_TRUE(gonder({ana}).empty());
  EXPECT_EQ(durdurma(), 1);
  EXPECT_EQ(baslatma(), 2);
  EXPECT_EQ(oturum(0).pencere, pencere);
  SimOynatma o;
  ASSERT_TRUE(s.oynatma(oturum(0).oynatma, o));
  EXPECT_EQ(o.akis_turu, KAMERA_ANA_AKIS);
  // The new stream must draw into the window that was kept, known to the library by its native id.
  EXPECT_EQ(o.pencere, ps.yerel_kimlik(pencere));
}

TEST_F(Hucreler, BosListeHepsiniKapatirGirisKalir) {
  int64_t g = giris_yap();
  ASSERT_TRUE(gonder({canli(0, 1), canli(1, 2)}).empty());
  // Every session is missing from an empty list, so both windows and streams go, but the login is
  // not tied to a cell.
  ASSERT_TRUE(gonder({}).empty());
  EXPECT_EQ(oturum_sayisi(), 0u);
  EXPECT_TRUE(ps.pencereler().empty());
  EXPECT_EQ(s.acik_oynatma(), 0);
  EXPECT_EQ(kamera_durumu_kilitle()->giris, g);
  EXPECT_EQ(s.acik_giris(), 1);
}

TEST_F(Hucreler, DarHucreGizliAmaAkisAcik) {
  giris_yap();
  ASSERT_TRUE(gonder({canli(0, 1, 10, 0)}).empty());
  auto p = *ps.pencere(oturum(0).pencere);
  EXPECT_FALSE(p.gorunur);
  EXPECT_EQ(p.alan.w, 1);
  EXPECT_NE(oturum(0).oynatma, 0);
}

TEST_F(Hucreler, GirisYokkenSiyahGiristenSonraAkislarBaslar) {
  // Without a login the windows are made but no start is tried; the same list sent after the login
  // finds the cells without a stream and starts them.
  ASSERT_TRUE(gonder({canli(0, 1), canli(1, 2)}).empty());
  EXPECT_EQ(baslatma(), 0);
  EXPECT_EQ(ps.pencereler().size(), 2u);
  giris_yap();
  ASSERT_TRUE(gonder({canli(0, 1), canli(1, 2)}).empty());
  EXPECT_EQ(baslatma(), 2);
  EXPECT_EQ(s.acik_oynatma(), 2);
}

TEST_F(Hucreler, KilitliykenAkisBaslamaz) {
  giris_yap();
  ASSERT_TRUE(gonder({canli(0, 1)}, /*acik=*/false).empty());
  EXPECT_EQ(baslatma(), 0);
  EXPECT_EQ(ps.pencereler().size(), 1u);
  ASSERT_TRUE(gonder({canli(0, 1)}).empty());
  EXPECT_EQ(baslatma(), 1);
}

TEST_F(Hucreler, ReddedilenKanalHatadirVeYenidenDenenir) {
  giris_yap();
  // The library counts channels from 0, so its 4 is the cell's channel 5; the 4 in the list below
  // is a cell id.
  s.kanal_reddet(4, true);
  auto hatalar = gonder({canli(3, 5), canli(4, 2)});
  ASSERT_EQ(hatalar.size(), 1u);
  EXPECT_EQ(hatalar[0].id, 3);
  EXPECT_EQ(hatalar[0].hata, "Kanal 5 açılamadı (kod 0x8000004f).");
  EXPECT_EQ(oturum(3).oynatma, 0);
  s.kanal_reddet(4, false);
  EXPECT_TRUE(gonder({canli(3, 5), canli(4, 2)}).empty());
  // Two starts in the first round, one of them refused, and one for the retry; the running channel
  // 2 is left alone.
  EXPECT_EQ(baslatma(), 3);
}

TEST_F(Hucreler, GizliykenYeniHucreGizliKalir) {
  giris_yap();
  {
    KameraTutucu d = kamera_durumu_kilitle();
    kamera_gorunurluk(*d, &ps, true);
  }
  // The hidden state is kept apart from the cells, so a cell made now starts its stream, but its
  // window shows only when hiding ends.
  ASSERT_TRUE(gonder({canli(7, 1)}).empty());
  EXPECT_FALSE(ps.pencere(oturum(7).pencere)->gorunur);
  EXPECT_NE(oturum(7).oynatma, 0);
  {
    KameraTutucu d = kamera_durumu_kilitle();
    kamera_gorunurluk(*d, &ps, false);
  }
  EXPECT_TRUE(ps.pencere(oturum(7).pencere)->gorunur);
}

TEST_F(Hucreler, KayitHucresiTarihleriButunOkur) {
  giris_yap();
  json iyi = {{"id", 100}, {"w", 300}, {"h", 200}, {"kanal", 2}, {"alt", 0}, {"mod", "kayit"},
              {"bas", "2024-05-01T10:00"}, {"bit", "2024-05-01T10:30:15"}};
  json kotu = iyi;
  kotu["id"] = 101;
  // A space in place of the T makes the date unreadable, and this cell never reaches the library:
  // one playback call is counted for two cells.
  kotu["bas"] = "2024-05-01 10:00";
  auto hatalar = gonder({iyi, kotu});
  ASSERT_EQ(hatalar.size(), 1u);
  EXPECT_EQ(hatalar[0].id, 101);
  EXPECT_EQ(hatalar[0].hata, "Tarih okunamadı.");
  EXPECT_EQ(s.cagri("CLIENT_PlayBackByTimeEx"), 1);
  EXPECT_TRUE(oturum(100).kayit_mi);

  // A changed start restarts the playback, stopped with the playback's call.
  iyi["bas"] = "2024-05-01T10:05";
  ASSERT_TRUE(gonder({iyi}).empty());
  EXPECT_EQ(s.cagri("CLIENT_StopPlayBack"), 1);
  EXPECT_EQ(s.cagri("CLIENT_StopRealPlayEx"), 0);
  EXPECT_EQ(s.cagri("CLIENT_PlayBackByTimeEx"), 2);
}

TEST_F(Hucreler, KimliksizHucreHerAdimdaSifirdir) {
  giris_yap();
  ASSERT_TRUE(gonder({canli(0, 1)}).empty());
  auto pencere = oturum(0).pencere;
  json kimliksiz = canli(0, 1);
  // The missing id reads as 0 and so matches the session already open under 0.
  kimliksiz.erase("id");
  ASSERT_TRUE(gonder({kimliksiz}).empty());
  EXPECT_EQ(oturum(0).pencere, pencere);  // not destroyed and made again
  EXPECT_EQ(baslatma(), 1);               // its stream not restarted
  EXPECT_EQ(durdurma(), 0);
}

TEST_F(Hucreler, KopmaSonrasiYeniGiristeAkislarYenidenAcilir) {
  int64_t g = giris_yap();
  ASSERT_TRUE(gonder({canli(0, 1), canli(1, 2)}).empty());
  ASSERT_EQ(s.kopma(g), 1);
  // The drop is reported on a thread of the library's own, so the stream handle is sure to be
  // cleared only after this wait.
  s.kopmalari_bekle();
  EXPECT_EQ(oturum(0).oynatma, 0);
  EXPECT_EQ(ps.pencereler().size(), 2u);  // the windows stay
  ASSERT_TRUE(gonder({canli(0, 1), canli(1, 2)}).empty());
  EXPECT_EQ(baslatma(), 2);  // not logged in: nothing tried
  giris_yap();
  ASSERT_TRUE(gonder({canli(0, 1), canli(1, 2)}).empty());
  EXPECT_EQ(baslatma(), 4);
  EXPECT_EQ(s.acik_oynatma(), 2);
}

TEST_F(Hucreler, PencereAcilamazsaHataVeSonraDenenir) {
  ps.sonraki_olusturma_basarisiz();
  auto hatalar = gonder({canli(2, 1)});
  ASSERT_EQ(hatalar.size(), 1u);
  EXPECT_EQ(hatalar[0].id, 2);
  // No half-made session may remain, or the next list would take the cell for one that already has
  // a window.
  EXPECT_EQ(oturum_sayisi(), 0u);
  EXPECT_TRUE(gonder({canli(2, 1)}).empty());
  EXPECT_EQ(oturum_sayisi(), 1u);
}

TEST_F(Hucreler, TiklamalarOlayOlur) {
  ASSERT_TRUE(gonder({canli(9, 1)}).empty());
  ps.tikla(oturum(9).pencere, platform::Tiklama::Tek);
  ps.tikla(oturum(9).pencere, platform::Tiklama::Cift);
  auto olaylar = yeni_olaylar();
  ASSERT_EQ(olaylar.size(), 2u);
  EXPECT_EQ(olaylar[0].ad, olay::KAMERA_SEC);
  EXPECT_EQ(olaylar[1].ad, olay::KAMERA_CIFT);
  EXPECT_EQ(olaylar[1].json, "9");
}

TEST_F(Hucreler, KapatmaAkislariDurdururOturumIstenirseKapanir) {
  giris_yap();
  ASSERT_TRUE(gonder({canli(0, 1), canli(1, 2)}).empty());
  {
    KameraTutucu d = kamera_durumu_kilitle();
    // The last argument decides the login: false closes windows and streams only, true logs out as
    // well.
    kamera_pencerelerini_kapat(*d, &ps, k, false);
  }
  EXPECT_TRUE(ps.pencereler().empty());
  EXPECT_EQ(s.acik_oynatma(), 0);
  EXPECT_NE(kamera_durumu_kilitle()->giris, 0);

  ASSERT_TRUE(gonder({canli(0, 1)}).empty());
  {
    KameraTutucu d = kamera_durumu_kilitle();
    kamera_pencerelerini_kapat(*d, &ps, k, true);
  }
  EXPECT_EQ(kamera_durumu_kilitle()->giris, 0);
  EXPECT_EQ(s.cagri("CLIENT_Logout"), 1);
  EXPECT_EQ(s.acik_giris(), 0);
}

TEST_F(Hucreler, KomutlarKabuguKullanir) {
  ::dokvara::deneme::VtOrtami vt;
  giris_yap();
  platform::SahteKabuk& kabuk = test_kabugu();
  auto calistir = [&](CagriSonucu (*govde)(KomutOrtami&), json arg) {
    Argumanlar a("kamera", arg);
    KomutOrtami o{kabuk, vt.u, a};
    return govde(o);
  };
  // No main window: nothing is touched.
  auto yok = calistir(kamera_hucreler_govdesi, json{{"hucreler", json::array({canli(0, 1)})}});
  ASSERT_FALSE(yok);
  EXPECT_EQ(yok.error(), ANA_PENCERE_YOK);

  kabuk.pencere_sistemi_ayarla(&ps);
  vt.u.acik.store(true);
  // One refused cell does not fail the command: the call succeeds and the refusal of channel 99
  // comes back as an entry in hatalar.
  auto c = calistir(kamera_hucreler_govdesi, json{{"hucreler", json::array({canli(0, 1), canli(1, 99)})}});
  // The shell is shared by the whole process and ps ends with this test, so the pointer is taken
  // back before an ASSERT can leave the function.
  kabuk.pencere_sistemi_ayarla(nullptr);
  ASSERT_TRUE(c) << c.error();
  EXPECT_EQ((*c)["hatalar"], json::parse(R"([{"id":1,"hata":"Kanal 99 açılamadı (kod 0x8000004f)."}])"));

  kabuk.pencere_sistemi_ayarla(&ps);
  auto kapat = calistir(kamera_kapat_govdesi, json{{"oturum", false}});
  kabuk.pencere_sistemi_ayarla(nullptr);
  ASSERT_TRUE(kapat);
  EXPECT_EQ(*kapat, json({{"ok", true}}));
  EXPECT_TRUE(ps.pencereler().empty());
}

}  // namespace
}  // namespace dokvara::kamera::deneme
