// The first full download after an enrolment: every change the marina
// server has, pulled from the stored cursor to the end in the first-download
// mode (an `ilk-ilerleme` event after every page), then the server settings,
// then the setting `ilk_tamam` that lets sync cycles run and the page open
// its main layout.
//
//   enrolled, no ilk_tamam ──ilk_esitleme succeeds──> first download finished
//   a failure ──> still without ilk_tamam; what the committed pages gave
//                 stays, and the next call continues from the stored cursor
//
// Nothing is wiped here, also when the server reports this computer as
// removed: the answer is then that failure's text.
//
// Thread-safety: runs on a task thread and holds Uygulama::senk_kilidi for
// its whole run, so it never runs beside a sync cycle. Uygulama::vt is taken
// per page by the pull and once at the end for `ilk_tamam`, the count and
// the journal line. In every outcome the sync lock is released first, then
// `durum` is sent, then the answer goes.
#pragma once

#include <cstdint>

#include "lib/komut_tanimi.h"
#include "temel/sonuc.h"
#include "lib/uygulama.h"
#include "platform/kabuk.h"

namespace dokvara::senk {

// "İlk eşitleme tamamlandı · " + the count + " kayıt".
inline constexpr const char* ILK_ESITLEME_ONEKI = "İlk eşitleme tamamlandı · ";

// The download; answers the number of local records afterwards, or the
// failure's text for the user.
[[nodiscard]] Sonuc<int64_t> ilk_esitleme(platform::Kabuk& kabuk, Uygulama& u);

// Command body: ilk_esitleme, no arguments: {"kayit": the count}.
[[nodiscard]] CagriSonucu ilk_esitleme_govdesi(KomutOrtami& o);

}  // namespace dokvara::senk
