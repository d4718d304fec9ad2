// Handing free memory back to the system. A large short-lived piece of work
// (the first download, a whole-table answer of tens of megabytes) leaves the
// allocator holding what it freed, in the arenas of the threads that did
// the work; the process then keeps that memory as its own although nothing
// uses it. Called after such work.
//
// Thread-safe; cheap when there is nothing to give back.
#pragma once

namespace dokvara {

void bos_bellegi_geri_ver();

}  // namespace dokvara
