#include "temel/bellek.h"

#include <malloc.h>

namespace dokvara {

// glibc's allocator gives back the free pages of every arena, not only the
// top of the main heap.
void bos_bellegi_geri_ver() { (void)malloc_trim(0); }

}  // namespace dokvara
