// The embedded application context: the fixed values the window shell needs
// before it opens the window (the window "main", the content security policy)
// and the web assets compiled into the program.
//
// The assets live in a generated table (src/platform/gtk/varlik_uret.cpp
// writes it at build time): each record holds an exact path and the asset's
// Brotli-compressed bytes, sorted by path. `varlik_bul` decompresses on every
// request, so the program keeps only the compressed form in memory.
//
// Thread-safety: everything here is constant data or a pure function; safe
// from any thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "temel/surum.h"

namespace dokvara {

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

// The program's own table, built from the UI's production build (target
// dokvara_varliklar). Empty when the UI was not built.
extern const VarlikTablosu PROGRAM_VARLIKLARI;

// The record whose path equals `yol` exactly, decompressed, with the content
// type of its extension. Nothing for any other path, and nothing when the
// stored bytes do not decompress to the recorded size.
[[nodiscard]] std::optional<AcikVarlik> varlik_bul(const VarlikTablosu& tablo,
                                                   std::string_view yol);

// The same over the program's table. Inline, so that code which never serves
// the program's assets (the tests with their own table) needs no
// dokvara_varliklar.
[[nodiscard]] inline std::optional<AcikVarlik> varlik_bul(std::string_view yol) {
  return varlik_bul(PROGRAM_VARLIKLARI, yol);
}

// The Content-Type for a path, by its extension (case-insensitive);
// "application/octet-stream" for an unknown one.
[[nodiscard]] std::string_view icerik_turu(std::string_view yol);

}  // namespace dokvara
