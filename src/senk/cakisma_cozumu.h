// Conflict resolution: a field that this computer pushed while the web panel
// or the mobile application changed it too is kept by the push as a row of
// `cakisma` (senk/gonderim.h), open until the user settles it here by
// keeping the value that stands or putting the other side's value back.
//
//   open (cozuldu 0) ──cakisma_coz──> solved (cozuldu 1)
//
// The row is marked solved first; only then is the chosen value written back
// through kaydet (lib/kayit_komutlari.h) as a new local edit, which travels
// to the server with the next cycle. A write-back that kaydet refuses (locked,
// record entry closed, a field the desktop may not write) leaves the row
// solved and the record unchanged; the user sees kaydet's text.
//
// The value goes back as the column holds it: a text as a JSON string, NULL
// as null. A number or a boolean was stored as its JSON text, so 42 goes back
// as "42" and false as "false".
//
// Thread-safety: runs on the main thread. Uygulama::vt is held for the read
// and again for the update, never across kaydet (which takes it itself).
// The sync lock is not taken.
#pragma once

#include <cstdint>
#include <string_view>

#include "lib/komut_tanimi.h"
#include "temel/sonuc.h"

namespace dokvara::senk {

inline constexpr const char* CAKISMA_YOK = "Çakışma bulunamadı.";
inline constexpr const char* GECERSIZ_SECIM = "Geçersiz seçim.";
inline constexpr const char* COZUM_OZETI = "Çakışma çözümü · ";

// The choices: this computer's value, the server's value, or close as it
// stands.
inline constexpr std::string_view SECIM_CIHAZ = "cihaz";
inline constexpr std::string_view SECIM_SUNUCU = "sunucu";
inline constexpr std::string_view SECIM_TAMAM = "tamam";

// Settles conflict `id` with `secim`. Fails, with nothing changed, on a
// choice other than the three ("Geçersiz seçim."), on the database guards and
// on an unknown id ("Çakışma bulunamadı."); fails with the database's text
// when the row cannot be marked solved, and with kaydet's text when the
// write-back is refused (the row then stays solved). A conflict already
// solved succeeds again without writing anything back, so a repeated call
// never queues the same value twice.
[[nodiscard]] Sonuc<void> cakisma_coz(platform::Kabuk& kabuk, Uygulama& u, int64_t id, std::string_view secim);

// Command body: cakisma_coz {id, secim}: {"ok": true}.
[[nodiscard]] CagriSonucu cakisma_coz_govdesi(KomutOrtami& o);

// The command of this module: cakisma_coz.
KomutListesi cakisma_komutlari();

}  // namespace dokvara::senk
