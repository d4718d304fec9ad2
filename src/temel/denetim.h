// Checked preconditions: DOKVARA_DENETLE(kosul) stops the program when
// `kosul` is false, printing the condition, the file and the line to stderr
// before std::abort(). Unlike assert() it stays active in builds that define
// NDEBUG; defining DOKVARA_DENETIM_KAPALI turns it off (the condition is then
// not evaluated).
//
// Thread-safety: the check itself has no state.
#pragma once

#include <cstdio>
#include <cstdlib>

#if defined(DOKVARA_DENETIM_KAPALI)
#define DOKVARA_DENETLE(kosul) ((void)0)
#else
#define DOKVARA_DENETLE(kosul)                                                     \
  ((kosul) ? (void)0                                                               \
           : (std::fprintf(stderr, "%s:%d: denetim başarısız: %s\n", __FILE__, __LINE__, \
                           #kosul),                                                \
              std::abort()))
#endif
