// The commands that work on this computer alone and never talk to the marina
// server: unlocking with the web-panel login kept from the enrolment
// (`yerel_giris`), locking (`kilitle`), ending the program
// (`programi_kapat`), the sync information of the sync centre
// (`senk_bilgi`), dismissing a refused operation (`reddedileni_kapat`) and a
// manual local backup (`yedek_al`).
//
// The lock of the program (Uygulama::acik):
//
//   start-up ──> locked ──yerel_giris: name and password match──> unlocked
//   unlocked ──kilitle / wipe of the local data──> locked
//   unlocked ──yerel_giris: match again──> unlocked (the loop is woken again)
//   any ──programi_kapat──> the process ends with 0
//
// A failed unlock leaves the state as it was. While locked, the guarded
// commands answer "Oturum kilitli." and sync cycles are skipped.
//
// Closing the camera windows (on lock and on exit) belongs to the camera
// module, reached through Uygulama::ust.kamera_kapatici; without one there is
// nothing to close.
//
// Thread-safety: the bodies run on the main thread, one at a time (the
// dispatcher's inline and main-thread commands). yerel_giris holds the main
// thread for one Argon2id verification, yedek_al for the copy of the
// database file. Each takes Uygulama::vt only for its own reads and writes
// and sends `durum` after releasing it.
#pragma once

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

inline constexpr const char* KAYITLI_KULLANICI_YOK = "Bu bilgisayarda kayıtlı kullanıcı yok.";
inline constexpr const char* KAYITLI_SIFRE_BOZUK = "Kayıtlı şifre bozuk.";
inline constexpr const char* GIRIS_HATALI = "Kullanıcı adı veya şifre hatalı.";

// The stored local login: the PHC string of the password hash (nothing when
// this computer holds none) and the enrolled user (`kullanici` parsed; null
// when absent or not valid JSON).
struct YerelKimlik {
  std::optional<std::string> sifre_ozeti;
  nlohmann::json kullanici;
};

// Reads the stored login under Uygulama::vt; the guard texts on failure.
[[nodiscard]] Sonuc<YerelKimlik> yerel_kimlik_oku(Uygulama& u);

// Whether `verilen`, the name as typed, names the stored user: trimmed of
// Unicode white space and lower-cased, it equals the stored `giris` or
// `kullanici_adi` (each a text, lower-cased but not trimmed). A stored value
// that is not an object matches nothing.
bool kullanici_eslesir(const nlohmann::json& kayitli, std::string_view verilen);

// The unlock without the argument reading: the guards, no stored hash, a
// stored hash that does not read, then name and password. On success the
// program is unlocked, the background loop woken and `durum` sent; on
// failure nothing changes.
[[nodiscard]] Sonuc<void> yerel_giris_yap(platform::Kabuk& kabuk, Uygulama& u, std::string_view kullanici,
                                          std::string_view sifre);

// Locks the program, closes the camera windows (the recorder login stays)
// and sends `durum`.
void kilitle(platform::Kabuk& kabuk, Uygulama& u);

// The sync centre's lists: `giden` (waiting, and refused not dismissed,
// oldest first), `komutlar` (the newest 200 server commands), `gunluk` (the
// newest 120 journal lines), `akis` (the newest 60 feed entries), `cakismalar`
// (the open conflicts) and `yedekler` (the local backups). The first failing
// statement answers the database's text.
[[nodiscard]] Sonuc<nlohmann::json> senk_bilgisi(Uygulama& u);

// Runs the camera module's closer, if any; success when there is none.
[[nodiscard]] Sonuc<void> kameralari_kapat(platform::Kabuk& kabuk, Uygulama& u, bool oturumu_kapat);

// ---- Command bodies for the dispatcher's table ------------------------------
// yerel_giris {kullanici, sifre}: {"ok": true}.
[[nodiscard]] CagriSonucu yerel_giris_govdesi(KomutOrtami& o);
// kilitle: {"ok": true}.
[[nodiscard]] CagriSonucu kilitle_govdesi(KomutOrtami& o);
// programi_kapat: closes the camera windows and logs out of the recorder,
// asks the shell to end with 0 and answers null.
[[nodiscard]] CagriSonucu programi_kapat_govdesi(KomutOrtami& o);
// senk_bilgi: senk_bilgisi.
[[nodiscard]] CagriSonucu senk_bilgi_govdesi(KomutOrtami& o);
// reddedileni_kapat {id}: {"ok": true}, also when no refused row has that id.
[[nodiscard]] CagriSonucu reddedileni_kapat_govdesi(KomutOrtami& o);
// yedek_al: {ad, klasor} of the new manual backup; `durum` is sent either way.
[[nodiscard]] CagriSonucu yedek_al_govdesi(KomutOrtami& o);
// durum: the status object.
[[nodiscard]] CagriSonucu durum_govdesi(KomutOrtami& o);

// The commands of this module: durum, yerel_giris, kilitle, senk_bilgi,
// reddedileni_kapat, yedek_al and programi_kapat.
KomutListesi yerel_komutlar();

}  // namespace dokvara
