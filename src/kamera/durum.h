// The camera state: one per process, outside Uygulama, behind its own mutex.
// It holds the one recorder login, the open camera cells with their streams
// (owned by kamera/hucreler.h), the last login failure and the flags. The
// recorder library reports a dropped connection through
// kamera_baglanti_koptu on a thread of its own; that callback never waits
// for the mutex.
//
// Login state:
//
//   not logged in (giris 0) ──kamera_baglan──▶ logged in (giris ≠ 0)
//        ▲   │                                      │
//        │   └─ refused with code 1/2/5/6 ─▶ yasak   │
//        └──── disconnect callback, or logout at exit ┘
//
// A disconnect that finds the mutex busy is not lost: the dropped handle is
// kept aside and applied by the next holder as it takes the mutex, so a dead
// login is never answered as connected.
//
// Thread-safety: take the state only through kamera_durumu_kilitle, for one
// operation; it is never held across a server request or the recorder login.
// The window and stream calls run on the main thread while holding it.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "kamera/kamera_abi.h"
#include "kamera/kutuphane.h"
#include "platform/kabuk.h"
#include "platform/pencere_sistemi.h"
#include "temel/sonuc.h"

namespace dokvara::kamera {

inline constexpr const char* KOPMA_METNI =
    "Kayıt cihazıyla bağlantı koptu. Yeniden bağlanmak için “Bağlan”a basın.";

// What a cell shows.
enum class HucreModu { Yok, Canli, Kayit };

// One open camera cell.
struct KameraOturumu {
  int32_t id = 0;
  HucreModu mod = HucreModu::Yok;
  std::string bas, bit;  // playback: as received
  platform::CocukPencere pencere = 0;
  int64_t oynatma = 0;  // the play handle; 0 = no stream
  int32_t kanal = 0;
  int32_t alt = 1;
  bool kayit_mi = false;  // the stop call the handle needs: playback (true) or live
};

struct KameraDurumu {
  std::optional<std::string> hata;
  std::map<int32_t, KameraOturumu> oturumlar;
  int64_t giris = 0;
  int32_t kanal_sayisi = 0;
  bool yasak = false;
  bool gizli = false;
};

// The locked state; the mutex is released when it goes.
class KameraTutucu {
 public:
  KameraDurumu& operator*() { return *d_; }
  KameraDurumu* operator->() { return d_; }

 private:
  friend KameraTutucu kamera_durumu_kilitle();
  KameraTutucu(std::unique_lock<std::mutex> k, KameraDurumu* d) : kilit_(std::move(k)), d_(d) {}
  std::unique_lock<std::mutex> kilit_;
  KameraDurumu* d_;
};

// Takes the mutex (waiting), applies a disconnect that arrived while it was
// busy, and gives the state.
[[nodiscard]] KameraTutucu kamera_durumu_kilitle();

// The disconnect callback handed to the library: when the mutex is free and
// `giris` is the login, the login is cleared, `hata` becomes KOPMA_METNI and
// every play handle 0 (the streams died with the connection; the windows
// stay); when it is busy, the same is applied by its next holder. Then, if an
// event sink is known, kamera-durum {bagli: false, hata} is sent whatever
// happened to the state.
void kamera_baglanti_koptu(int64_t giris, intptr_t kullanici);

// The shell through which this module's events go (set by the first
// kamera_hazirla; later calls keep it), or nullptr.
platform::Kabuk* olay_kabugu();

// Keeps `kabuk` as the event sink if none is kept yet, then loads the library
// on first use (the program's place) and answers its table or the load's
// failure text.
[[nodiscard]] Sonuc<const KameraKutuphanesi*> kamera_hazirla(platform::Kabuk& kabuk);

// "0x" and the code in lower-case hexadecimal digits.
std::string kod_metni(uint32_t kod);

}  // namespace dokvara::kamera
