// The demo marina's controls, so that someone trying the program (or an
// end-to-end test driving the demo from outside) can play the web panel's
// part on the same data:
//
//   POST /demo/web-duzenle {"tablo", "uuid", "alanlar"}  changes a record as
//        the web panel would (a change of source "web" that the next pull
//        brings); 404 when there is no such record
//   POST /demo/reddet {"hata"}  the next record operation pushed is refused
//        with that text (once)
//
// With the controls, a field changed on both sides keeps the server's value
// (the web panel's change being the newer one), so the conflict can be
// settled from the desktop by choosing this computer's value.
//
// The controls answer without a token: the demo listens on 127.0.0.1 only
// and holds nothing but its sample.
//
// Thread-safety: the rule and the decision it installs may run on any of
// the server's threads; the pending refusal is behind its own lock.
#pragma once

#include "test/sahte_sunucu/sahte_marina.h"

namespace dokvara::test {

// Installs the controls on `marina`. `onceki` is asked first for every
// request the controls do not take (the demo's request printing).
void demo_denetimini_kur(SahteMarina& marina, SahteMarina::YanitKurali onceki = {});

}  // namespace dokvara::test
