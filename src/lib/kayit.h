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
// Requires: Uygulama::vt held by the calling thread (checked by each
// routine that takes a connection; see vt::Baglanti::kilidi_tutuluyor).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// A row of `kayit` as stored: its server copy and its view (nothing for
// NULL, and for a view that is not text).
struct KayitSatiri {
  std::optional<std::string> sunucu;
  std::optional<std::string> veri;
  // `sunucu` as the caller has already read it into a JSON object; nothing
  // when it did not (or the text is not an object).
  std::optional<nlohmann::json> sunucu_nesnesi;
};
// kayit_yenile of a record whose row the caller has read within the same
// transaction (`satir`): the row is not read again. `yazilan`, when given,
// receives the view text written (nothing when the row was deleted or left
// untouched).
[[nodiscard]] Sonuc<void> kayit_yenile(vt::Baglanti& b, std::string_view tablo, std::string_view uuid,
                                       KayitSatiri satir, std::optional<std::string>* yazilan = nullptr);

// The rows of one table as the UI receives them (KayitGorunumu): each view
// with `_u` (uuid), `_sid` (server id or null), `_yeni` (no server copy) and
// `_bekleyen` (an outbox row of the record waits) set over fields of the same
// name. A view that is not a JSON object counts as an empty object; a view
// with `_silindi` true is left out. No defined order. A JSON array, or the
// database's message.
[[nodiscard]] Sonuc<nlohmann::json> tablo_gorunumleri(vt::Baglanti& b, std::string_view tablo);
// The same rows as a JSON array text appended to `cikti`, built without a
// JSON tree: a stored view that is a well-formed object without any of the
// special keys is copied as it stands and the four keys are written after
// its members; any other view goes through the parser as above. Equal as
// JSON to tablo_gorunumleri, and written in ASCII (characters beyond it as
// \u escapes, temel/json_ascii.h: the page's bridge carries such text at
// half the size). On failure `cikti` may hold a partial text.
[[nodiscard]] Sonuc<void> tablo_gorunumleri_yaz(vt::Baglanti& b, std::string_view tablo, std::string& cikti);
// About how many bytes tablo_gorunumleri_yaz appends for `tablo`, read from
// the stored lengths without reading the texts: exact up to the digits of
// the server ids for views it copies as they stand.
[[nodiscard]] Sonuc<std::size_t> tablo_gorunumleri_boyu(vt::Baglanti& b, std::string_view tablo);
// One row of that array appended to `cikti`, written by the same rule: the
// view `veri` (nothing: NULL) of the record `uuid` with its server id, whether
// it has no server copy and whether an outbox row of it waits. False, with
// nothing appended, when the row is left out (a waiting deletion).
bool gorunum_satiri_yaz(std::string& cikti, std::string_view uuid, std::optional<int64_t> sid, bool yeni,
                        bool bekliyor, std::optional<std::string_view> veri);

// ---- What the pull writes --------------------------------------------------

// The server's copies of records written one after another within one
// transaction (the pull's page), the two statements of each write prepared
// once. Lives inside the caller's hold of Uygulama::vt.
class SunucuKopyasiYazici {
 public:
  // `bekleyen_olabilir`: false when the outbox held no waiting row as the
  // transaction began (writing server copies never adds one), which spares
  // every write its look-up of waiting edits.
  [[nodiscard]] static Sonuc<SunucuKopyasiYazici> hazirla(vt::Baglanti& b, bool bekleyen_olabilir);

  // Stores `sunucu` (the record as JSON text) as the server copy and as the
  // view of (tablo, uuid), with its server id and `degisti` = `zaman`; when
  // waiting edits of the record are in the outbox, they are laid over the new
  // copy again (kayit_yenile). On failure the caller rolls back.
  [[nodiscard]] Sonuc<void> yaz(std::string_view tablo, std::string_view uuid, int64_t sunucu_id,
                                std::string_view sunucu, std::string_view zaman);

 private:
  SunucuKopyasiYazici(vt::Baglanti& b, vt::Deyim yaz, std::optional<vt::Deyim> bekleyen)
      : b_(&b), yaz_(std::move(yaz)), bekleyen_(std::move(bekleyen)) {}
  vt::Baglanti* b_;
  vt::Deyim yaz_;
  std::optional<vt::Deyim> bekleyen_;
};

// A record that exists only on this computer (no server copy).
struct YerelKayit {
  std::string tablo;
  std::string uuid;
  std::string veri;  // its view
};

// Every local-only record (rows with a NULL key or view are left out).
[[nodiscard]] Sonuc<std::vector<YerelKayit>> yerel_kayitlar(vt::Baglanti& b);
// The view of (tablo, uuid) while it is a local-only record; nothing when
// the record is gone or now has a server copy.
[[nodiscard]] Sonuc<std::optional<std::string>> yerel_kayit_gorunumu(vt::Baglanti& b, std::string_view tablo,
                                                                     std::string_view uuid);
// Whether a view mentions a uuid as a quoted JSON text, exactly as
// `veri LIKE '%"<uuid>"%'` would match it (the pattern is made once).
class UuidAnisi {
 public:
  explicit UuidAnisi(std::string_view uuid);
  bool aniyor(const std::string& veri) const;

 private:
  std::string desen_;
};

// Rebuilds every local-only record (kayit_yenile), so that references to
// records that got a server id meanwhile pick it up. Stops at the first
// failure and returns it; the caller rolls back.
[[nodiscard]] Sonuc<void> yerel_kayitlari_yenile(vt::Baglanti& b);

// The uuid of the record of `tablo` with server id `sunucu_id`; nothing when
// no record has it (or its uuid is NULL).
[[nodiscard]] Sonuc<std::optional<std::string>> sunucu_id_ile_uuid(vt::Baglanti& b, std::string_view tablo,
                                                                   int64_t sunucu_id);
// Removes the row of (tablo, uuid); no row is not an error.
[[nodiscard]] Sonuc<void> kayit_sil(vt::Baglanti& b, std::string_view tablo, std::string_view uuid);
// Removes every record that came from the server; local-only records stay.
[[nodiscard]] Sonuc<void> sunucu_kayitlarini_sil(vt::Baglanti& b);
// Stores the server id the server gave a record created here, unless the
// record has one already.
[[nodiscard]] Sonuc<void> sunucu_id_yaz(vt::Baglanti& b, std::string_view tablo, std::string_view uuid,
                                        int64_t sunucu_id);
// How many rows the record store holds.
[[nodiscard]] Sonuc<int64_t> kayit_sayisi(vt::Baglanti& b);

}  // namespace dokvara
