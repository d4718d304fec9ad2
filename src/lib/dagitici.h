// The command dispatcher: the page reaches the backend only through the 37
// named commands of the table in dagitici.cpp. For each call the dispatcher
// selects the command by its exact name, reads the arguments in table order,
// applies the lock check of the commands marked for it, runs the body and
// answers through the call's reply channel:
//
//   call --(name not in the table, or no body yet)--> not taken: the shell
//        answers "Command <name> not found"
//   call --(inline / main thread)--> arguments -> lock -> body -> answer, on
//        the main thread, before komut_dagitici returns
//   call --(task)--> taken at once; arguments -> lock -> body -> answer on a
//        thread of its own, detached and never cancelled
//
// The first argument that fails to read is the answer; later ones are not read
// and the body does not run. Bodies that use the database take it through
// vt_al (or korumali_vt_al), so the guard texts come in their fixed order:
// "Oturum kilitli." (marked commands only), then "Veritabanı kilidi bozuldu.",
// then "Program henüz etkinleştirilmedi.".
//
// Adding a body: write `Sonuc<nlohmann::json> name(KomutOrtami&)` in the
// module that owns the command, include its header in dagitici.cpp and put the
// function in the command's table entry in place of `nullptr`. The body reads
// its arguments through `o.argumanlar` (already checked against the table, so
// its reads succeed) and returns its answer or its error text; the dispatcher
// answers the call.
//
// Thread-safety: komut_dagitici is called on the main thread (when called on
// another thread, synchronous commands are handed to the main thread). It keeps
// no state; the reply helpers may be called from any thread.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

#include "lib/arguman.h"
#include "temel/sonuc.h"
#include "lib/uygulama.h"
#include "platform/kabuk.h"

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

struct KomutTanimi {
  std::string_view ad;
  std::span<const ArgumanTanimi> argumanlar;  // in the order they are read
  Calisma calisma;
  bool kilit_denetimi;  // answers "Oturum kilitli." while locked
  KomutGovdesi govde;   // nullptr until the command's module provides it
};

// All 37 commands, in the table's order.
std::span<const KomutTanimi> komut_tablosu();
// The command named exactly `ad` (case-sensitive), or nullptr.
const KomutTanimi* komut_bul(std::string_view ad);

// Takes the call when its name is in the table and the command has a body;
// returns whether it did. A taken call is answered exactly once (a task's
// call later, from its thread); a call not taken is left untouched.
// Requires: `kabuk` and `u` outlive every task started.
bool komut_dagitici(platform::Kabuk& kabuk, Uygulama& u, platform::Cagri& cagri);

// The lock check: "Oturum kilitli." while the program is locked.
[[nodiscard]] Sonuc<void> kilit_denetle(Uygulama& u);
// The guards of a database command in their order: the lock (only with
// `kilit_denetimi`), the database lock, the open connection. On success the
// holder owns the database lock.
[[nodiscard]] Sonuc<VtTutucu> korumali_vt_al(Uygulama& u, bool kilit_denetimi);

// A JSON value as the JSON text of an answer; the JSON writer's message when
// it cannot be written.
[[nodiscard]] Sonuc<std::string> yanit_govdesi(const nlohmann::json& deger);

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

// Answers the call: a value with its JSON text (or, when that cannot be
// written, rejected with the writer's message), an error rejected with its
// text.
void yanit_gonder(platform::Cagri& cagri, CagriSonucu sonuc);
// Rejects the call with the error text.
void hata_gonder(platform::Cagri& cagri, std::string metin);

// The argument `anahtar` of the call, which must be a JSON object, as a
// key-to-value map; otherwise the argument error.
[[nodiscard]] Sonuc<JsonNesnesi> nesne_argumani(const platform::Cagri& cagri, std::string_view anahtar);

// Gives a command whose table entry has no body the body of a module above
// the dispatcher (the sync engine), which the dispatcher cannot name without
// depending on it. Called by the start-up before any command is delivered.
// An unknown name, or an entry that has a body of its own, is a programming
// error and ends the process.
void govde_ata(std::string_view ad, KomutGovdesi govde);

// For tests: puts `govde` in place of the named command's body (nullptr: no
// body) for the guard's lifetime, then restores the previous one. Change
// bodies only while no call of that command runs.
class GovdeDegisimi {
 public:
  GovdeDegisimi(std::string_view ad, KomutGovdesi govde);
  ~GovdeDegisimi();
  GovdeDegisimi(const GovdeDegisimi&) = delete;
  GovdeDegisimi& operator=(const GovdeDegisimi&) = delete;

 private:
  std::size_t sira_;
  KomutGovdesi onceki_;
  bool onceki_var_;
};

}  // namespace dokvara
