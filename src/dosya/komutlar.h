// The file commands the page calls:
//
//   dosya_al {tur, uuid, yol?, bas?}    task, locked → {b64, boyut, mime}: the
//                                       bytes from `bas` (0 when absent), at
//                                       most DOSYA_PARCASI of them; `boyut`
//                                       is the whole file's size
//   dosya_kaydet {tur, uuid, yol?, ad}  task, locked → {yol}: saved in Downloads
//   dosya_yukle {tur, hedef, ad, mime, b64, alanlar, ozet}
//                                       main thread, locked → {id}
//   yuklemeler                          main thread → the queue without bytes
//   yukleme_kaldir {id}                 main thread → {ok: true}
//
// Thread-safety: as the table says where each body runs; each holds
// Uygulama::vt for its own statements only.
#pragma once

#include <cstddef>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "dosya/dosya_getir.h"
#include "lib/dosya_onbellegi.h"
#include "lib/komut_tanimi.h"
#include "lib/yukleme_kuyrugu.h"

namespace dokvara::dosya {

// The answer of `dosya_al` for `dosya` from byte `bas`: {b64: at most
// DOSYA_PARCASI bytes from `bas` in Base64 (empty at the end), boyut: the
// whole file's size, mime}. A `bas` below 0 or past the end answers
// PARCA_YOK.
[[nodiscard]] Sonuc<nlohmann::json> dosya_al_yaniti(OnbellekDosyasi dosya, int64_t bas);
// The answer of `dosya_al` for one piece: {b64, boyut: the whole file's
// size, mime}.
nlohmann::json parca_yaniti(const OnbellekParcasi& parca);

// One queue row as the page reads it: {id, tur, hedef, alanlar (parsed, or
// null), ad, mime, boyut, zaman, ozet, durum, hata}.
nlohmann::json yukleme_satiri_json(const YuklemeKaydi& k);

// The commands of this module.
KomutListesi dosya_komutlari();

}  // namespace dokvara::dosya
