// The file commands the page calls:
//
//   dosya_al {tur, uuid, yol?}          task, locked → {b64, boyut, mime}
//   dosya_kaydet {tur, uuid, yol?, ad}  task, locked → {yol}: saved in Downloads
//   dosya_yukle {tur, hedef, ad, mime, b64, alanlar, ozet}
//                                       main thread, locked → {id}
//   yuklemeler                          main thread → the queue without bytes
//   yukleme_kaldir {id}                 main thread → {ok: true}
//
// Thread-safety: as the table says where each body runs; each holds
// Uygulama::vt for its own statements only.
#pragma once

#include <nlohmann/json.hpp>

#include "lib/komut_tanimi.h"
#include "lib/yukleme_kuyrugu.h"

namespace dokvara::dosya {

// One queue row as the page reads it: {id, tur, hedef, alanlar (parsed, or
// null), ad, mime, boyut, zaman, ozet, durum, hata}.
nlohmann::json yukleme_satiri_json(const YuklemeKaydi& k);

// The commands of this module.
KomutListesi dosya_komutlari();

}  // namespace dokvara::dosya
