// The process's start: the single-instance guard, the shell with its hooks,
// the command table put together from the modules' tables, and the event
// loop. Only src/program and src/platform know the GTK shell.
#pragma once

#include <filesystem>

#include "platform/gtk/kabuk_gtk.h"

namespace dokvara {

// The program's window and its hooks (the set-up hook, the close request, the
// command dispatcher), over the data folder. The start-up benchmark builds
// the same program with them.
platform::PencereAyari program_pencere_ayari(const std::filesystem::path& veri_klasoru, int argc,
                                             char** argv);
platform::KabukKancalari program_kancalari(const std::filesystem::path& veri_klasoru);

// Builds and runs the application; returns the process's exit code.
int calistir(int argc, char** argv);

}  // namespace dokvara
