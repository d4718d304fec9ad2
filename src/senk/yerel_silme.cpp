#include "senk/yerel_silme.h"

#include <optional>
#include <system_error>

#include "lib/giden.h"
#include "lib/veritabani.h"
#include "lib/yedek.h"

namespace dokvara::senk {

namespace fs = std::filesystem;

namespace {

void dosyayi_sil(const fs::path& yol) {
  std::error_code e;
  fs::remove_all(yol, e);
}

// The changes still waiting to be sent: outbox rows and uploads; 0 when
// they cannot be counted.
int64_t gonderilmemis_sayisi(vt::Baglanti& b) {
  return bekleyen_sayisi(b).value_or(0) + bekleyen_yukleme_sayisi(b).value_or(0);
}

// The wipe; with `kusak`, only while the data is still of that generation.
// Answers the unsent changes counted just before the close, or nothing when
// it wiped nothing.
std::optional<int64_t> sil_(Uygulama& u, const SilmeIslevi& sil, std::optional<uint64_t> kusak) {
  int64_t gonderilmemis = 0;
  {
    // A broken lock leaves the connection untouched.
    auto tutucu = u.vt.al();
    if (kusak && u.veri_kusagi.load() != *kusak) return std::nullopt;
    u.veri_kusagi.fetch_add(1);
    if (tutucu && (**tutucu).has_value()) gonderilmemis = gonderilmemis_sayisi(***tutucu);
    if (tutucu) (**tutucu).reset();  // finalises the cached statements, then closes
  }
  // Every earlier sync failure was about the data that is gone now.
  son_hata_yaz(u, std::nullopt);
  const fs::path vt_dosyasi = u.veri_klasoru / VERITABANI_DOSYASI;
  sil(vt_dosyasi);
  sil(fs::path(vt_dosyasi.string() + "-wal"));
  sil(fs::path(vt_dosyasi.string() + "-shm"));
  sil(u.veri_klasoru / YEDEK_KLASORU);
  u.acik.store(false);
  (void)veritabani_ac(u);
  return gonderilmemis;
}

}  // namespace

void yerel_verileri_sil(Uygulama& u) { (void)sil_(u, dosyayi_sil, std::nullopt); }

void yerel_verileri_sil(Uygulama& u, const SilmeIslevi& sil) { (void)sil_(u, sil, std::nullopt); }

std::optional<int64_t> yerel_verileri_sil(Uygulama& u, uint64_t kusak) { return sil_(u, dosyayi_sil, kusak); }

}  // namespace dokvara::senk
