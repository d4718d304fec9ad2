// Uygulama: the one managed application state, created by the start-up and
// shared by reference by every command body, sync cycle and the background
// loop until the process ends (it is never freed, since detached tasks may
// outlive the event loop).
//
// Locking rules: the database connection only under `vt`, one store operation
// or transaction at a time and never across a request; sync cycles only under
// `senk_kilidi`, which is never taken on the main thread; `son_hata` under its
// own lock, never together with `vt`; the flags as atomics.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "lib/http_istemci.h"
#include "lib/kilit.h"
#include "temel/sonuc.h"
#include "lib/vt.h"
#include "platform/dosya_yoneticisi.h"
#include "platform/kabuk.h"
#include "platform/koruyucu.h"

namespace dokvara {

struct Uygulama;

// What the store's commands need of the modules above them, which they must
// not name: handed in by the start-up when it builds the state and fixed from
// then on, so any thread may call them without a lock.
struct UstModuller {
  // One sync cycle with the settings refresh not forced, run to its end
  // whatever its outcome (it waits for a cycle already under way). `komut`
  // runs it when asked to wait while online. Empty: no cycle; the background
  // loop is woken instead.
  std::function<void(platform::Kabuk& kabuk, Uygulama& u)> senk_turu;
  // Closes every camera cell window with its live or playback stream, on the
  // main thread; with `oturumu_kapat` it also logs out of the recorder. Empty:
  // there is nothing to close.
  std::function<Sonuc<void>(platform::Kabuk& kabuk, bool oturumu_kapat)> kamera_kapatici;
};

struct Uygulama {
  std::filesystem::path veri_klasoru;
  std::shared_ptr<HttpIstemci> istemci;
  KirilabilirKilit<std::optional<vt::Baglanti>> vt;
  std::mutex senk_kilidi;
  // Under `senk_kilidi`: why the last cycle that found no connection failed;
  // empty until then and once a cycle reached the server.
  std::string son_baglanti_nedeni;
  Uyandirma uyandirma;
  KirilabilirKilit<std::optional<std::string>> son_hata;
  std::atomic<bool> acik{false};
  std::atomic<bool> cevrimici{false};
  std::atomic<bool> esitleniyor{false};
  // The generation of the local data: the local wipe adds one while it holds
  // `vt`, so that work begun before a wipe can tell, under `vt`, that the
  // database it now holds is a new one.
  std::atomic<uint64_t> veri_kusagi{0};
  // How the key file is protected for this user (the Secret Service on
  // Linux; a fake in tests).
  std::shared_ptr<const platform::Koruyucu> koruyucu;
  // The Downloads folder and the file manager (D-Bus on Linux; a fake in
  // tests). None: no file can be saved for the user.
  std::shared_ptr<const platform::DosyaYoneticisi> dosya_yoneticisi;
  UstModuller ust;
};

inline constexpr const char* KILIT_BOZUK = "Veritabanı kilidi bozuldu.";
inline constexpr const char* ETKIN_DEGIL = "Program henüz etkinleştirilmedi.";
inline constexpr const char* OTURUM_KILITLI = "Oturum kilitli.";

using VtTutucu = KirilabilirKilit<std::optional<vt::Baglanti>>::Tutucu;

// The database guards in their order: a broken lock answers KILIT_BOZUK, no
// open connection ETKIN_DEGIL. On success the holder owns the lock; use
// `**tutucu` for the connection.
[[nodiscard]] Sonuc<VtTutucu> vt_al(Uygulama& u);

// The text of `son_hata`, or nothing (also when its lock is broken).
std::optional<std::string> son_hata_oku(Uygulama& u);
void son_hata_yaz(Uygulama& u, std::optional<std::string> metin);

}  // namespace dokvara
