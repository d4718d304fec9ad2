// The pull: the server's numbered change log read from the local cursor
// onwards, a page of at most 1000 changes at a time, each page written into
// the record store in one transaction (server copy and view, pending local
// edits laid over again, records deleted on the server removed with their
// pending edits refused, change-feed entries), then the cursor advanced.
// Also the reaction to a replaced server data set (sunucu_sifirlandi) and
// the "Alındı" journal line of a cycle's pull.
//
//   page: read settings -> request (no lock) -> transaction: changes in order,
//         cursor (and `son_eslesme` at the end of the log) -> commit
//         -> more? next page : done
//
// While a page is written, the request of the next one (from the cursor the
// page will write) is already under way on a thread of its own, and its
// reply is read there (sayfa_oku: one strict pass over the text, each
// record kept as the reply holds it); the first download reads up to four
// pages ahead that way, each from the cursor of the reply before it. A reply
// is used only when the next round reads that very cursor and the same
// credentials back, so the requests and their order stay those of the loop
// above.
//
// In the first download's mode a transaction goes on with the next page
// when its reply is already in hand (up to ten pages or 300 ms), each page
// under a savepoint with its cursor; the events of the pages follow the
// commit, one per page in order. Automatic checkpoints are held back until
// the pull ends; the log is then checkpointed and truncated, and the page
// cache sized for the new size.
//
// A page that fails leaves the store and the cursor as they were; pages
// committed before it stay, each with its cursor (in a group, the pages
// before the failing one are committed and then the failure returned). A reply without a list of changes fails the pull
// with DEGISIKLIK_YANITI_YOK. A reply that says more follows but does not move
// the cursor forward ends the pull with IMLEC_ILERLEMIYOR, so a faulty server
// cannot keep the sync lock forever.
//
// Thread-safety: runs inside a sync cycle or the first download, under
// Uygulama::senk_kilidi. Uygulama::vt is taken per page (per group of pages
// in the first download), briefly for the settings and then for the
// transaction and the cursor; never while waiting for a request.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "senk/baglam.h"
#include "senk/senk_istek.h"

namespace dokvara::senk {

inline constexpr int64_t SAYFA_BOYU = 1000;

inline constexpr const char* IMLEC_ILERLEMIYOR =
    "Sunucudan değişiklikler alınamadı: değişiklik listesi ilerlemiyor.";
inline constexpr const char* DEGISIKLIK_YANITI_YOK = "Sunucudan değişiklikler alınamadı: yanıt okunamadı.";
inline constexpr const char* SIFIRLANDI_METNI =
    "Sunucu verisi yenilenmiş · tüm kayıtlar yeniden indiriliyor";

// What the committed pages of a pull gave.
struct CekmeSonucu {
  // The server tables named by the pages' change records.
  std::set<std::string> tablolar;
  // Changes per source word `k`, this computer's own left out.
  std::map<std::string, int64_t> kaynaklar;
  // Change records per table over every page, own ones included.
  std::map<std::string, int64_t> tablo_sayilari;
};

// Pulls until the server says nothing more follows. `ilk_mod`: the first
// download's mode (an `ilk-ilerleme` event per committed page, no change-
// feed entries, no rebuild of local-only records that mention an upserted
// record). `toplam` gathers what each committed page gave, also when a later
// page fails.
[[nodiscard]] SenkSonuc<void> degisiklikleri_al(SenkBaglami& s, bool ilk_mod, CekmeSonucu& toplam);

// The server's data set was replaced: drops every record that came from the
// server (local-only records and the outbox stay), sets the cursor to 0 and
// journals it. A failing deletion or cursor write is returned as Red.
[[nodiscard]] SenkSonuc<void> sunucu_sifirlandi(SenkBaglami& s);

// Rebuilds every local-only record in one transaction (after a re-download,
// so that their references pick up the new server ids). The first failure
// rolls it back and is returned as Red.
[[nodiscard]] SenkSonuc<void> yerel_kayitlari_yenile(SenkBaglami& s);

// The "Alındı" text for the per-source counts: total + " değişiklik alındı ("
// + items joined ", " + ")", an item being count + " · " + the source's label,
// in the order of the source words. Nothing when the total is 0.
std::optional<std::string> alindi_metni(const std::map<std::string, int64_t>& kaynaklar);

// The label of a source word in the "Alındı" line.
std::string kaynak_etiketi(const std::string& kaynak);

}  // namespace dokvara::senk
