// Opening the encrypted local database: the key file `anahtar.bin`, the raw
// key, the probe, the schema of the eight tables and the migration of
// `giden.sonuc` and `giden.denendi`, and handing the connection to Uygulama::vt.
//
//   no key file --(new key, protected, written atomically)--> key file
//   key file --(unprotect, exactly 32 bytes)--> key
//   key --(open, PRAGMA key, probe, cache size, schema, migration)--> connection
//   connection --(store under Uygulama::vt)--> open
//
// Any failure ends the routine with its text; nothing is deleted or repaired,
// and a key file written on the way stays.
//
// Thread-safety: veritabani_ac takes Uygulama::vt only to store the new
// connection; veritabani_baglan touches no shared state. Neither may run
// twice at once on the same data folder.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "temel/sonuc.h"
#include "lib/vt.h"
#include "platform/koruyucu.h"

namespace dokvara {

struct Uygulama;

inline constexpr const char* ANAHTAR_DOSYASI = "anahtar.bin";
inline constexpr const char* VERITABANI_DOSYASI = "marina.db";
inline constexpr std::size_t ANAHTAR_BOYU = 32;

// The failure texts of veritabani_ac; those ending in ": " are followed by
// the file system's or the database library's own message.
inline constexpr const char* KORUMA_BASARISIZ = "Anahtarlık koruması başarısız.";
inline constexpr const char* ANAHTAR_YAZILAMADI = "Anahtar yazılamadı: ";
inline constexpr const char* ANAHTAR_OKUNAMADI = "Anahtar okunamadı: ";
inline constexpr const char* ANAHTAR_COZULEMEDI =
    "Veritabanı anahtarı bu kullanıcı hesabında açılamadı.";
inline constexpr const char* VT_ACILAMADI = "Veritabanı açılamadı: ";
inline constexpr const char* ANAHTAR_UYGULANAMADI = "Veritabanı anahtarı uygulanamadı: ";
inline constexpr const char* ANAHTAR_UYUSMUYOR = "Yerel veritabanı açılamadı (anahtar uyuşmuyor).";
inline constexpr const char* VT_HAZIRLANAMADI = "Veritabanı hazırlanamadı: ";
inline constexpr const char* VT_GUNCELLENEMEDI = "Veritabanı güncellenemedi: ";
inline constexpr const char* VT_KILIT = "kilit";

// The schema batch, run on every open. `giden` is created without `sonuc`
// and `denendi`: the migration adds them, so that they are the last columns
// in every database, in the same order.
// The index on `dosya (zaman, boyut)` lets the file cache's total and its
// least-recently-used order be read without decrypting every cached file
// (both columns lie behind the BLOB in the row); an older database gets it on
// its next open like any other conditional creation.
inline constexpr std::string_view VT_SEMASI = R"sql(PRAGMA journal_mode = WAL;
PRAGMA synchronous = NORMAL;
PRAGMA foreign_keys = OFF;
CREATE TABLE IF NOT EXISTS ayar (
  k TEXT PRIMARY KEY,
  v TEXT
);
CREATE TABLE IF NOT EXISTS kayit (
  tablo TEXT NOT NULL,
  uuid TEXT NOT NULL,
  sunucu_id INTEGER,
  sunucu TEXT,
  veri TEXT NOT NULL,
  degisti TEXT,
  PRIMARY KEY (tablo, uuid)
);
CREATE INDEX IF NOT EXISTS kayit_sid ON kayit (tablo, sunucu_id);
CREATE INDEX IF NOT EXISTS kayit_yerel ON kayit (tablo, uuid) WHERE sunucu IS NULL;
CREATE TABLE IF NOT EXISTS giden (
  sira INTEGER PRIMARY KEY AUTOINCREMENT,
  id TEXT UNIQUE NOT NULL,
  tablo TEXT NOT NULL,
  tur TEXT NOT NULL,
  uuid TEXT NOT NULL,
  alanlar TEXT,
  onceki TEXT,
  zaman TEXT NOT NULL,
  ozet TEXT,
  durum TEXT NOT NULL,
  hata TEXT,
  gonderim TEXT,
  goruldu INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS giden_durum ON giden (durum);
CREATE INDEX IF NOT EXISTS giden_kayit ON giden (tablo, uuid, durum);
CREATE TABLE IF NOT EXISTS gunluk (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  zaman TEXT NOT NULL,
  tur TEXT NOT NULL,
  metin TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS akis (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  zaman TEXT NOT NULL,
  tablo TEXT NOT NULL,
  uuid TEXT,
  islem TEXT NOT NULL,
  kaynak TEXT NOT NULL,
  ozet TEXT
);
CREATE TABLE IF NOT EXISTS cakisma (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  zaman TEXT NOT NULL,
  tablo TEXT NOT NULL,
  uuid TEXT NOT NULL,
  alan TEXT NOT NULL,
  cihaz_degeri TEXT,
  sunucu_degeri TEXT,
  kazanan TEXT NOT NULL,
  ozet TEXT,
  cozuldu INTEGER NOT NULL DEFAULT 0
);
-- 1.0.2: dosya önbelleği (tekne/üye fotoğrafı, evrak) ve yükleme kuyruğu — şifreli veritabanında.
CREATE TABLE IF NOT EXISTS dosya (
  anahtar TEXT PRIMARY KEY,
  mime TEXT,
  veri BLOB NOT NULL,
  boyut INTEGER NOT NULL,
  zaman TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS dosya_zaman ON dosya (zaman, boyut);
CREATE TABLE IF NOT EXISTS yukleme (
  sira INTEGER PRIMARY KEY AUTOINCREMENT,
  id TEXT UNIQUE NOT NULL,
  tur TEXT NOT NULL,
  hedef TEXT NOT NULL,
  alanlar TEXT,
  ad TEXT NOT NULL,
  mime TEXT NOT NULL,
  veri BLOB NOT NULL,
  boyut INTEGER NOT NULL,
  zaman TEXT NOT NULL,
  ozet TEXT,
  durum TEXT NOT NULL,
  hata TEXT
);
)sql";

// The page cache: the whole database and a quarter more, so that the
// marina's pages are decrypted once rather than on every read, at least
// 128 MiB, and at most an eighth of the machine's memory. Set after the key
// and again after a large write (the first download) has grown the file.
inline constexpr int64_t VT_ONBELLEK_EN_AZ = int64_t{128} << 20;
inline constexpr int64_t VT_ONBELLEK_BELLEK_PAYI = 8;  // at most 1/8 of the memory
// The cache size in bytes for a database of `vt_bayti` bytes on a machine
// with `bellek_bayti` of memory (0: unknown, no upper bound but the size).
int64_t onbellek_boyu(int64_t vt_bayti, int64_t bellek_bayti);
// Sizes the page cache of `b` for its database's present size.
[[nodiscard]] Sonuc<void> onbellegi_boyutla(vt::Baglanti& b);

// The raw-key statement: PRAGMA key = "x'<64 lower-case hex digits>'";
// The text holds the key: wipe it after use and never log it.
std::string anahtar_deyimi(std::span<const uint8_t, ANAHTAR_BOYU> anahtar);

// Steps 1 to 6 for the data folder `klasor` (which must exist): the key file,
// the open, the key, the probe, the cache size, the schema and the migration.
// On failure no connection stays open.
[[nodiscard]] Sonuc<vt::Baglanti> veritabani_baglan(const std::filesystem::path& klasor,
                                                    const platform::Koruyucu& koruyucu);

// Empties every local table but the journal `gunluk` (the enrolment's fresh
// start), inside the caller's transaction.
// Requires: `b` used under its lock (Uygulama::vt held).
[[nodiscard]] Sonuc<void> yerel_tablolari_bosalt(vt::Baglanti& b);

// veritabani_baglan on u.veri_klasoru with u.koruyucu, then the connection
// replaces whatever Uygulama::vt held. On failure Uygulama::vt keeps what it
// held; a broken lock answers "kilit" and closes the new connection.
// Requires: u.koruyucu is set.
[[nodiscard]] Sonuc<void> veritabani_ac(Uygulama& u);

// The suffix of the files set aside, followed by the local time
// (YYYYMMDD-HHMMSS), e.g. "marina.db.acilamayan-20261227-061500".
inline constexpr const char* ACILAMAYAN_EKI = ".acilamayan-";
inline constexpr const char* AYRILAMADI = "Açılamayan yerel veriler yana ayrılamadı: ";

// Moves the database (with its log files), the key file and the backups
// folder of `klasor` aside under `<name>` ACILAMAYAN_EKI `damga`, each that
// exists; a name already taken gets "-2", "-3", ... Nothing is ever deleted
// or overwritten. Stops at the first rename that fails (AYRILAMADI + the
// system's text); what was moved stays moved.
[[nodiscard]] Sonuc<void> acilamayanlari_ayir(const std::filesystem::path& klasor, std::string_view damga);

// Before an enrolment: the open database, or the one veritabani_ac opens now
// (the keyring may be back). When the key cannot be unsealed or does not fit
// the database, the old files are set aside with acilamayanlari_ayir (dated
// now), never deleted, so they can be opened again if the keyring returns,
// and a new key and database are made. Any other failure is its text.
[[nodiscard]] Sonuc<void> etkinlestirme_icin_ac(Uygulama& u);

}  // namespace dokvara
