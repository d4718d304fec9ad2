// Record save and the outbox `giden`.
//
// kayit_islemi_yaz is the one road by which an edit of a mirrored record
// enters the store: in one transaction it changes the local record, queues the
// operation in the outbox, recomputes the view and adds a change-feed entry,
// so a sync cycle never sees a record change without its outbox row or the
// reverse. The other routines are the outbox's state changes, shared by the
// server-command queue, the push, the pull and the dismissal of a refusal.
//
// States of an outbox row:
//   bekliyor --push: applied (or applied with conflicts)--> gonderildi
//            --push: refused / pull: deleted on the web meanwhile--> reddedildi
//            --local deletion of a never-sent record--> (row deleted)
//   gonderildi --trim, 1000 positions behind the newest row--> (row deleted)
//   reddedildi: stays; the user's dismissal only sets `goruldu`
//
// The mark "put on the wire" (`denendi`). The push sets it on every row of a
// batch, in the same hold of Uygulama::vt in which it read the batch and
// committed before that hold ends, so before the request leaves; it is never
// cleared. A row marked so may have reached the server even when no answer
// came back (a lost answer, a time-out, the program killed), and the mark
// survives a restart: a deletion of a record whose creation was marked is
// queued as `sil`, never done only here.
//
// Thread-safety: kayit_islemi_yaz takes Uygulama::vt itself; the routines
// taking a connection run under the caller's hold.
// Requires: for the routines taking a connection, Uygulama::vt held by the
// calling thread (checked; see vt::Baglanti::kilidi_tutuluyor).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "temel/sonuc.h"
#include "lib/vt.h"

