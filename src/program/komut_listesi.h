// The commands the page may call, as the page and the backend agree on them:
// each name with where its body runs and whether it answers "Oturum
// kilitli." while locked. The program's table is checked against this list
// once at start-up (and by a test), so a module whose table was not added,
// or an entry whose thread or lock rule changed, fails there and not in a
// user's hands.
#pragma once

#include <span>
#include <string_view>

#include "lib/dagitici.h"
#include "temel/sonuc.h"

namespace dokvara {

struct BeklenenKomut {
  std::string_view ad;
  Calisma calisma;
  bool kilit_denetimi;
};

// The 37 commands in their agreed order.
std::span<const BeklenenKomut> beklenen_komutlar();

// Every command of the list stands in the table once, with its thread and
// lock rule, and the table holds no other name. The first difference is the
// error.
[[nodiscard]] Sonuc<void> komut_tablosunu_denetle(const KomutTablosu& tablo,
                                                  std::span<const BeklenenKomut> beklenen);

}  // namespace dokvara
