// The record store: table `kayit` mirrors the marina server's tables. Each row
// keeps the server's last copy of a record (`sunucu`) and the record as the
// user is to see it (`veri`, the view): the server copy with every operation
// still waiting in the outbox laid over it in queue order.
//
// Special keys of a view:
//   uuid       the record's uuid; every recompute writes it last
//   created_at written when the record is created on this computer
//   _ref       {reference field: uuid} for references given by uuid
//   _silindi   true while a deletion of the record waits in the outbox
//   _yukleme   the upload id of a member document that so far exists only
//              as a queued upload
//
// Life of a row:
//   created here (ekle pending, no server copy)
//     --push stores sunucu_id--> sent
//     --pull stores sunucu--> server-backed (veri == sunucu + uuid)
//     --record save--> edited (pending operations; veri recomputed)
//     --pull, nothing pending--> server-backed
//   server-backed --record save `sil`--> _silindi --pull of the deletion--> gone
//   A local-only row with neither a pending `ekle` nor a waiting upload is
//   removed by its next recompute (kayit_yenile).
//
// Thread-safety: none of its own. Every routine runs under the caller's hold
// of Uygulama::vt and inside the caller's transaction; on failure the caller
// rolls back, so a half-written view never remains.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "temel/sonuc.h"
#include "lib/vt.h"

namespace dokvara {

// A field that holds another record's server id, and the table of that record.
struct ReferansAlani {
  std::string_view alan;
  std::string_view tablo;
};

// The closed set of reference fields, matched by exact name.
inline constexpr std::array<ReferansAlani, 13> REFERANS_ALANLARI{{
    {"member_id", "members"},
    {"assigned_member_id", "members"},
    {"reporter_member_id", "members"},
    {"boat_id", "boats"},
    {"pier_id", "piers"},
    {"due_id", "member_dues"},
    {"meter_id", "meters"},
    {"receipt_id", "payment_receipts"},
    {"work_order_id", "work_orders"},
    {"collection_id", "member_collections"},
    {"transaction_id", "financial_transactions"},
    {"member_feedback_id", "member_feedback"},
    {"pier_reservation_id", "pier_reservations"},
}};

// The referenced table of a reference field; nothing for any other field.
std::optional<std::string_view> referans_tablosu(std::string_view alan);

// Writes every field of `alanlar` (an object; anything else writes nothing)
// into `hedef` (an object), in key order. A reference field given as an object
// with a string `uuid` becomes the referenced record's server id (null while
// that record is unknown, has no server id yet, or the lookup fails) and its
// uuid goes into hedef's `_ref` (created when absent; a `_ref` that is not an
// object is left alone). Any other field is copied as it came and its `_ref`
// entry removed.
void alanlari_birlestir(vt::Baglanti& b, nlohmann::json& hedef, const nlohmann::json& alanlar);

// Rebuilds the view of (tablo, uuid) from its server copy and its pending
// operations. Without a server copy and without a pending `ekle`: a row that a
// waiting upload names is left untouched, any other is deleted. No row at all
// is not an error. A recompute that starts from an empty object because of a
// pending `ekle` keeps the view's `created_at`. On failure the database's
// message is returned and nothing is written by this call.
[[nodiscard]] Sonuc<void> kayit_yenile(vt::Baglanti& b, std::string_view tablo,
                                       std::string_view uuid);

// The rows of one table as the UI receives them (KayitGorunumu): each view
// with `_u` (uuid), `_sid` (server id or null), `_yeni` (no server copy) and
// `_bekleyen` (an outbox row of the record waits) set over fields of the same
// name. A view that is not a JSON object counts as an empty object; a view
// with `_silindi` true is left out. No defined order. A JSON array, or the
// database's message.
[[nodiscard]] Sonuc<nlohmann::json> tablo_gorunumleri(vt::Baglanti& b, std::string_view tablo);

}  // namespace dokvara
