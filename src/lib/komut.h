// The server command queue: `komut` queues one of the 20 named business
// operations that the marina server decides itself (a collection, a new
// debt, a reservation, an SMS, ...) as an outbox row of kind `komut`, and
// answers with that row's state once it has run one sync cycle (when asked
// to wait and online) or woken the background loop.
//
// The checks, in order, the first failing one answering and nothing being
// queued: unlocked; a known name; record entry open; the operation id; the
// database guards. Then the row and its change-feed entry in one hold of
// Uygulama::vt, the event `durum`, the cycle or the wake-up, and the read
// back. The fields of `veri` are a contract between the pages and the server
// and are stored as sent.
//
// A row is born `bekliyor`; the push of a sync cycle moves it to
// `gonderildi` (the server's whole result object in `sonuc`) or to
// `reddedildi` (with `hata`).
//
// The sync cycle lives in a higher module: it is reached through
// Uygulama::ust.senk_turu, so this module does not depend on the sync engine.
// Without one, a waiting command only wakes the loop.
//
// Thread-safety: komut_gonder runs on a task thread (it may wait minutes for
// the sync lock and the network). It holds Uygulama::vt only while writing
// and while reading back, never across the cycle.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "lib/komut_tanimi.h"
#include "temel/sonuc.h"
#include "lib/uygulama.h"
#include "platform/kabuk.h"

namespace dokvara {

// The accepted command names, matched byte for byte.
inline constexpr std::array<std::string_view, 20> KOMUT_ADLARI = {
    "tahsilat",        "borc_ode",        "borc_ekle",      "gelir_gider",     "rezervasyon",
    "rezervasyon_iptal", "talep_durum",   "oneri_durum",    "ariza_durum",     "is_emri_kaydet",
    "is_emri_durum",   "sayac_okuma",     "sozlesme_kaydet", "sozlesme_yenile", "sozlesme_iptal",
    "sms",             "tekne_foto_duzen", "evrak_guncelle", "evrak_incelendi", "evrak_sil"};

bool komut_adi_gecerli(std::string_view ad);

// The answer of `komut`: the row's state after the command's cycle or
// wake-up.
struct KomutSonucu {
  std::string durum;                // bekliyor, gonderildi or reddedildi
  std::optional<std::string> hata;  // the server's reason of a refusal
  std::string id;                   // the operation id
  nlohmann::json sonuc;             // the stored result object; null when none or not JSON
};

// {"durum", "hata", "id", "sonuc"} (keys sorted, `hata` null when absent).
nlohmann::json komut_sonucu_json(const KomutSonucu& s);

// The command without the argument reading. `veri` is stored as compact JSON
// with sorted keys; `ozet` as given.
[[nodiscard]] Sonuc<KomutSonucu> komut_gonder(platform::Kabuk& kabuk, Uygulama& u, std::string_view ad,
                                              const nlohmann::json& veri, std::string_view ozet, bool bekle);

// Body for the dispatcher's table: komut {ad, veri, ozet, bekle}.
[[nodiscard]] CagriSonucu komut_govdesi(KomutOrtami& o);

// The command of this module: komut.
KomutListesi komut_komutlari();

}  // namespace dokvara
