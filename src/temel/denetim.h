// Checked preconditions that stay in tested builds. The tests build
// RelWithDebInfo, which defines NDEBUG and so silences assert(); a rule such
// as "main thread only" must still stop a test that breaks it.
//
// DOKVARA_DENETLE(kosul) evaluates `kosul`; when it is false it prints the
// condition, file and line to stderr and calls std::abort(). Defining
// DOKVARA_DENETIM_KAPALI (the CMake option of the same name does so) turns
// every check into nothing, without evaluating the condition.
//
// Thread-safety: a check may run on any thread.
#pragma once

#include <cstdio>
#include <cstdlib>

#ifdef DOKVARA_DENETIM_KAPALI
#define DOKVARA_DENETLE(kosul) static_cast<void>(0)
#else
#define DOKVARA_DENETLE(kosul)                                                             \
  static_cast<void>((kosul) ? 0                                                            \
                            : (std::fprintf(stderr, "%s:%d: denetim başarısız: %s\n",     \
                                            __FILE__, __LINE__, #kosul),                   \
                               std::fflush(stderr), std::abort(), 0))
#endif
