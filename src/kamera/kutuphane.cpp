/*
 * Opens the recorder library from disk, fills a table with its function pointers and keeps the
 * outcome for the process. A load picks the folder, checks who may change it, opens the file,
 * resolves the names and initialises the library; a failure after opening closes it again. The
 * cell runs such a load once through doldur, and al then reads the stored outcome without a lock.
 */
#include "kamera/kutuphane.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <system_error>

namespace dokvara::kamera {

namespace fs = std::filesystem;

KutuphaneYeri program_kutuphane_yeri() {
  std::error_code h;
  fs::path program = fs::read_symlink("/proc/self/exe", h);
  return KutuphaneYeri{
      .program_klasoru = h ? fs::path() : program.parent_path(),
      .yedek_klasoru = DOKVARA_KAMERA_YEDEK_KLASORU,
      .dosya_adi = DOKVARA_KAMERA_KUTUPHANE_ADI,
  };
}

namespace {

bool var_mi(const fs::path& p) {
  struct stat s;
  return ::stat(p.c_str(), &s) == 0;
}

// A folder or file that only its owner (this user or root) may change.
Sonuc<void> degistirilemez_mi(const fs::path& p) {
  struct stat s;
  if (::stat(p.c_str(), &s) != 0) return {};  // dlopen reports a missing file
  bool sahip = s.st_uid == 0 || s.st_uid == ::geteuid();
  // Mode 0775 is refused, since 0775 & 0022 leaves 0020; 0755 leaves 0 and passes when the owner
  // fits.
  if (!sahip || (s.st_mode & (S_IWGRP | S_IWOTH)) != 0)
    return hata(std::string(ACILAMADI) + p.string() + " başka kullanıcılarca değiştirilebilir.");
  return {};
}

template <class F>
Sonuc<void> bul(void* modul, const char* ad, F& hedef) {
  // dlsym gives a bare address, so the signature rests wholly on the type of the table field that
  // F is deduced from.
  void* p = TRY(kamera_islevi_bul(modul, ad));
  hedef = reinterpret_cast<F>(p);
  return {};
}

// The 20 entry points in their order; the first missing one stops.
Sonuc<void> islevleri_bul(KameraKutuphanesi& k) {
  void* m = k.modul;
  TRY(bul(m, "CLIENT_InitEx", k.InitEx));
  TRY(bul(m, "CLIENT_SetConnectTime", k.SetConnectTime));
  TRY(bul(m, "CLIENT_LoginWithHighLevelSecurity", k.LoginWithHighLevelSecurity));
  TRY(bul(m, "CLIENT_Logout", k.Logout));
  TRY(bul(m, "CLIENT_GetLastError", k.GetLastError));
  TRY(bul(m, "CLIENT_RealPlayEx", k.RealPlayEx));
  TRY(bul(m, "CLIENT_StopRealPlayEx", k.StopRealPlayEx));
  TRY(bul(m, "CLIENT_PlayBackByTimeEx", k.PlayBackByTimeEx));
  TRY(bul(m, "CLIENT_StopPlayBack", k.StopPlayBack));
  TRY(bul(m, "CLIENT_PausePlayBack", k.PausePlayBack));
  TRY(bul(m, "CLIENT_FastPlayBack", k.FastPlayBack));
  TRY(bul(m, "CLIENT_SlowPlayBack", k.SlowPlayBack));
  TRY(bul(m, "CLIENT_NormalPlayBack", k.NormalPlayBack));
  TRY(bul(m, "CLIENT_CapturePictureEx", k.CapturePictureEx));
  TRY(bul(m, "CLIENT_OpenSound", k.OpenSound));
  TRY(bul(m, "CLIENT_CloseSound", k.CloseSound));
  TRY(bul(m, "CLIENT_GetPlayBackOsdTime", k.GetPlayBackOsdTime));
  TRY(bul(m, "CLIENT_SetPlayBackSpeed", k.SetPlayBackSpeed));
  TRY(bul(m, "CLIENT_PlayBackControlDirection", k.PlayBackControlDirection));
  TRY(bul(m, "CLIENT_QueryRecordFile", k.QueryRecordFile));
  return {};
}

}  // namespace

Sonuc<void*> kamera_islevi_bul(void* modul, const char* ad) {
  void* p = ::dlsym(modul, ad);
  if (p == nullptr) return hata(std::string("Kamera kütüphanesinde ") + ad + " yok.");
  return p;
}

Sonuc<KameraKutuphanesi> kamera_kutuphanesi_yukle(const KutuphaneYeri& yer, KameraKopmaBildirimi bildirim) {
  fs::path klasor = yer.program_klasoru / "dahua";
  // Only a missing file leads to the fallback; one that exists but is refused or fails to open
  // ends the load.
  if (!var_mi(klasor / yer.dosya_adi)) klasor = yer.yedek_klasoru / "dahua";
  KameraKutuphanesi k;
  k.dosya = klasor / yer.dosya_adi;
  // The folder is checked too, because write permission on it is enough to replace a file inside.
  TRY(degistirilemez_mi(klasor));
  TRY(degistirilemez_mi(k.dosya));

  // RTLD_NOW makes an unresolved function symbol fail here instead of at its first call.
  k.modul = ::dlopen(k.dosya.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (k.modul == nullptr) {
    const char* neden = ::dlerror();
    return hata(std::string(ACILAMADI) +
                (neden != nullptr ? neden : "dlopen failed, but system did not report the error"));
  }
  if (auto bulundu = islevleri_bul(k); !bulundu) {
    ::dlclose(k.modul);
    return hata(std::move(bulundu).error());
  }
  if (k.InitEx(bildirim, 0, nullptr) == 0) {
    ::dlclose(k.modul);
    return hata(BASLATILAMADI);
  }
  (void)k.SetConnectTime(5000, 1);
  return k;
}

Sonuc<const KameraKutuphanesi*> KutuphaneHucresi::al() const {
  // The acquire pairs with the release in doldur, so a reader that sees true also sees the
  // finished sonuc_.
  if (!dolu_.load(std::memory_order_acquire)) return hata(YUKLENMEDI);
  if (!*sonuc_) return hata(sonuc_->error());
  return &**sonuc_;
}

Sonuc<const KameraKutuphanesi*> KutuphaneHucresi::doldur(
    const std::function<Sonuc<KameraKutuphanesi>()>& yukle) {
  // Concurrent callers block here until the first load ends. A stored failure counts as done and
  // is not retried, but an exception from yukle leaves the flag unset for the next caller.
  std::call_once(bir_kez_, [&] {
    sonuc_.emplace(yukle());
    dolu_.store(true, std::memory_order_release);
  });
  return al();
}

KutuphaneHucresi& kutuphane_hucresi() {
  static KutuphaneHucresi h;
  return h;
}

Sonuc<const KameraKutuphanesi*> kamera_kutuphanesi_al() { return kutuphane_hucresi().al(); }

}  // namespace dokvara::kamera
