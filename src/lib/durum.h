// The status object: the backend's one summary of its state for the page,
// computed afresh on every request (nothing of it is stored) and written with
// its keys sorted.
//
// Seven keys are always present (etkin, acik, cevrimici, esitleniyor,
// son_hata, surum, bilgisayar); the sixteen others only when this computer is
// enrolled and the database can be read. The status never carries an error:
// database trouble shows as `etkin` false or as the seven keys, a failing count
// as 0, an unreadable JSON setting as null, an unreadable `sinir_saat` as 24.
//
// The computation is split in two: durum_bilgisi reads Uygulama, the settings
// and the counts; durum_hesapla turns what was read into the object and needs
// neither a database nor a clock.
//
// Thread-safety: durum_bilgisi, durum_girdisi and etkin_mi may run on any
// thread. Each holds the database lock for its own reads only (one hold, for
// the enrolment check and the rest together) and never together with the
// lock of `son_hata`; none may be called while the caller holds
// Uygulama::vt.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "lib/saat.h"

namespace dokvara {

struct Uygulama;

// A JSON object; nlohmann's default object keeps its keys sorted.
using DurumBilgisi = nlohmann::json;

// The limit of record entry, in hours, when the server has not set one.
inline constexpr int64_t VARSAYILAN_SINIR_SAAT = 24;
// `bilgisayar` when neither the environment nor the host name gives a name.
inline constexpr const char* VARSAYILAN_BILGISAYAR = "Ofis-PC1";

// The settings the status reads, as stored (nothing: no row).
struct DurumAyarlari {
  std::optional<std::string> marina;
  std::optional<std::string> kullanici;
  std::optional<std::string> cihaz;
  std::optional<std::string> web;
  std::optional<std::string> son_eslesme;
  std::optional<std::string> sinir_saat;
  std::optional<std::string> ilk_tamam;
  std::optional<std::string> moduller_kapali;
  std::optional<std::string> silebilir;
  std::optional<std::string> yazilir;
};

// The counts over the local tables; a failed count is 0.
struct DurumSayilari {
  int64_t giden_bekleyen = 0;    // outbox rows waiting
  int64_t yukleme_bekleyen = 0;  // upload rows waiting
  int64_t reddedilen = 0;        // refused outbox rows not dismissed
  int64_t cakisma = 0;           // unresolved conflicts
};

// What the database gave; present only when it could be read.
struct DurumVerisi {
  DurumAyarlari ayarlar;
  DurumSayilari sayilar;
};

// The environment that names this computer.
struct DurumOrtami {
  std::optional<std::string> computername;  // the variable COMPUTERNAME
  std::optional<std::string> host_adi;      // the host name
};

struct DurumGirdisi {
  bool etkin = false;
  bool acik = false;
  bool cevrimici = false;
  bool esitleniyor = false;
  std::optional<std::string> son_hata;
  // Ignored unless `etkin`; without it the object has the seven keys.
  std::optional<DurumVerisi> veri;
  Zaman simdi;
  DurumOrtami ortam;
};

// The status object of what was read.
DurumBilgisi durum_hesapla(const DurumGirdisi& g);

// Reads Uygulama, the settings and the counts, then durum_hesapla with the
// process clock and this process's environment. Never fails.
DurumBilgisi durum_bilgisi(Uygulama& u);
// What durum_bilgisi computes the object from: the flags, and under one hold
// of the database lock, in one read transaction, whether `anahtar` exists
// and (when it does) every setting the object shows, read with one
// statement, and the four counts. A caller that knows how its own write
// changed a count can set it and compute the object again without reading.
DurumGirdisi durum_girdisi(Uygulama& u);
// The parts of `g` that are not read from the database, read anew: the
// three flags, `son_hata` and the clock.
void durum_bayraklarini_oku(Uygulama& u, DurumGirdisi& g);

// Whether this computer is enrolled with an open database: the database lock
// is intact, a connection is open and the setting `anahtar` exists. Any
// failure gives false.
bool etkin_mi(Uygulama& u);

// COMPUTERNAME and the host name of this process.
DurumOrtami durum_ortami_oku();

// `bilgisayar`: COMPUTERNAME when set and valid UTF-8, else the host name when
// there is one and it is valid UTF-8, else "Ofis-PC1".
std::string bilgisayar_adi(const DurumOrtami& ortam);

// The stored `sinir_saat` as a signed 64-bit decimal: an optional "+" or "-",
// then one or more ASCII digits and nothing else. Anything else, or a value
// outside 64 bits, gives nothing.
std::optional<int64_t> sinir_saat_coz(std::string_view metin);
// sinir_saat_coz, or 24 when the setting is absent or does not read.
int64_t sinir_saat_degeri(const std::optional<std::string>& metin);

// An instant read from an RFC 3339 date-time: whole seconds since the Unix
// epoch (UTC), the nanoseconds within that second, and whether the text gave
// digits finer than a nanosecond that are not all zero.
struct Rfc3339Ani {
  int64_t saniye = 0;
  int32_t nanosaniye = 0;
  bool artik = false;
};

// Strict RFC 3339: YYYY-MM-DD, then "T", "t" or a space, then hh:mm:ss with an
// optional "." and one or more digits, then "Z", "z" or +hh:mm / -hh:mm. The
// date must exist (leap years counted), hours 00-23, minutes 00-59, seconds
// 00-60 (a leap second counts as the next minute's first). Digits are ASCII
// only; no locale is involved.
std::optional<Rfc3339Ani> rfc3339_coz(std::string_view metin);

// Minutes of record entry left: sinir_saat x 60 minus the whole minutes since
// `son_eslesme` (whole seconds truncated toward zero, then divided by 60
// truncating toward zero); sinir_saat x 60 when `son_eslesme` is absent or does
// not read. A future `son_eslesme` leaves more. The arithmetic saturates at
// the 64-bit limits instead of overflowing: a huge limit stays open, a hugely
// negative one closed.
int64_t kalan_dakika(int64_t sinir_saat, const std::optional<std::string>& son_eslesme, Zaman simdi);

}  // namespace dokvara
