// The command dispatcher: the page reaches the backend only through named
// commands. The dispatcher is given the program's table (put together by the
// start-up from the modules' tables, lib/komut_tanimi.h); for each call it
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
// and the body does not run. An exception that escapes a body becomes the
// call's error text.
//
// Thread-safety: komut_dagitici is called on the main thread (when called on
// another thread, synchronous commands are handed to the main thread). A
// table is constant once built; the reply helpers may be called from any
// thread.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "lib/komut_tanimi.h"
#include "lib/uygulama.h"
#include "platform/kabuk.h"
#include "temel/sonuc.h"

namespace dokvara {

// The commands of several modules' tables, in their order.
class KomutTablosu {
 public:
  // Fails when a name stands twice, or a name is empty.
  [[nodiscard]] static Sonuc<KomutTablosu> olustur(std::initializer_list<KomutListesi> listeler);

  std::span<const KomutTanimi> komutlar() const { return komutlar_; }
  // The command named exactly `ad` (case-sensitive), or nullptr.
  const KomutTanimi* bul(std::string_view ad) const;

 private:
  std::vector<KomutTanimi> komutlar_;
};

// Takes the call when its name is in the table and the command has a body;
// returns whether it did. A taken call is answered exactly once (a task's
// call later, from its thread); a call not taken is left untouched.
// Requires: `kabuk` and `u` outlive every task started.
bool komut_dagitici(const KomutTablosu& tablo, platform::Kabuk& kabuk, Uygulama& u, platform::Cagri& cagri);

// A JSON value as the JSON text of an answer; the JSON writer's message when
// it cannot be written.
[[nodiscard]] Sonuc<std::string> yanit_govdesi(const nlohmann::json& deger);

// Answers the call: a value with its JSON text (or, when that cannot be
// written, rejected with the writer's message), an error rejected with its
// text.
void yanit_gonder(platform::Cagri& cagri, CagriSonucu sonuc);
// Rejects the call with the error text.
void hata_gonder(platform::Cagri& cagri, std::string metin);

// The argument `anahtar` of the call, which must be a JSON object, as a
// key-to-value map; otherwise the argument error.
[[nodiscard]] Sonuc<JsonNesnesi> nesne_argumani(const platform::Cagri& cagri, std::string_view anahtar);

}  // namespace dokvara
