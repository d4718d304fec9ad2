#include "senk/yerel_silme.h"

#include <optional>
#include <system_error>

#include "lib/veritabani.h"
#include "lib/yedek.h"

namespace dokvara::senk {

namespace fs = std::filesystem;

namespace {

void dosyayi_sil(const fs::path& yol) {
  std::error_code e;
  fs::remove_all(yol, e);
}

// The wipe; with `kusak`, only while the data is still of that generation.
bool sil_(Uygulama& u, const SilmeIslevi& sil, std::optional<uint64_t> kusak) {
  {
    // A broken lock leaves the connection untouched.
    auto tutucu = u.vt.al();
    if (kusak && u.veri_kusagi.load() != *kusak) return false;
    u.veri_kusagi.fetch_add(1);
    if (tutucu) (**tutucu).reset();  // finalises the cached statements, then closes
  }
  const fs::path vt_dosyasi = u.veri_klasoru / VERITABANI_DOSYASI;
  sil(vt_dosyasi);
  sil(fs::path(vt_dosyasi.string() + "-wal"));
  sil(fs::path(vt_dosyasi.string() + "-shm"));
  sil(u.veri_klasoru / YEDEK_KLASORU);
  u.acik.store(false);
  (void)veritabani_ac(u);
  return true;
}

}  // namespace

void yerel_verileri_sil(Uygulama& u) { (void)sil_(u, dosyayi_sil, std::nullopt); }

void yerel_verileri_sil(Uygulama& u, const SilmeIslevi& sil) { (void)sil_(u, sil, std::nullopt); }

bool yerel_verileri_sil(Uygulama& u, uint64_t kusak) { return sil_(u, dosyayi_sil, kusak); }

}  // namespace dokvara::senk
