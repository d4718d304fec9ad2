// The embedded application context: the fixed values the window shell needs
// before it opens the window (the window "main", the content security policy:
// platform/gomulu_baglam.h, where the shell may read them) and the web assets
// compiled into the program.
//
// The assets live in a generated table (src/platform/gtk/varlik_uret.cpp
// writes it at build time): each record holds an exact path and the asset's
// Brotli-compressed bytes, sorted by path. `varlik_bul` decompresses on every
// request, so the program keeps only the compressed form in memory.
//
// Thread-safety: everything here is constant data or a pure function; safe
// from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/gomulu_baglam.h"

namespace dokvara {

// The fixed data (policy, window, table records) is the shell's too.
using platform::ANA_PENCERE;
using platform::ICERIK_GUVENLIK_POLITIKASI;
using platform::ILK_SAYFA;
using platform::PENCERE_BASLIGI;
using platform::PENCERE_EN_AZ_GENISLIGI;
using platform::PENCERE_EN_AZ_YUKSEKLIGI;
using platform::PENCERE_GENISLIGI;
using platform::PENCERE_YUKSEKLIGI;
using platform::GomuluVarlik;
using platform::VarlikTablosu;
using platform::AcikVarlik;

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
