/*
 * Exercises backups on a real database folder: names, order, pruning, the content of the copy, and
 * what a failure leaves behind. Tests that need known file names install a fixed clock before the
 * first backup, since the name comes from the clock. Expected names and days are built with the
 * same formatting functions as the code, so they do not depend on the local time zone.
 */
#include "lib/yedek.h"

#include <fstream>

#include <gtest/gtest.h>

#include "lib/gunluk.h"
#include "lib/kayit_test_ortak.h"
#include "lib/saat.h"
#include "lib/saat_test_ortak.h"

namespace dokvara {
namespace {

using deneme::SabitSaat;

using nlohmann::json;
namespace fs = std::filesystem;

const Zaman AN = std::chrono::sys_days{std::chrono::year{2026} / 5 / 4} + std::chrono::hours{7};

std::string ad(Zaman z, const char* tur) { return "yedek-" + damga_metni(z) + "-" + tur + ".db"; }

std::vector<std::string> adlar(const json& liste) {
  std::vector<std::string> sonuc;
  for (const auto& g : liste) sonuc.push_back(g["ad"].get<std::string>());
  return sonuc;
}

void dosya_yaz(const fs::path& yol, std::string_view icerik) {
  std::ofstream(yol, std::ios::binary) << icerik;
}

// Eleven backups a second apart: the folder keeps the newest ten, lists them
// newest first, and leaves alone what does not look like a backup.
TEST(Yedek, AdlandirirOnunuSaklarListeler) {
  deneme::VtOrtami o;
  SabitSaat saat(AN);
  SaatDegisimi degisim(saat);
  fs::create_directories(o.klasor / "yedek" / "alt-klasor");
  dosya_yaz(o.klasor / "yedek" / "notlar.txt", "x");
  dosya_yaz(o.klasor / "yedek" / "yedek-eski.db", "x");

  std::vector<std::string> alinanlar;
  for (int i = 0; i < 11; ++i) {
    // Without a new second each time, backups of one kind would overwrite each other and pruning
    // would have nothing to delete.
    saat.an = AN + std::chrono::seconds(i);
    const char* tur = i % 2 == 0 ? YEDEK_GUNLUK : YEDEK_ELLE;
    auto r = yedek_olustur(o.u, tur);
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(*r, json({{"ad", ad(saat.an, tur)}, {"klasor", (o.klasor / "yedek").string()}}));
    alinanlar.push_back(ad(saat.an, tur));
  }

  auto liste = yedekleri_listele(o.klasor);
  // Descending byte order: "yedek-e..." sorts above "yedek-2...".
  std::vector<std::string> beklenen = {"yedek-eski.db"};
  // Ten names from the back leave out alinanlar[0], the oldest, which the eleventh backup pruned.
  beklenen.insert(beklenen.end(), alinanlar.rbegin(), alinanlar.rbegin() + 10);
  beklenen.insert(beklenen.end(), {"notlar.txt", "alt-klasor"});
  EXPECT_EQ(adlar(liste), beklenen);
  for (const auto& g : liste) {
    const auto yol = o.klasor / "yedek" / g["ad"].get<std::string>();
    if (fs::is_regular_file(yol)) {
      EXPECT_EQ(g["boyut"], static_cast<int64_t>(fs::file_size(yol)));
    }
  }

  EXPECT_EQ(o.sayi("SELECT count(*) FROM gunluk WHERE tur = 'Yedek'"), 11);
  EXPECT_EQ(o.metin("SELECT v FROM ayar WHERE k = 'son_yedek_gun'"), gun_metni(AN));
}

// The copy is complete without "-wal": it opens with this installation's key
// and holds the last committed change.
TEST(Yedek, KopyaAnahtarlaAcilirSonDegisikligiTasir) {
  deneme::VtOrtami o;
  o.sql("INSERT INTO ayar (k, v) VALUES ('deneme', 'son-deger')");
  auto r = yedek_olustur(o.u, YEDEK_ELLE);
  ASSERT_TRUE(r) << r.error();
  const fs::path kopya = o.klasor / "yedek" / (*r)["ad"].get<std::string>();

  const fs::path acilis = o.klasor / "acilis";
  fs::create_directories(acilis);
  // Only the copy and the key go into the new folder. With no "-wal" beside it, the value read
  // below can come from nowhere but the copied main file.
  fs::copy_file(kopya, acilis / "marina.db");
  fs::copy_file(o.klasor / "anahtar.bin", acilis / "anahtar.bin");
  std::ifstream ham(kopya, std::ios::binary);
  std::string bas(16, '\0');
  ham.read(bas.data(), 16);
  // A plain SQLite file starts with these 16 bytes; the explicit length keeps the final NUL in the
  // comparison.
  EXPECT_NE(bas, std::string("SQLite format 3\0", 16));

  auto b = veritabani_baglan(acilis, *o.koruyucu);
  ASSERT_TRUE(b) << b.error();
  EXPECT_EQ(ayar_oku(*b, "deneme"), "son-deger");
}

TEST(Yedek, AyniSaniyedeAyniAdVeSiralama) {
  deneme::VtOrtami o;
  SabitSaat saat(AN);
  SaatDegisimi degisim(saat);
  ASSERT_TRUE(yedek_olustur(o.u, YEDEK_ELLE));
  // Same second and same kind mean the same name, so this one overwrites the first and a single
  // file is left.
  ASSERT_TRUE(yedek_olustur(o.u, YEDEK_ELLE));
  EXPECT_EQ(adlar(yedekleri_listele(o.klasor)), std::vector<std::string>{ad(AN, "elle")});
  ASSERT_TRUE(yedek_olustur(o.u, YEDEK_GUNLUK));
  EXPECT_EQ(adlar(yedekleri_listele(o.klasor)),
            (std::vector<std::string>{ad(AN, "gunluk"), ad(AN, "elle")}));
}

TEST(Yedek, GunlukMetni) {
  struct Durum {
    const char* tur;
    uint64_t boyut;
    const char* metin;
  };
  // 204800 bytes are about 0.195 MiB and round to 0,2. The last size is just over 1234.95 MiB, so
  // rounding carries into the whole part, and no thousands separator appears. "Gunluk" differs in
  // case and so counts as the other kind.
  for (const auto& d : std::vector<Durum>{
           {"gunluk", 3670016, "Günlük yerel yedek alındı · 3,5 MB"},
           {"elle", 204800, "Elle yerel yedek alındı · 0,2 MB"},
           {"Gunluk", 0, "Elle yerel yedek alındı · 0,0 MB"},
           {"gunluk", 1048576ull * 1234 + 996148, "Günlük yerel yedek alındı · 1235,0 MB"},
       })
    EXPECT_EQ(yedek_gunluk_metni(d.tur, d.boyut), d.metin) << d.tur << " " << d.boyut;
}

TEST(Yedek, YedekAdiBicimi) {
  for (const char* ad : {"yedek-20260504-091530-gunluk.db", "yedek-20260504-091530-elle.db"})
    EXPECT_TRUE(yedek_adi_mi(ad)) << ad;
  // The name with an empty kind fails on length alone, 25 characters against a minimum of 26. The
  // seven-digit date pulls a "-" into the eight places that must be digits.
  for (const char* ad : {"yedek-eski.db", "yedek-2026050-091530-elle.db", "yedek-20260504-091530-.db",
                         "yedek-20260504-091530-elle.db.bak", "yedek-20260504x091530-elle.db",
                         "yedek-20260504-091530-El le.db", "notlar.txt"})
    EXPECT_FALSE(yedek_adi_mi(ad)) << ad;
}

TEST(Yedek, KlasorYoksaBosListe) {
  deneme::VtOrtami o;
  EXPECT_EQ(yedekleri_listele(o.klasor), json::array());
  EXPECT_EQ(yedekleri_listele(o.klasor / "yok"), json::array());
}

// What each failure answers and leaves behind. Eleven older backups are in
// place, so a pruning that should not run would show.
TEST(Yedek, Hatalar) {
  struct Durum {
    const char* ad;
    std::function<void(deneme::VtOrtami&, std::unique_ptr<vt::Baglanti>&)> hazirla;
    std::string hata_basi;
    bool kopya_kalir;  // the new file and its journal line remain
  };
  // In the first case a folder already has the backup's exact name, so the copy cannot replace it.
  const std::vector<Durum> durumlar = {
      {"KopyaHedefiKlasor",
       [](deneme::VtOrtami& o, auto&) { fs::create_directories(o.klasor / "yedek" / ad(AN, "elle")); },
       YEDEK_YAZILAMADI, false},
      {"DenetimNoktasiMesgul",
       [](deneme::VtOrtami& o, std::unique_ptr<vt::Baglanti>& okuyucu) {
         // Another connection keeps a read snapshot open on the log.
         auto b = veritabani_baglan(o.klasor, *o.koruyucu);
         ASSERT_TRUE(b) << b.error();
         okuyucu = std::make_unique<vt::Baglanti>(std::move(*b));
         // BEGIN alone takes no snapshot; the SELECT does.
         ASSERT_TRUE(okuyucu->toplu("BEGIN; SELECT count(*) FROM ayar;"));
         // A zero timeout makes the checkpoint report busy at once instead of waiting. The insert
         // puts a change into the log that is newer than the reader's snapshot.
         o.sql("PRAGMA busy_timeout = 0; INSERT INTO ayar (k, v) VALUES ('yeni', '1');");
       },
       YEDEK_VT_MESGUL, false},
      {"SonYedekGunuYazilamaz",
       [](deneme::VtOrtami& o, auto&) {
         // A TEMP trigger acts only on the connection that made it, so this relies on o.sql and
         // the backup sharing one. It hits only ayar, so the copy and the journal line before that
         // write succeed.
         o.sql("CREATE TEMP TRIGGER bozan BEFORE INSERT ON ayar BEGIN SELECT RAISE(ABORT, 'ayar-hatasi'); END;");
       },
       "ayar-hatasi", true},
      {"KilitBozuk", [](deneme::VtOrtami& o, auto&) { o.u.vt.test_icin_kir(); }, KILIT_BOZUK, false},
  };
  for (const auto& d : durumlar) {
    SCOPED_TRACE(d.ad);
    deneme::VtOrtami o;
    SabitSaat saat(AN);
    SaatDegisimi degisim(saat);
    fs::create_directories(o.klasor / "yedek");
    for (int i = 1; i <= 11; ++i)
      dosya_yaz(o.klasor / "yedek" / ad(AN - std::chrono::hours(i), "gunluk"), "eski");
    std::unique_ptr<vt::Baglanti> okuyucu;
    d.hazirla(o, okuyucu);

    auto r = yedek_olustur(o.u, YEDEK_ELLE);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().rfind(d.hata_basi, 0), 0u) << r.error();
    okuyucu.reset();
    // The checks below query the database, whose lock stays broken here, so this case ends with
    // the message.
    if (o.u.vt.kirik()) continue;

    // A mere existence test would not do: in the first case a folder has this name.
    EXPECT_EQ(fs::is_regular_file(o.klasor / "yedek" / ad(AN, "elle")), d.kopya_kalir);
    EXPECT_EQ(o.sayi("SELECT count(*) FROM gunluk WHERE tur = 'Yedek'"), d.kopya_kalir ? 1 : 0);
    EXPECT_EQ(o.metin("SELECT v FROM ayar WHERE k = 'son_yedek_gun'"), std::nullopt);
    std::size_t yedekler = 0;
    for (const auto& g : fs::directory_iterator(o.klasor / "yedek"))
      yedekler += g.is_regular_file() && yedek_adi_mi(g.path().filename().string());
    // Eleven old files plus the new one make twelve; had pruning run, ten would be left.
    EXPECT_EQ(yedekler, d.kopya_kalir ? 12u : 11u);
  }
}

TEST(Yedek, KlasorOlusturulamazsaDosyaSistemiMesaji) {
  deneme::VtOrtami o;
  dosya_yaz(o.klasor / "yedek", "bir dosya");
  auto r = yedek_olustur(o.u, YEDEK_ELLE);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), std::make_error_code(std::errc::not_a_directory).message());
  // The folder step fails before the database is touched, so the journal stays empty.
  EXPECT_EQ(o.sayi("SELECT count(*) FROM gunluk"), 0);
}

}  // namespace
}  // namespace dokvara
