#include "lib/veritabani.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include <openssl/crypto.h>

#include "platform/dosya.h"
#include "temel/denetim.h"
#include "temel/rastgele.h"
#include "lib/uygulama.h"
#include "lib/yedek.h"

namespace dokvara {

namespace {

constexpr std::string_view PROBE = "SELECT count(*) FROM sqlite_master";
constexpr std::string_view SUTUN_VAR_MI = "SELECT count(*) FROM pragma_table_info('giden') WHERE name = ?1";

// The columns that later versions added to `giden`, in the order they came;
// each is added to a database that lacks it.
struct EkSutun {
  std::string_view ad;
  const char* ekle;
};
constexpr EkSutun GIDEN_EK_SUTUNLARI[] = {
    {"sonuc", "ALTER TABLE giden ADD COLUMN sonuc TEXT"},
    {"denendi", "ALTER TABLE giden ADD COLUMN denendi INTEGER NOT NULL DEFAULT 0"},
};

// A failed look-up counts as "missing": the ALTER then says what is wrong.
Sonuc<void> giden_sutunlarini_ekle(vt::Baglanti& b) {
  for (const EkSutun& s : GIDEN_EK_SUTUNLARI) {
    auto say = [&]() -> Sonuc<int64_t> {
      vt::Deyim d = TRY(b.hazirla(SUTUN_VAR_MI));
      TRY(d.bagla(1, s.ad));
      if (!TRY(d.adim())) return int64_t{0};
      return TRY(d.tamsayi(0)).value_or(0);
    };
    auto var = say();
    if (var && *var > 0) continue;
    if (auto r = b.toplu(s.ekle); !r) return hata(VT_GUNCELLENEMEDI + r.error());
  }
  return {};
}

std::string sistem_hatasi(int hata_no) { return std::generic_category().message(hata_no); }

// Wipes key material when it goes out of scope, whichever way the routine
// ends.
template <class Kap>
struct Silinir {
  Kap& kap;
  ~Silinir() {
    if (!kap.empty()) OPENSSL_cleanse(kap.data(), kap.size());
  }
};

class Dosya {
 public:
  explicit Dosya(int fd) : fd_(fd) {}
  ~Dosya() {
    if (fd_ >= 0) ::close(fd_);
  }
  Dosya(const Dosya&) = delete;
  Dosya& operator=(const Dosya&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// The key file's content, or nothing when the file does not exist. Only
// "no such file" means absent: any other failure to read its metadata or its
// content is an error, because making a new key over an existing file would
// lose the database for good.
Sonuc<std::optional<std::vector<uint8_t>>> anahtar_dosyasi_oku(const std::filesystem::path& yol) {
  struct stat bilgi {};
  if (::stat(yol.c_str(), &bilgi) != 0) {
    int e = errno;
    if (e == ENOENT) return std::optional<std::vector<uint8_t>>();
    return hata(ANAHTAR_OKUNAMADI + sistem_hatasi(e));
  }
  Dosya dosya(::open(yol.c_str(), O_RDONLY | O_CLOEXEC));
  if (dosya.fd() < 0) return hata(ANAHTAR_OKUNAMADI + sistem_hatasi(errno));
  std::vector<uint8_t> icerik;
  uint8_t tampon[4096];
  for (;;) {
    ssize_t n = ::read(dosya.fd(), tampon, sizeof tampon);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int e = errno;
      OPENSSL_cleanse(tampon, sizeof tampon);
      return hata(ANAHTAR_OKUNAMADI + sistem_hatasi(e));
    }
    if (n == 0) break;
    icerik.insert(icerik.end(), tampon, tampon + n);
  }
  OPENSSL_cleanse(tampon, sizeof tampon);
  return std::optional<std::vector<uint8_t>>(std::move(icerik));
}

// Writes the key file atomically (mode 0600): a torn write can never leave a
// half key file behind. On failure no key file has appeared.
Sonuc<void> anahtar_dosyasi_yaz(const std::filesystem::path& yol, const std::vector<uint8_t>& veri) {
  auto s = platform::dosya_atomik_yaz(
      yol, std::string_view(reinterpret_cast<const char*>(veri.data()), veri.size()),
      std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  if (!s) return hata(ANAHTAR_YAZILAMADI + s.error());
  return {};
}

// Step 1: the key, from the key file or newly made (and then written).
Sonuc<void> anahtari_al(const std::filesystem::path& klasor, const platform::Koruyucu& koruyucu,
                        std::array<uint8_t, ANAHTAR_BOYU>& anahtar) {
  const std::filesystem::path yol = klasor / ANAHTAR_DOSYASI;
  std::optional<std::vector<uint8_t>> korunmus = TRY(anahtar_dosyasi_oku(yol));
  if (korunmus) {
    std::optional<std::vector<uint8_t>> acik = koruyucu.coz(*korunmus);
    if (!acik) return hata(ANAHTAR_COZULEMEDI);
    Silinir<std::vector<uint8_t>> sil{*acik};
    // Any other length would not be taken as a raw key but silently turned
    // into a pass phrase; such a file is not a key of ours.
    if (acik->size() != ANAHTAR_BOYU) return hata(ANAHTAR_COZULEMEDI);
    std::copy(acik->begin(), acik->end(), anahtar.begin());
    return {};
  }
  TRY(rastgele_doldur(anahtar));
  std::vector<uint8_t> acik(anahtar.begin(), anahtar.end());
  Silinir<std::vector<uint8_t>> sil{acik};
  std::optional<std::vector<uint8_t>> yeni = koruyucu.koru(acik);
  if (!yeni) return hata(KORUMA_BASARISIZ);
  return anahtar_dosyasi_yaz(yol, *yeni);
}

}  // namespace

std::string anahtar_deyimi(std::span<const uint8_t, ANAHTAR_BOYU> anahtar) {
  static constexpr char HEX[] = "0123456789abcdef";
  std::string s = "PRAGMA key = \"x'";
  s.reserve(s.size() + 2 * ANAHTAR_BOYU + 4);
  for (uint8_t b : anahtar) {
    s.push_back(HEX[b >> 4]);
    s.push_back(HEX[b & 0x0f]);
  }
  s += "'\";";
  return s;
}

int64_t onbellek_boyu(int64_t vt_bayti, int64_t bellek_bayti) {
  int64_t boy = std::max(VT_ONBELLEK_EN_AZ, vt_bayti + vt_bayti / 4);
  if (bellek_bayti > 0) boy = std::min(boy, std::max(VT_ONBELLEK_EN_AZ, bellek_bayti / VT_ONBELLEK_BELLEK_PAYI));
  return boy;
}

Sonuc<void> onbellegi_boyutla(vt::Baglanti& b) {
  const int64_t sayfa = TRY(b.tek_tamsayi("PRAGMA page_size"));
  const int64_t adet = TRY(b.tek_tamsayi("PRAGMA page_count"));
  const long fiziksel = ::sysconf(_SC_PHYS_PAGES), boyut = ::sysconf(_SC_PAGESIZE);
  const int64_t bellek = fiziksel > 0 && boyut > 0 ? int64_t{fiziksel} * boyut : 0;
  // A negative cache_size is in KiB.
  return b.toplu("PRAGMA cache_size = -" + std::to_string(onbellek_boyu(sayfa * adet, bellek) / 1024) + ";");
}

Sonuc<vt::Baglanti> veritabani_baglan(const std::filesystem::path& klasor,
                                      const platform::Koruyucu& koruyucu) {
  std::array<uint8_t, ANAHTAR_BOYU> anahtar{};
  Silinir<std::array<uint8_t, ANAHTAR_BOYU>> anahtari_sil{anahtar};
  TRY(anahtari_al(klasor, koruyucu, anahtar));

  auto acilan = vt::Baglanti::ac(klasor / VERITABANI_DOSYASI);
  if (!acilan) return hata(VT_ACILAMADI + acilan.error());
  vt::Baglanti b = std::move(*acilan);

  {
    std::string deyim = anahtar_deyimi(anahtar);
    Silinir<std::string> deyimi_sil{deyim};
    auto uygulandi = b.toplu(deyim);
    if (!uygulandi) return hata(ANAHTAR_UYGULANAMADI + uygulandi.error());
  }

  // The key is checked only when the first page is read: a wrong key or a
  // foreign file fails here.
  if (!b.tek_tamsayi(PROBE)) return hata(ANAHTAR_UYUSMUYOR);

  if (auto r = onbellegi_boyutla(b); !r) return hata(VT_HAZIRLANAMADI + r.error());
  if (auto r = b.toplu(std::string(VT_SEMASI)); !r) return hata(VT_HAZIRLANAMADI + r.error());

  TRY(giden_sutunlarini_ekle(b));
  return b;
}

Sonuc<void> veritabani_ac(Uygulama& u) {
  assert(u.koruyucu != nullptr);
  if (u.koruyucu == nullptr) return hata(KORUMA_BASARISIZ);
  vt::Baglanti b = TRY(veritabani_baglan(u.veri_klasoru, *u.koruyucu));
  auto tutucu = u.vt.al();
  if (!tutucu) return hata(VT_KILIT);  // `b` closes on the way out
  (*tutucu)->reset();
  (*tutucu)->emplace(std::move(b));
  (*tutucu)->value().kilide_bagla(&u.vt);
  return {};
}

Sonuc<void> acilamayanlari_ayir(const std::filesystem::path& klasor, std::string_view damga) {
  namespace fs = std::filesystem;
  const std::string vt = VERITABANI_DOSYASI;
  for (const std::string ad : {vt, vt + "-wal", vt + "-shm", std::string(ANAHTAR_DOSYASI), std::string(YEDEK_KLASORU)}) {
    const fs::path kaynak = klasor / ad;
    struct stat st {};
    if (::lstat(kaynak.c_str(), &st) != 0) {
      if (errno == ENOENT) continue;
      return hata(AYRILAMADI + ad + ": " + std::strerror(errno));
    }
    const std::string hedef_kok = ad + ACILAMAYAN_EKI + std::string(damga);
    for (int n = 1;; ++n) {
      const fs::path hedef = klasor / (n == 1 ? hedef_kok : hedef_kok + "-" + std::to_string(n));
      // RENAME_NOREPLACE: a name taken meanwhile is never overwritten.
      if (::renameat2(AT_FDCWD, kaynak.c_str(), AT_FDCWD, hedef.c_str(), RENAME_NOREPLACE) == 0) break;
      if (errno != EEXIST || n >= 1000) return hata(AYRILAMADI + ad + ": " + std::strerror(errno));
    }
  }
  return {};
}

Sonuc<void> etkinlestirme_icin_ac(Uygulama& u) {
  {
    auto tutucu = vt_al(u);
    if (tutucu) return {};
    // A broken lock, or a state without a key protector, is not a database
    // to open here.
    if (tutucu.error() != ETKIN_DEGIL || u.koruyucu == nullptr) return hata(tutucu.error());
  }
  auto acildi = veritabani_ac(u);
  if (acildi) return {};
  if (acildi.error() != ANAHTAR_COZULEMEDI && acildi.error() != ANAHTAR_UYUSMUYOR) return acildi;
  char damga[32] = {0};
  const std::time_t simdi = std::time(nullptr);
  std::tm yerel {};
  ::localtime_r(&simdi, &yerel);
  std::strftime(damga, sizeof damga, "%Y%m%d-%H%M%S", &yerel);
  TRY(acilamayanlari_ayir(u.veri_klasoru, damga));
  return veritabani_ac(u);
}

Sonuc<void> yerel_tablolari_bosalt(vt::Baglanti& b) {
  DOKVARA_DENETLE(b.kilidi_tutuluyor());
  return b.toplu(
      "DELETE FROM kayit; DELETE FROM giden; DELETE FROM akis; DELETE FROM cakisma; DELETE FROM ayar; "
      "DELETE FROM dosya; DELETE FROM yukleme;");
}

}  // namespace dokvara
