// Playback control, snapshots, the playback position and the recording
// search against the simulated recorder library; the strict date reading.
#include "kamera/oynatma.h"

#include <jpeglib.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include "kamera/hucreler.h"
#include "kamera/kamera_test_ortak.h"
#include "kamera/zaman.h"
#include "platform/sahte/sahte_pencere_sistemi.h"

namespace dokvara::kamera::deneme {
namespace {

namespace fs = std::filesystem;

// Each accepted text is compared through zaman_metni, so reading and writing are checked against
// each other. The refused ones differ from a good date in one respect each, such as a blank for
// the T, a missing digit or 29 February in a common year.
TEST(Zaman, TarihlerButunOkunur) {
  struct Durum {
    const char* metin;
    bool gecerli;
    KameraZamani z;
  };
  const Durum durumlar[] = {
      {"2024-05-01T10:00", true, {2024, 5, 1, 10, 0, 0}},
      {"2024-05-01T10:30:15", true, {2024, 5, 1, 10, 30, 15}},
      {"2024-02-29T23:59:59", true, {2024, 2, 29, 23, 59, 59}},
      {"2024-05-01 10:00", false, {}},
      {"2024-05-01T10:00:", false, {}},
      {"2024-05-01T10:00 ", false, {}},
      {"2024-05-01T10:30:15Z", false, {}},
      {"2023-02-29T10:00", false, {}},
      {"2024-13-01T10:00", false, {}},
      {"2024-05-01T24:00", false, {}},
      {"2024-5-1T10:00", false, {}},
      {"", false, {}},
  };
  for (const Durum& d : durumlar) {
    SCOPED_TRACE(d.metin);
    auto z = kamera_zamani_coz(d.metin);
    ASSERT_EQ(z.has_value(), d.gecerli);
    if (!d.gecerli) {
      EXPECT_EQ(z.error(), TARIH_OKUNAMADI);
      continue;
    }
    EXPECT_EQ(zaman_metni(*z), zaman_metni(d.z));
  }
  EXPECT_TRUE(gun_coz("2024-05-01"));
  // A day must be the bare date: the time part that kamera_zamani_coz needs is refused here.
  for (const char* kotu : {"01.05.2024", "2024-05-01T00:00", "2024-05-32", "2024-05-1"})
    EXPECT_FALSE(gun_coz(kotu)) << kotu;
  EXPECT_EQ(zaman_metni({2024, 5, 1, 9, 5, 2}), "2024-05-01T09:05:02");
}

// Small excesses are clamped ("9" to 4, "-7" to -4), but a number too large for 32 bits reads as
// 0, like blanks and doubled signs.
TEST(HizAdimi, KatiOkumaVeSinir) {
  struct Durum {
    const char* metin;
    int32_t adim;
  };
  const Durum durumlar[] = {{"2", 2},   {"9", 4},   {"-7", -4}, {"x", 0},          {"", 0},  {"+3", 3}, {" 3", 0},
                            {"3 ", 0},  {"+-3", 0}, {"--3", 0}, {"99999999999", 0}, {"-", 0}, {"+", 0},  {"-4", -4}};
  for (const Durum& d : durumlar) EXPECT_EQ(hiz_adimi(d.metin), d.adim) << d.metin;
}

// Adds to the shared camera fixture a simulated window system and a temporary folder that stands
// in for Pictures, so no snapshot lands in the user's own.
class Oynatma : public KameraTesti {
 protected:
  void SetUp() override {
    KameraTesti::SetUp();
    std::string sablon = (fs::temp_directory_path() / "dokvara-resim-XXXXXX").string();
    ASSERT_NE(::mkdtemp(sablon.data()), nullptr);
    klasor = sablon;
  }
  void TearDown() override {
    std::error_code h;
    fs::remove_all(klasor, h);
  }

