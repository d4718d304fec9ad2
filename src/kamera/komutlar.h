// The camera commands, for the program's command table.
//
// Thread-safety: constant data.
#pragma once

#include "lib/komut_tanimi.h"

namespace dokvara::kamera {

// kamera_baglan, kamera_durum, kamera_kanallar, kamera_kayit_ara,
// kamera_hucreler, kamera_gizle, kamera_kapat, kamera_komut,
// kamera_kayit_zaman.
KomutListesi kamera_komutlari();

}  // namespace dokvara::kamera
