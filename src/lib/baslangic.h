// The process's start: the single-instance guard, the shell with its hooks,
// and the event loop. Only this file and src/platform know the GTK shell.
#pragma once

namespace dokvara {

// Builds and runs the application; returns the process's exit code.
int calistir(int argc, char** argv);

}  // namespace dokvara
