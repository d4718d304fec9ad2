// What a module writes to offer commands to the page: each module that owns
// commands exports them as a table of KomutTanimi (name, arguments in the
// order they are read, where the body runs, whether it answers "Oturum
// kilitli." while locked, and the body), side by side. The start-up puts the
// program's table together from those tables and hands it to the dispatcher
// (lib/dagitici.h); a module never includes the dispatcher.
//
// A body is `Sonuc<nlohmann::json> name(KomutOrtami&)`: it reads its arguments
// through `o.argumanlar` (already checked against its table entry, so the
// reads succeed) and returns its answer or its error text; the dispatcher
// answers the call. Bodies that use the database take it through vt_al (or
// korumali_vt_al), so the guard texts come in their fixed order: "Oturum
// kilitli." (marked commands only), then "Veritabanı kilidi bozuldu.", then
// "Program henüz etkinleştirilmedi.".
//
// Thread-safety: the tables are constant data; the helpers may be called from
// any thread.
#pragma once

#include <span>
#include <string_view>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

#include "lib/arguman.h"
#include "lib/uygulama.h"
#include "platform/kabuk.h"
#include "temel/sonuc.h"

namespace dokvara {

// Where a command's body runs.
enum class Calisma {
  SatirIci,  // inline: the body sits in the dispatcher; main thread
  AnaIplik,  // main thread: a function of its own; main thread
  Gorev,     // task: a detached thread of its own, which may block
};

// What a body gets: the shell, the state and the call's arguments.
struct KomutOrtami {
  platform::Kabuk& kabuk;
  Uygulama& uygulama;
  const Argumanlar& argumanlar;
};

// A command result: the answer value, or the text for the user.
using CagriSonucu = Sonuc<nlohmann::json>;
using KomutGovdesi = CagriSonucu (*)(KomutOrtami&);
// A body that writes its answer as JSON text itself, for an answer too large
// to be worth building as a tree first (the text must be one JSON value).
using MetinGovdesi = Sonuc<std::string> (*)(KomutOrtami&);

struct KomutTanimi {
  std::string_view ad;
  std::span<const ArgumanTanimi> argumanlar;  // in the order they are read
  Calisma calisma;
  bool kilit_denetimi;  // answers "Oturum kilitli." while locked
  KomutGovdesi govde;   // nullptr: the command's module is not built yet
  // When set, the dispatcher answers with this body's text instead of
  // `govde`'s value (both give the same answer).
  MetinGovdesi metin_govde = nullptr;
};

// One module's commands.
using KomutListesi = std::span<const KomutTanimi>;

// For the `kilit_denetimi` column of a table.
inline constexpr bool KILITLI = true;  // answers "Oturum kilitli." while locked
inline constexpr bool SERBEST = false;

// The lock check: "Oturum kilitli." while the program is locked.
[[nodiscard]] Sonuc<void> kilit_denetle(Uygulama& u);
// The guards of a database command in their order: the lock (only with
// `kilit_denetimi`), the database lock, the open connection. On success the
// holder owns the database lock.
[[nodiscard]] Sonuc<VtTutucu> korumali_vt_al(Uygulama& u, bool kilit_denetimi);

// A body's outcome as a command result: the value as JSON (nothing gives
// null), the error text unchanged.
template <class T>
CagriSonucu yaniti_json(Sonuc<T> sonuc) {
  if (!sonuc) return hata(std::move(sonuc).error());
  if constexpr (std::is_void_v<T>) {
    return nlohmann::json(nullptr);
  } else {
    return nlohmann::json(std::move(*sonuc));
  }
}

}  // namespace dokvara
