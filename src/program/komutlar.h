// The program's command table: the tables of the modules put together, one
// line per module. A new module adds its table there; the check against the
// agreed list of commands (program/komut_listesi.h) catches a table left out.
#pragma once

#include "lib/dagitici.h"
#include "temel/sonuc.h"

namespace dokvara {

// Every module's table, checked against the agreed list of commands.
[[nodiscard]] Sonuc<KomutTablosu> program_komut_tablosu();

}  // namespace dokvara