  // A live cell 5 (channel 3) and playback cells 100 (with stream) and 101
  // (without: its dates do not read).
  void hucreleri_ac() {
    // The login comes first, because opening a stream needs its handle.
    giris_yap();
    json kayit = {{"id", 100}, {"w", 300}, {"h", 200}, {"kanal", 2}, {"mod", "kayit"},
                  {"bas", "2024-05-01T10:00"}, {"bit", "2024-05-01T23:59:59"}};
    json bos = kayit;
    bos["id"] = 101;
    // This start does not parse, so the cell exists but its play handle stays 0, the case behind
    // GORUNTU_YOK.
    bos["bas"] = "dün";
    json c = {{"id", 5}, {"w", 300}, {"h", 200}, {"kanal", 3}, {"mod", "canli"}};
    std::vector<KameraHucresi> liste = {hucre_oku(kayit), hucre_oku(bos), hucre_oku(c)};
    KameraTutucu d = kamera_durumu_kilitle();
    // One entry is expected back for three cells, of which one has an unreadable start.
    ASSERT_EQ(kamera_hucrelerini_yerlestir(*d, ps, *k, liste, true).size(), 1u);
  }
  // Holds the camera mutex for just one action, as kamera_islemi requires. A test must not hold it
  // already when it calls this.
  Sonuc<json> islem(int64_t id, std::string_view ne, std::time_t an = std::time(nullptr)) {
    KameraTutucu d = kamera_durumu_kilitle();
    return kamera_islemi(*k, *d, id, ne, klasor, an);
  }
  // Asks the simulator and not the cell, so a test sees what really reached the library.
  SimOynatma durum(int32_t id) {
    SimOynatma o{};
    EXPECT_TRUE(s.oynatma(kamera_durumu_kilitle()->oturumlar.at(id).oynatma, o));
    return o;
  }

