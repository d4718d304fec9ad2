// Table `cakisma`: the conflicts the server reported while it applied this
// computer's edits. One row per field: the value this computer sent, the
// server's value and which one won; the sync centre lists the unresolved
// ones until the user resolves them.
//
// Thread-safety: none of its own. The routines run under the caller's hold of
// Uygulama::vt, inside the caller's transaction.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "lib/vt.h"
#include "temel/sonuc.h"

namespace dokvara {

// One reported conflict. The values are texts as the server's JSON gave
// them (NULL for null); `ozet` is the summary of the operation concerned.
struct Cakisma {
  std::string zaman;  // local time of the server's answer
  std::string tablo;
  std::string uuid;
  std::string alan;
  std::optional<std::string> cihaz_degeri;
  std::optional<std::string> sunucu_degeri;
  std::string kazanan;  // "cihaz" or "sunucu"
  std::string ozet;
};

// Records a conflict as unresolved. On failure the caller rolls back.
// Requires: `b` used under its lock (Uygulama::vt held).
[[nodiscard]] Sonuc<void> cakisma_ekle(vt::Baglanti& b, const Cakisma& c);

// A stored conflict as its resolution reads it (a NULL text column reads as
// empty, but the values and the summary keep NULL apart).
struct KayitliCakisma {
  std::string tablo;
  std::string uuid;
  std::string alan;
  std::optional<std::string> cihaz_degeri;
  std::optional<std::string> sunucu_degeri;
  std::string kazanan;
  std::optional<std::string> ozet;
};

// The conflict `id`, solved or not; nothing when there is no such row.
// Requires: `b` used under its lock (Uygulama::vt held).
[[nodiscard]] Sonuc<std::optional<KayitliCakisma>> cakisma_oku(vt::Baglanti& b, int64_t id);

// Marks the conflict solved; true when it was still open (only an open row
// changes, so a caller can tell a second solve).
// Requires: `b` used under its lock (Uygulama::vt held).
[[nodiscard]] Sonuc<bool> cakisma_cozuldu_yap(vt::Baglanti& b, int64_t id);

}  // namespace dokvara
