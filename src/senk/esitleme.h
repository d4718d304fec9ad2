// The sync cycle: one complete exchange with the marina server, one at a
// time. esitleme_turu coordinates (the lock, the flags, the events, the
// connection journal, the wipe on withdrawal); esitle_calis runs the stages
// in order, the first failing stage ending the cycle:
//
//   preparation -> heartbeat -> push -> uploads -> pull -> settings (when
//   asked for, or 601 s after the last refresh) -> success
//
// Flags and events of a cycle (`cevrimici` before the cycle decides the
// connection lines):
//
//   not enrolled / locked / no database / no first download -> nothing
//   start      esitleniyor = true, "durum"
//   success    cevrimici = true, son_hata cleared, "Bağlantı" line when it was
//              offline, "veri" with the changed tables (when any)
//   BaglantiYok cevrimici = false, "Çevrimdışı" line when it was online,
//              son_hata = the no-connection text
//   Red        son_hata = its text (cevrimici kept)
//   Iptal      confirmed by one more heartbeat after IPTAL_TEYIT_BEKLEMESI
//              (any other outcome of it is the cycle's failure instead);
//              then cevrimici = false, local data wiped, son_hata says so
//              (with the unsent changes lost, also in the new journal),
//              "cihaz-iptal"
//   data wiped meanwhile: the cycle stops writing; flags and son_hata kept
//   end        esitleniyor = false, "durum"; then the lock is released
//
// A failed cycle whose stages had already committed changes still sends
// "veri" for those tables, so the page does not keep showing rows the store
// no longer has.
//
// Thread-safety: esitleme_turu blocks (the sync lock, the network) and must
// never run on the main thread. Uygulama::senk_kilidi is held from the start
// of a cycle to its end; Uygulama::vt only per step, never during a request.
#pragma once

#include <chrono>
#include <cstdint>
#include <set>
#include <string>

#include "lib/uygulama.h"
#include "platform/kabuk.h"
#include "senk/baglam.h"
#include "senk/senk_istek.h"

namespace dokvara::senk {

inline constexpr const char* BAGLANTI_GELDI = "Bağlantı geri geldi · eşitlendi";
inline constexpr const char* BAGLANTI_KESILDI = "Bağlantı kesildi · değişiklikler bu bilgisayarda kuyruğa alınıyor";
// The journal line's start after a withdrawal wiped unsent changes.
inline constexpr const char* IPTAL_GUNLUK_METNI = "Bu bilgisayarın bağlantısı web panelinden kaldırılmış";
// A withdrawal that the second heartbeat did not repeat.
inline constexpr const char* IPTAL_TEYIT_EDILMEDI =
    "Sunucu bu bilgisayarı bir kez tanımadı; veriler silinmedi, eşitleme yeniden denenecek.";
// The pause before the heartbeat that confirms a withdrawal.
inline constexpr std::chrono::milliseconds IPTAL_TEYIT_BEKLEMESI{2000};
// Before the cause of a cycle that found no connection (a certificate the
// system does not trust, a reply too large, a refused connection), journaled
// when the connection is lost and at the first failed cycle of a run; the
// user's text stays BAGLANTI_YOK_METNI.
inline constexpr const char* BAGLANTI_NEDENI_ONEKI = "Sunucuya ulaşılamadı · ";
// Seconds after which a cycle refreshes the server settings by itself.
inline constexpr int64_t AYAR_YENILEME_SANIYESI = 601;

// One cycle, waiting for a cycle (or the first download) in progress. `zorla`:
// the settings refresh runs whatever its age (the command `esitle`).
// Answers true when the cycle succeeded and its push stopped at its limit of
// batches with rows still waiting: the next cycle may start at once.
bool esitleme_turu(platform::Kabuk& kabuk, Uygulama& u, bool zorla);

// The stages. `degisen` receives the changed tables of every stage that
// committed them, also when a later stage fails; `bekleyen_kaldi`, when
// given, whether the push left rows waiting at its limit of batches.
[[nodiscard]] SenkSonuc<void> esitle_calis(SenkBaglami& s, bool zorla, std::set<std::string>& degisen,
                                           bool* bekleyen_kaldi = nullptr);

// "<n> değişiklik gönderilemeden silindi".
std::string silinen_degisiklik_metni(int64_t adet);

// Writes the "Çevrimdışı" line; failures are ignored.
void cevrimdisi_yaz(SenkBaglami& s);

}  // namespace dokvara::senk
