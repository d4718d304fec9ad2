// The program's own updater. A check reads the release manifest of the update
// host (`version`, `notes`, `pub_date`, and per target under `platforms` a
// `signature` and a `url`) and offers a release only when its version is
// strictly newer than the running one and its address is https. An install
// downloads the new executable into memory, verifies its minisign signature
// with libsodium before anything is written, then replaces the running
// executable atomically (a temporary file in the same folder, fsync, the
// original's mode, rename: platform/dosya.h); the process service restarts
// the program by exec of the replaced file (platform/surec.h).
//
// The verification key is a build setting (the Base64 text of a minisign
// public key file). A build without one offers no update and refuses every
// install.
//
// Thread-safety: the free functions touch only their arguments and are safe
// from any thread. Guncelleyici's members may be called from any thread;
// denetle and indir_ve_kur block on the network and belong on a worker,
// never on the GTK main thread.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/http_istemci.h"
#include "platform/guncelleme_hizmeti.h"
#include "temel/sonuc.h"
#include "temel/surum.h"

namespace dokvara {

// The manifest's path on the update host, and this build's target in it.
inline constexpr const char* GUNCELLEME_YOLU = "/indir/masaustu/latest.json";
inline constexpr const char* GUNCELLEME_PLATFORMU = "linux-x86_64";

// The user's texts of a refused update (shown after "Güncelleme indirilemedi: ").
inline constexpr const char* ANAHTAR_YOK_METNI =
    "Bu kurulumda güncelleme doğrulama anahtarı yok; güncelleme yapılamaz.";
inline constexpr const char* ANAHTAR_OKUNAMADI_METNI = "Güncelleme doğrulama anahtarı okunamadı.";
inline constexpr const char* IMZA_OKUNAMADI_METNI = "Güncellemenin imzası okunamadı.";
inline constexpr const char* BASKA_ANAHTAR_METNI = "Güncelleme başka bir anahtarla imzalanmış.";
inline constexpr const char* IMZA_UYUSMUYOR_METNI = "Güncellemenin imzası dosyayla uyuşmuyor.";
inline constexpr const char* ACIKLAMA_DOGRULANAMADI_METNI =
    "Güncellemenin güvenilir açıklaması doğrulanamadı.";
inline constexpr const char* BILDIRIM_OKUNAMADI_METNI = "Güncelleme bilgisi okunamadı.";
inline constexpr const char* SURUM_OKUNAMADI_METNI = "Güncelleme bilgisindeki sürüm okunamadı.";
inline constexpr const char* GUVENSIZ_ADRES_METNI =
    "Güncelleme adresi güvenli değil; yalnızca https kabul edilir.";
inline constexpr const char* DENETLENMEDI_METNI = "Bu sürüm için önce güncelleme denetlenmeli.";
inline constexpr const char* KURULU_DEGIL_METNI =
    "Güncelleme yalnızca kurulu programa yapılabilir; bu program bir derleme klasöründen çalışıyor.";
inline constexpr const char* KLASOR_YAZILAMAZ_METNI = "Güncelleme kurulamaz: program klasörüne yazılamıyor: ";
// The list an install leaves beside the program (what it put in place); its
// presence tells an installed program from one run where it was built.
inline constexpr const char* KURULUM_LISTESI = "kurulum-listesi";
inline constexpr const char* SURUYOR_METNI = "Güncelleme zaten indiriliyor.";
inline constexpr const char* SURUM_BAGLI_DEGIL_METNI =
    "Güncellemenin imzası sunulan sürüm ve platform için verilmemiş.";
inline constexpr const char* INDIRME_BASARISIZ_METNI =
    "İnternet bağlantısı yok ya da güncelleme sunucusuna ulaşılamıyor.";
inline constexpr const char* DOSYA_COK_BUYUK_METNI = "Güncelleme dosyası izin verilen boyutu aşıyor.";
inline constexpr const char* BILDIRIM_ALINAMADI_METNI =
    "Güncelleme bilgisi alınamadı: internet bağlantısı yok ya da güncelleme sunucusuna ulaşılamıyor.";
// Before the cause of a failed check or download in the journal.
inline constexpr const char* GUNCELLEME_NEDENI_ONEKI = "Güncelleme sunucusuna ulaşılamadı · ";
// The largest installer a download accepts (the program is a few tens of MB).
inline constexpr std::uint64_t GUNCELLEME_EN_BUYUK = 256u * 1024 * 1024;

// --- versions ---------------------------------------------------------------

// A semantic version: MAJOR.MINOR.PATCH, an optional pre-release after "-"
// and optional build metadata after "+" (kept out: it has no precedence).
struct SemSurum {
  std::uint64_t ana = 0, ara = 0, yama = 0;
  std::vector<std::string> on_surum;  // the dot-separated pre-release identifiers
};

// Nothing unless `metin` is a semantic version exactly (no leading "v", no
// leading zeros in numbers, no blanks).
[[nodiscard]] std::optional<SemSurum> surum_coz(std::string_view metin);
// Negative, zero or positive as `a` precedes, equals or follows `b`.
[[nodiscard]] int surum_karsilastir(const SemSurum& a, const SemSurum& b);

// --- minisign ---------------------------------------------------------------

// A public key: the key line of the key file decodes to "Ed", the key id and
// the Ed25519 key.
struct MinisignAnahtari {
  std::array<unsigned char, 8> kimlik{};
  std::array<unsigned char, 32> acik{};
};

// A signature file: the signature line ("Ed": over the file; "ED": over its
// BLAKE2b-512), the trusted comment, and the global signature over the
// signature followed by the trusted comment.
struct MinisignImzasi {
  bool on_ozetli = false;  // "ED"
  std::array<unsigned char, 8> kimlik{};
  std::array<unsigned char, 64> imza{};
  std::string guvenilir_aciklama;  // the text after "trusted comment: "
  std::array<unsigned char, 64> genel_imza{};
};

// `metin` is the Base64 text of a key file (a comment line, then the key
// line). Fails with ANAHTAR_OKUNAMADI_METNI.
[[nodiscard]] Sonuc<MinisignAnahtari> anahtar_coz(std::string_view metin);
// `metin` is the Base64 text of a .minisig file. Fails with
// IMZA_OKUNAMADI_METNI.
[[nodiscard]] Sonuc<MinisignImzasi> imza_coz(std::string_view metin);
// Checks the key id, the file's signature and the global signature.
[[nodiscard]] Sonuc<void> imza_dogrula(const MinisignAnahtari& anahtar, const MinisignImzasi& imza,
                                       std::string_view dosya);

// The name a release's executable is signed under: "dokvara-<version>-<platform>".
// A release is signed with `minisign -S -m dokvara-1.2.3-linux-x86_64`, whose
// trusted comment names the file ("timestamp:...\tfile:dokvara-1.2.3-linux-x86_64").
[[nodiscard]] std::string imzali_dosya_adi(std::string_view surum, std::string_view platform);
// Whether the trusted comment's `file:` field (tab-separated fields) names
// imzali_dosya_adi(surum, platform) exactly: the manifest alone, which is not
// signed, can then not offer an older signed release under a newer number.
// Fails with SURUM_BAGLI_DEGIL_METNI. Trust it only after imza_dogrula.
[[nodiscard]] Sonuc<void> surum_baglar(const MinisignImzasi& imza, std::string_view surum,
                                       std::string_view platform);

// --- the manifest -----------------------------------------------------------

// A release on offer.
struct Guncelleme {
  std::string surum;
  std::optional<std::string> notlar;
  std::optional<std::string> tarih;  // `pub_date` as published
  std::string adres;                 // https
  std::string imza;                  // Base64 of the .minisig file
};

// The manifest's offer for `platform`. Nothing when its version is not
// strictly newer than `mevcut` or it has no entry for `platform`; an error
// when the document, its version or the entry cannot be read, or the entry's
// address is not https.
[[nodiscard]] Sonuc<std::optional<Guncelleme>> bildirim_coz(std::string_view json_metni,
                                                            std::string_view platform,
                                                            std::string_view mevcut);

// --- the executable ---------------------------------------------------------

// Replaces the regular file `hedef` with `icerik`: a temporary file in the
// same folder receives the bytes, is synced and given `hedef`'s mode, and is
// renamed over it; the folder is synced after. On failure before the rename,
// `hedef` is unchanged and the temporary file is gone.
[[nodiscard]] Sonuc<void> program_degistir(const std::filesystem::path& hedef, std::string_view icerik);

// --- the updater ------------------------------------------------------------

struct GuncellemeAyari {
  std::string bildirim_adresi;  // the manifest's https address
  std::string anahtar;          // Base64 of the public key file; empty: no updates
  std::string platform = GUNCELLEME_PLATFORMU;
  std::string surum = SURUM;      // the running version
  std::filesystem::path program;  // the executable an install replaces
  // The download's total time-out; the manifest has the client's own.
  std::chrono::milliseconds indirme_suresi{std::chrono::minutes(10)};
  // A download announced or grown past this many bytes is refused.
  std::uint64_t en_buyuk_dosya = GUNCELLEME_EN_BUYUK;
  // Where the real cause of a check or download that found no server goes
  // (the journal); the user sees a fixed text. Empty: nowhere.
  std::function<void(std::string_view neden)> neden_yaz;
};

// The update host: DOKVARA_GUNCELLEME_ADRESI when it is set and begins with
// "https://", else the build's default; without a trailing "/".
[[nodiscard]] std::string guncelleme_adresi();

// Whether `program` can be replaced in place: it was installed (the install's
// list stands beside it) and this user may create files in its folder.
// Checked before anything is downloaded, so an update never fails halfway.
[[nodiscard]] Sonuc<void> kurulum_yeri_denetle(const std::filesystem::path& program);

// The program's settings: the manifest on guncelleme_adresi(), the build's
// key, this platform and version, and the executable this process runs
// (read now, before an install could replace it).
[[nodiscard]] GuncellemeAyari program_guncelleme_ayari();

// A download's progress (the shell's record: the page hears it as it is).
using platform::IndirmeOlayi;

// The updater behind the shell's update service.
class Guncelleyici final : public platform::GuncellemeHizmeti {
 public:
  Guncelleyici(GuncellemeAyari ayar, std::shared_ptr<const HttpIstemci> istemci);

  // Reads the manifest; remembers and answers the offer, or nothing. Without
  // a key, nothing and no request.
  [[nodiscard]] Sonuc<std::optional<Guncelleme>> denetle();

  // Downloads the release of version `surum` that the last check offered,
  // verifies it and replaces the program. One install at a time. On any
  // failure the program file is unchanged.
  [[nodiscard]] Sonuc<void> indir_ve_kur(std::string_view surum,
                                         const std::function<void(const IndirmeOlayi&)>& olay);

  // The shell's update service: the check above without the download's
  // address and signature, and the install.
  [[nodiscard]] Sonuc<std::optional<platform::SunulanSurum>> surum_denetle() override;
  [[nodiscard]] Sonuc<void> surum_kur(std::string_view surum,
                                      const std::function<void(const IndirmeOlayi&)>& olay) override {
    return indir_ve_kur(surum, olay);
  }

  const GuncellemeAyari& ayar() const { return ayar_; }

 private:
  const GuncellemeAyari ayar_;
  const std::shared_ptr<const HttpIstemci> istemci_;
  std::mutex kilit_;
  std::optional<Guncelleme> son_;  // under kilit_
  std::atomic<bool> kuruluyor_{false};
};

}  // namespace dokvara
