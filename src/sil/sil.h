// Deletion with the PIN: `kayit_sil` sends the deletion of one record of six
// kinds straight to the marina server with the delete PIN that the marina
// sets on its web panel; it is never queued and works only online. After
// the server accepted it, one sync cycle pulls the deletion into the local
// copy before the command answers.
//
//   checks: lock -> kind -> PIN -> database guards (reading base, anahtar)
//   request POST <base>/api/sync/sil {kayit, pin (trimmed), tur}
//     no reply        -> the no-connection text; nothing changes
//     2xx             -> one sync cycle, "durum", the reply (null: not JSON)
//     403             -> `silebilir` = "0", "durum", then as any refusal
//     other statuses  -> `hata`, else the first text of `errors`, else the
//                        status's text
//
// The PIN goes into the request body and nowhere else: no journal line, no
// log, no error text of this module carries it.
//
// Thread-safety: a task command. Uygulama::vt is held only to read the two
// settings and to write `silebilir`, never across the request or the cycle;
// the cycle waits for one already under way.
#pragma once

#include <array>
#include <string_view>

#include <nlohmann/json.hpp>

#include "lib/komut_tanimi.h"
#include "lib/uygulama.h"
#include "platform/kabuk.h"
#include "temel/sonuc.h"

namespace dokvara::sil {

// The kinds a deletion names, matched byte for byte.
inline constexpr std::array<std::string_view, 6> SILME_TURLERI = {"uye",     "tekne",    "kasa",
                                                                  "borc",    "tahsilat", "makbuz"};

inline constexpr const char* PIN_GIRIN = "PIN kodunu girin.";
inline constexpr const char* SILME_BAGLANTI_YOK = "İnternet bağlantısı yok. Silme işlemi için internet gerekir.";
inline constexpr const char* SILME_YETKISI_YOK = "Silme yetkiniz yok.";

bool silme_turu_mu(std::string_view tur);

// The deletion of record `kayit` (its uuid, as passed) of kind `tur`.
[[nodiscard]] Sonuc<nlohmann::json> kayit_sil(platform::Kabuk& kabuk, Uygulama& u, std::string_view tur,
                                              std::string_view kayit, std::string_view pin);

// Command body: kayit_sil {tur, kayit, pin}.
[[nodiscard]] CagriSonucu kayit_sil_govdesi(KomutOrtami& o);

// The command of this module: kayit_sil.
KomutListesi sil_komutlari();

}  // namespace dokvara::sil
