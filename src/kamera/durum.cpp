/*
 * Keeps the process-wide camera state behind one mutex and lets a library thread report a dropped
 * login without waiting for it. A callback that finds the mutex busy parks its handle in an
 * atomic, and whoever locks next applies it before seeing the state. Events go to the first shell
 * given to kamera_hazirla, which is stored before the load receives the callback.
 */
#include "kamera/durum.h"

#include <atomic>
#include <cstdio>

#include "lib/olay.h"

namespace dokvara::kamera {

namespace {

struct Kutu {
  std::mutex kilit;
  KameraDurumu durum;
  // A dropped login whose callback found the mutex busy; 0 = none.
  std::atomic<int64_t> bekleyen_kopma{0};
  std::atomic<platform::Kabuk*> kabuk{nullptr};
};

Kutu& kutu() {
  static Kutu k;
  return k;
}

// Requires: the mutex held.
void kopmayi_uygula(KameraDurumu& d, int64_t giris) {
  // Zero is refused first: with nobody logged in d.giris is 0 too, and the two would match.
  if (giris == 0 || giris != d.giris) return;
  d.giris = 0;
  d.hata = KOPMA_METNI;
  for (auto& [id, o] : d.oturumlar) o.oynatma = 0;
}

}  // namespace

KameraTutucu kamera_durumu_kilitle() {
  Kutu& k = kutu();
  std::unique_lock<std::mutex> kilit(k.kilit);
  // The exchange empties the slot, so a parked drop is applied once.
  if (int64_t g = k.bekleyen_kopma.exchange(0); g != 0) kopmayi_uygula(k.durum, g);
  return KameraTutucu(std::move(kilit), &k.durum);
}

void kamera_baglanti_koptu(int64_t giris, intptr_t) {
  Kutu& k = kutu();
  if (k.kilit.try_lock()) {
    std::lock_guard<std::mutex> tut(k.kilit, std::adopt_lock);
    if (int64_t g = k.bekleyen_kopma.exchange(0); g != 0) kopmayi_uygula(k.durum, g);
    kopmayi_uygula(k.durum, giris);
  } else {
    k.bekleyen_kopma.store(giris);
  }
  if (platform::Kabuk* kabuk = k.kabuk.load())
    (void)olay_yayinla(*kabuk, olay::KAMERA_DURUM, nlohmann::json{{"bagli", false}, {"hata", KOPMA_METNI}});
}

platform::Kabuk* olay_kabugu() { return kutu().kabuk.load(); }

Sonuc<const KameraKutuphanesi*> kamera_hazirla(platform::Kabuk& kabuk) {
  platform::Kabuk* bos = nullptr;
  kutu().kabuk.compare_exchange_strong(bos, &kabuk);
  return kutuphane_hucresi().doldur(
      [] { return kamera_kutuphanesi_yukle(program_kutuphane_yeri(), kamera_baglanti_koptu); });
}

std::string kod_metni(uint32_t kod) {
  char m[16];
  std::snprintf(m, sizeof m, "0x%x", kod);
  return m;
}

}  // namespace dokvara::kamera
