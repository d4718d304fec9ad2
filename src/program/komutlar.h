// The program's command table: the tables of the modules put together, and
// the commands whose modules are not built yet, which the table lists without
// a body (their calls are left to the shell, which answers "Command <name>
// not found"). A module that is built adds its table here, in one line, and
// takes its names out of yapilmayan_komutlar.
#pragma once

#include "lib/dagitici.h"
#include "temel/sonuc.h"

namespace dokvara {

// The commands without a body yet, with their arguments.
KomutListesi yapilmayan_komutlar();

// Every module's table, checked against the agreed list of commands.
[[nodiscard]] Sonuc<KomutTablosu> program_komut_tablosu();

}  // namespace dokvara