namespace dokvara {

struct Uygulama;

// Kinds of outbox rows (`tur`) and their states (`durum`).
inline constexpr const char* ISLEM_EKLE = "ekle";
inline constexpr const char* ISLEM_GUNCELLE = "guncelle";
inline constexpr const char* ISLEM_SIL = "sil";
inline constexpr const char* ISLEM_KOMUT = "komut";
inline constexpr const char* GIDEN_BEKLIYOR = "bekliyor";
inline constexpr const char* GIDEN_GONDERILDI = "gonderildi";
inline constexpr const char* GIDEN_REDDEDILDI = "reddedildi";

inline constexpr const char* KAYIT_BELIRTILMEDI = "Kayıt belirtilmedi.";
inline constexpr const char* KAYIT_BULUNAMADI = "Kayıt bulunamadı.";
// The refusal text when the server's answer names none.
inline constexpr const char* SUNUCU_KABUL_ETMEDI = "Sunucu işlemi kabul etmedi.";
// The refusal the pull writes when the web panel deleted the record meanwhile.
inline constexpr const char* WEBDE_SILINMIS = "Kayıt bu arada web panelinde silinmiş.";

// One row of `giden`. For a record operation `tablo` is the server table and
// `uuid` the record; for a server command (`tur` komut) `tablo` is the
// command's name and `uuid` equals `id`. `alanlar` is the JSON text of the
// fields as they came (reference fields in their uuid form), `onceki` the
// server copy's values of the fields a `guncelle` changes (NULL otherwise),
// `zaman` the UTC queueing time, `gonderim` the local time of the server's
// answer, `sonuc` a command's whole result object.
struct GidenIslem {
  int64_t sira = 0;
  std::string id;
  std::string tablo;
  std::string tur;
  std::string uuid;
  std::optional<std::string> alanlar;
  std::optional<std::string> onceki;
  std::string zaman;
  std::optional<std::string> ozet;
  std::string durum;
  std::optional<std::string> hata;
  std::optional<std::string> gonderim;
  bool goruldu = false;
  std::optional<std::string> sonuc;
};

// What kayit_islemi_yaz knows as the save commits, read inside its
// transaction.
struct KayitIslemiSonu {
  // The number of outbox rows waiting; nothing when it could not be read.
  std::optional<int64_t> bekleyen;
  // The record as `tablolar` now answers it (one KayitGorunumu as JSON text,
  // written by gorunum_satiri_yaz); nothing when the record is out of view
  // (a deletion) or its view was not written by this save. A save changes
  // no other record's row.
  std::optional<std::string> gorunum;
};

// The record save. `tur` is ekle, guncelle or sil (the caller has refused any
// other); `uuid` is ignored for ekle and required for the others; `alanlar`
// is an object of the writable fields (a non-object counts as empty); `ozet`
// is stored as given. Answers the record's uuid (a new one for ekle).
//
// A deletion removes the record and its waiting operations locally and queues
// nothing only while the record never reached the server: no server copy, no
// server id, its creation still waiting in the outbox and none of its
// waiting operations ever put on the wire. Otherwise the deletion is queued
// as `sil`.
//
// On failure nothing of the operation remains (no outbox row, no feed entry,
// no view change); a failing feed entry alone does not fail it.
//
// `sonu`, when given, receives what the caller may pass on without reading
// the store again (see KayitIslemiSonu).
[[nodiscard]] Sonuc<std::string> kayit_islemi_yaz(Uygulama& u, std::string_view tablo,
                                                  std::string_view tur,
                                                  const std::optional<std::string>& uuid,
                                                  const nlohmann::json& alanlar,
                                                  std::string_view ozet,
                                                  KayitIslemiSonu* sonu = nullptr);

// Queues `islem` as a waiting row: id, tablo, tur, uuid, alanlar, onceki,
// zaman and ozet are taken from it; the state is bekliyor whatever it holds.
[[nodiscard]] Sonuc<void> giden_ekle(vt::Baglanti& b, const GidenIslem& islem);

// The push's batch: the first 100 waiting rows in queue order, with id,
// tablo, tur, uuid, alanlar, onceki and zaman filled in. A row that cannot be
// read is skipped. The push marks the rows it sends with gonderime_cikti_yaz
// before it releases Uygulama::vt (see the header comment).
[[nodiscard]] Sonuc<std::vector<GidenIslem>> gonderilecekler(vt::Baglanti& b);

// The number of waiting rows of the whole outbox.
[[nodiscard]] Sonuc<int64_t> bekleyen_sayisi(vt::Baglanti& b);
// The number of waiting uploads, which wait to be sent beside the outbox.
[[nodiscard]] Sonuc<int64_t> bekleyen_yukleme_sayisi(vt::Baglanti& b);

// The row `id` with tablo, tur, uuid and ozet filled in (the push's reading
// of a result); nothing when no row has that id.
[[nodiscard]] Sonuc<std::optional<GidenIslem>> giden_islemi_oku(vt::Baglanti& b, std::string_view id);

// The server accepted the operation: state gonderildi with the local answer
// time, and for a server command (`sonuc` given) the result object's text.
[[nodiscard]] Sonuc<void> gonderildi_yaz(vt::Baglanti& b, std::string_view id,
                                         std::string_view gonderim,
                                         const std::optional<std::string>& sonuc);
// The server refused the operation: state reddedildi with the reason, the
// local answer time and, for a server command, the result object's text.
[[nodiscard]] Sonuc<void> reddedildi_yaz(vt::Baglanti& b, std::string_view id,
                                         std::string_view hata_metni, std::string_view gonderim,
                                         const std::optional<std::string>& sonuc);
// The web panel deleted the record meanwhile: its waiting edits other than a
// deletion are refused with WEBDE_SILINMIS, its waiting deletion is dropped.
// Answers how many edits were refused. On failure the caller rolls back.
[[nodiscard]] Sonuc<int64_t> webde_silineni_kapat(vt::Baglanti& b, std::string_view tablo,
                                                  std::string_view uuid);
// The user dismissed a refusal (only a refused row changes).
[[nodiscard]] Sonuc<void> reddedileni_goruldu_yap(vt::Baglanti& b, std::string_view id);
// Deletes accepted rows at or more than 1000 positions behind the newest row
// of the whole outbox; waiting and refused rows are never trimmed.
[[nodiscard]] Sonuc<void> gonderilenleri_buda(vt::Baglanti& b);

// Sets the mark "put on the wire" on every row of `islemler`, in one
// transaction: either all are marked or, on failure, none (the caller then
// sends nothing).
[[nodiscard]] Sonuc<void> gonderime_cikti_yaz(vt::Baglanti& b, std::span<const GidenIslem> islemler);

// True when the record of (tablo, uuid) never came from the server as far as
// this computer knows: no row, or a row without server copy and server id.
[[nodiscard]] Sonuc<bool> sunucuda_hic_gorulmedi(vt::Baglanti& b, std::string_view tablo, std::string_view uuid);

}  // namespace dokvara