  platform::SahtePencereSistemi ps;
  fs::path klasor;
};

TEST_F(Oynatma, IslemlerVeHatalari) {
  hucreleri_ac();
  EXPECT_EQ(*islem(100, "hiz:2"), json({{"ok", true}}));
  EXPECT_EQ(durum(100).hiz, 2);
  // The simulator refuses steps above 4, so success here shows that the clamping took place before
  // the call.
  ASSERT_TRUE(islem(100, "hiz:9"));
  EXPECT_EQ(durum(100).hiz, 4);
  ASSERT_TRUE(islem(100, "duraklat"));
  EXPECT_EQ(durum(100).duraklatildi, 1);
  ASSERT_TRUE(islem(100, "geri"));
  EXPECT_EQ(durum(100).geri, 1);
  ASSERT_TRUE(islem(5, "ses_ac"));
  EXPECT_EQ(durum(5).ses, 1);
  ASSERT_TRUE(islem(5, "ses_kapa"));
  EXPECT_EQ(durum(5).ses, 0);

  struct Durum {
    int64_t id;
    const char* islem;
    const char* hata;
  };
  // The table fixes the order of the checks. Cell 101 answers "uc" with the missing stream and not
  // with the unknown action, and an id of 2^40 is an unknown cell instead of being cut to 32 bits.
  const Durum durumlar[] = {
      {5, "hiz:2", GECERSIZ_ISLEM},   {5, "duraklat", GECERSIZ_ISLEM}, {100, "Duraklat", GECERSIZ_ISLEM},
      {100, "uc", GECERSIZ_ISLEM},     {101, "uc", GORUNTU_YOK},        {101, "goruntu", GORUNTU_YOK},
      {42, "goruntu", HUCRE_YOK},      {int64_t{1} << 40, "devam", HUCRE_YOK},
  };
  for (const Durum& d : durumlar) {
    auto c = islem(d.id, d.islem);
    ASSERT_FALSE(c) << d.id << " " << d.islem;
    EXPECT_EQ(c.error(), d.hata) << d.id << " " << d.islem;
  }
  // The forced error code must come back in the text, which shows that it was read after the
  // failed call.
  s.basarisiz("CLIENT_PausePlayBack", 0x80000012);
  EXPECT_EQ(islem(100, "devam").error(), "İşlem yapılamadı (kod 0x80000012).");
}

// With tm_isdst at -1 mktime works out daylight saving itself, so goruntu_adi's localtime_r gives
// the same hour back in any time zone.
std::time_t yerel_an(int yil, int ay, int gun, int saat, int dakika, int saniye) {
  std::tm t{};
  t.tm_year = yil - 1900;
  t.tm_mon = ay - 1;
  t.tm_mday = gun;
  t.tm_hour = saat;
  t.tm_min = dakika;
  t.tm_sec = saniye;
  t.tm_isdst = -1;
  return std::mktime(&t);
}

// The size of a JPEG file as decoded, or 0x0 when it is not one.
std::pair<int, int> jpeg_boyutu(const fs::path& yol) {
  FILE* f = std::fopen(yol.c_str(), "rb");
  if (f == nullptr) return {0, 0};
  unsigned char imza[2] = {0, 0};
  // The signature is tested first because libjpeg's default error handler ends the process on a
  // file that is no JPEG.
  bool jpeg = std::fread(imza, 1, 2, f) == 2 && imza[0] == 0xFF && imza[1] == 0xD8;
  // The decoder must see the file from its first byte, including the two just read.
  std::rewind(f);
  std::pair<int, int> boy{0, 0};
  if (jpeg) {
    jpeg_decompress_struct c;
    jpeg_error_mgr h;
    c.err = jpeg_std_error(&h);
    jpeg_create_decompress(&c);
    jpeg_stdio_src(&c, f);
    if (jpeg_read_header(&c, TRUE) == JPEG_HEADER_OK) {
      jpeg_start_decompress(&c);
      // The output sizes are valid only once decompression has started.
      std::vector<unsigned char> satir(static_cast<size_t>(c.output_width) * c.output_components);
      // Every row is read although just the size is returned: this proves the picture complete,
      // and jpeg_finish_decompress treats unread rows as an error.
      while (c.output_scanline < c.output_height) {
        JSAMPROW p = satir.data();
        jpeg_read_scanlines(&c, &p, 1);
      }
      boy = {static_cast<int>(c.output_width), static_cast<int>(c.output_height)};
      jpeg_finish_decompress(&c);
    }
    jpeg_destroy_decompress(&c);
  }
  std::fclose(f);
  return boy;
}

TEST_F(Oynatma, GoruntuKendiDosyasinaYazilirVeEzilmez) {
  hucreleri_ac();
  // A fixed moment gives all the snapshots of cell 5 the same base name, which forces the
  // numbering.
  std::time_t an = yerel_an(2024, 5, 1, 10, 15, 2);
  auto ilk = islem(5, "goruntu", an);
  ASSERT_TRUE(ilk) << ilk.error();
  fs::path beklenen = klasor / "Dokvara Kamera" / "kanal3-20240501-101502.jpg";
  EXPECT_EQ(*ilk, json({{"dosya", beklenen.string()}}));
  EXPECT_EQ(jpeg_boyutu(beklenen), std::make_pair(640, 360));

  auto ikinci = islem(5, "goruntu", an);
  ASSERT_TRUE(ikinci);
  fs::path ikinci_yol = klasor / "Dokvara Kamera" / "kanal3-20240501-101502 (2).jpg";
  EXPECT_EQ((*ikinci)["dosya"], ikinci_yol.string());
  EXPECT_EQ(jpeg_boyutu(ikinci_yol), std::make_pair(640, 360));
  // The first picture is decoded again to show that the second one did not replace or damage it.
  EXPECT_EQ(jpeg_boyutu(beklenen), std::make_pair(640, 360));

  // A link planted under the next name is not followed.
  fs::path hedef = klasor / "baska";
  // The link's target does not exist; a capture that followed the link would create it, which the
  // later check would see.
  fs::create_symlink(hedef, klasor / "Dokvara Kamera" / "kanal3-20240501-101502 (3).jpg");
  auto ucuncu = islem(5, "goruntu", an);
  ASSERT_TRUE(ucuncu);
  EXPECT_EQ((*ucuncu)["dosya"], (klasor / "Dokvara Kamera" / "kanal3-20240501-101502 (4).jpg").string());
  EXPECT_FALSE(fs::exists(hedef));

  // A failed capture leaves no file behind.
  s.basarisiz("CLIENT_CapturePictureEx", 0x8000001a);
  // Cell 100 is on channel 2, whose name is still unused, so any file found there could only come
  // from this failed capture.
  auto olmadi = islem(100, "goruntu", an);
  ASSERT_FALSE(olmadi);
  EXPECT_EQ(olmadi.error(), GORUNTU_ALINAMADI);
  EXPECT_FALSE(fs::exists(klasor / "Dokvara Kamera" / "kanal2-20240501-101502.jpg"));
}

TEST_F(Oynatma, KayitZamaniYalnizAkisliKayitHucrelerinden) {
  hucreleri_ac();
  // Setting the position also freezes it, so playback cannot move past the expected second. The
  // lock taken in this statement ends with it, and the next line can lock again.
  ASSERT_TRUE(s.osd(kamera_durumu_kilitle()->oturumlar.at(100).oynatma, {2024, 5, 1, 10, 15, 2}));
  KameraTutucu d = kamera_durumu_kilitle();
  // 101 has no stream, 5 is live and 77 does not exist; all three are left out silently.
  EXPECT_EQ(kayit_zamanlari(*k, *d, {100, 101, 5, 77}), json({{"100", "2024-05-01T10:15:02"}}));
}

TEST_F(Oynatma, KayitAramasi) {
  // Not logged in: said before the day is read.
  auto bagsiz = kayit_araliklarini_bul(1, "01.05.2024");
  ASSERT_FALSE(bagsiz);
  EXPECT_EQ(bagsiz.error(), BAGLI_DEGIL);

  giris_yap();
  // The same bad day as before: once logged in, the search gets as far as reading it.
  EXPECT_EQ(kayit_araliklarini_bul(1, "01.05.2024").error(), TARIH_OKUNAMADI);

  std::time_t simdi = std::time(nullptr);
  std::tm y{};
  localtime_r(&simdi, &y);
  char bugun[16];
  // Today's date is used because the simulator has no recordings for future days or for those more
  // than 30 days back.
  std::strftime(bugun, sizeof bugun, "%Y-%m-%d", &y);

  s.kayit_sayisi(0);
  // A day without recordings has no "kod", which sets it apart from a failed query.
  EXPECT_EQ(*kayit_araliklarini_bul(2, bugun), json({{"araliklar", json::array()}}));

  s.kayit_sayisi(1200);
  auto cok = kayit_araliklarini_bul(2, bugun);
  ASSERT_TRUE(cok);
  ASSERT_EQ((*cok)["araliklar"].size(), 1000u);
  const json& ilk = (*cok)["araliklar"][0];
  // The forced records divide the day evenly, so the first starts at midnight, and their types run
  // 0, 1, 2 in turn.
  EXPECT_EQ(ilk["bas"], std::string(bugun) + "T00:00:00");
  EXPECT_EQ(ilk["tur"], 0);
  EXPECT_EQ((*cok)["araliklar"][1]["tur"], 1);

  s.basarisiz("CLIENT_QueryRecordFile", 0x800000ff);
  EXPECT_EQ(*kayit_araliklarini_bul(2, bugun), json({{"araliklar", json::array()}, {"kod", "0x800000ff"}}));
}

TEST_F(Oynatma, YogunGununKayitlari) {
  giris_yap();
  // Yesterday is complete, whereas today's list would depend on the hour at which the test runs.
  std::time_t dun = std::time(nullptr) - 86400;
  std::tm y{};
  localtime_r(&dun, &y);
  char gun[16];
  std::strftime(gun, sizeof gun, "%Y-%m-%d", &y);
  auto kanal1 = kayit_araliklarini_bul(1, gun);
  ASSERT_TRUE(kanal1);
  EXPECT_EQ((*kanal1)["araliklar"].size(), 1000u);  // 1,200 on the recorder
  auto kanal2 = kayit_araliklarini_bul(2, gun);
  ASSERT_TRUE(kanal2);
  std::set<int> turler;
  for (const json& a : (*kanal2)["araliklar"]) turler.insert(a["tur"].get<int>());
  // Channel 2 is channel 1 to the simulator, which adds at least eight events to the hourly files,
  // the first an alarm and the next ones motion.
  EXPECT_GE(turler.size(), 2u);
  EXPECT_FALSE(kanal2->contains("kod"));
}

}  // namespace
}  // namespace dokvara::kamera::deneme
