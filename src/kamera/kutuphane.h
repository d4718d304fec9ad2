// Loading the recorder library: the library file is opened at run time
// (never linked), its 20 entry points are resolved by name into one table,
// and it is initialised with the program's disconnect callback. The outcome
// is kept for the whole run in a once-only cell: the table, or the failure
// text, which is final (a new attempt takes a restart).
//
//   not loaded ──hazirla──▶ loaded (the table)
//        │
//        └─────hazirla──▶ failed (the text)
//
// The library stays loaded until the process ends; a failed load leaves
// nothing loaded.
//
// Where the file is looked for: the folder `dahua` beside the executable;
// when the file is not there, `dahua` under the fallback folder fixed at build
// time. A folder or file that other users could change is refused.
//
// Thread-safety: the cell fills once; concurrent callers of `hazirla` wait
// for the one load and all see its outcome. After that the table is read
// without a lock. The entry points themselves are called from any thread.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "kamera/kamera_abi.h"
#include "temel/sonuc.h"

namespace dokvara::kamera {

inline constexpr const char* YUKLENMEDI = "Kamera kütüphanesi yüklenmedi.";
inline constexpr const char* BASLATILAMADI = "Kamera kütüphanesi başlatılamadı.";
inline constexpr const char* ACILAMADI = "Kamera kütüphanesi açılamadı: ";

// The loaded library: its handle and one pointer per entry point, in the
// order they are resolved.
struct KameraKutuphanesi {
  void* modul = nullptr;
  std::filesystem::path dosya;  // the file that was opened
  KameraInitEx InitEx = nullptr;
  KameraSetConnectTime SetConnectTime = nullptr;
  KameraLogin LoginWithHighLevelSecurity = nullptr;
  KameraLogout Logout = nullptr;
  KameraGetLastError GetLastError = nullptr;
  KameraRealPlayEx RealPlayEx = nullptr;
  KameraStopRealPlayEx StopRealPlayEx = nullptr;
  KameraPlayBackByTimeEx PlayBackByTimeEx = nullptr;
  KameraStopPlayBack StopPlayBack = nullptr;
  KameraPausePlayBack PausePlayBack = nullptr;
  KameraOynatmaIslemi FastPlayBack = nullptr;
  KameraOynatmaIslemi SlowPlayBack = nullptr;
  KameraOynatmaIslemi NormalPlayBack = nullptr;
  KameraCapturePictureEx CapturePictureEx = nullptr;
  KameraOynatmaIslemi OpenSound = nullptr;
  KameraCloseSound CloseSound = nullptr;
  KameraGetPlayBackOsdTime GetPlayBackOsdTime = nullptr;
  KameraSetPlayBackSpeed SetPlayBackSpeed = nullptr;
  KameraPlayBackControlDirection PlayBackControlDirection = nullptr;
  KameraQueryRecordFile QueryRecordFile = nullptr;
};

// Where to look: `program_klasoru`/dahua/`dosya_adi`, else
// `yedek_klasoru`/dahua/`dosya_adi`.
struct KutuphaneYeri {
  std::filesystem::path program_klasoru;
  std::filesystem::path yedek_klasoru;
  std::string dosya_adi;
};

// The program's own place: the executable's folder (empty when it cannot be
// read), the build's fallback folder and file name.
KutuphaneYeri program_kutuphane_yeri();

// Opens, resolves and initialises (InitEx with `bildirim`, user value 0 and
// no parameter; then SetConnectTime 5000 ms, 1 try). On failure nothing stays
// loaded and the text is the user's: ACILAMADI + the reason, "Kamera
// kütüphanesinde <name> yok.", or BASLATILAMADI.
[[nodiscard]] Sonuc<KameraKutuphanesi> kamera_kutuphanesi_yukle(const KutuphaneYeri& yer,
                                                                KameraKopmaBildirimi bildirim);

// One entry point by its exact export name; the text names it when missing.
[[nodiscard]] Sonuc<void*> kamera_islevi_bul(void* modul, const char* ad);

// The once-only cell of a load outcome.
class KutuphaneHucresi {
 public:
  // The table, or YUKLENMEDI while empty, or the stored failure. Never loads.
  [[nodiscard]] Sonuc<const KameraKutuphanesi*> al() const;
  // Fills the cell with `yukle`'s outcome on first use, then answers as `al`.
  [[nodiscard]] Sonuc<const KameraKutuphanesi*> doldur(const std::function<Sonuc<KameraKutuphanesi>()>& yukle);

 private:
  mutable std::once_flag bir_kez_;
  std::atomic<bool> dolu_{false};
  std::optional<Sonuc<KameraKutuphanesi>> sonuc_;
};

// The process's cell.
KutuphaneHucresi& kutuphane_hucresi();
// kutuphane_hucresi().al().
[[nodiscard]] Sonuc<const KameraKutuphanesi*> kamera_kutuphanesi_al();

}  // namespace dokvara::kamera
