// The embedded context's fixed data, as the window shell needs it before it
// opens the window: the window "main", the content security policy of every
// response, and the record types of the generated asset tables. The core's
// src/lib/baglam.h adds the lookup (decompression) over the same types.
//
// Thread-safety: constant data and plain records; safe from any thread.
#pragma once

#include <cstddef>
#include <string>

#include "temel/surum.h"

namespace dokvara::platform {

// The policy the shell sends with every response of the page. connect-src
// carries no extra origin: our command bridge is a script-message handler,
// which connect-src does not govern.
inline constexpr const char* ICERIK_GUVENLIK_POLITIKASI =
    "default-src 'self'; img-src 'self' data: blob: asset: https:; frame-src blob:; "
    "object-src blob:; style-src 'self' 'unsafe-inline'; font-src 'self' data:; "
    "connect-src 'self' ipc:";

// The only window.
inline constexpr const char* ANA_PENCERE = "main";
inline constexpr const char* PENCERE_BASLIGI = URUN_ADI;
inline constexpr int PENCERE_GENISLIGI = 1440;
inline constexpr int PENCERE_YUKSEKLIGI = 900;
inline constexpr int PENCERE_EN_AZ_GENISLIGI = 1024;
inline constexpr int PENCERE_EN_AZ_YUKSEKLIGI = 600;
// The page the window opens, as a path of the asset table.
inline constexpr const char* ILK_SAYFA = "/index.html";

// One record of a generated table.
struct GomuluVarlik {
  const char* yol;                  // starts with "/"
  const char* sikistirilmis;        // Brotli stream
  std::size_t sikistirilmis_boyut;
  std::size_t boyut;                // as served
};

// A generated table: `kayitlar` sorted by `yol` (byte order), no duplicates.
struct VarlikTablosu {
  const GomuluVarlik* kayitlar;
  std::size_t adet;
};

// An asset as served.
struct AcikVarlik {
  std::string icerik_turu;
  std::string bayt;
};

}  // namespace dokvara::platform
