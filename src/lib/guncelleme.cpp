/*
 * Checks for, downloads and installs a signed new release of the program. Guncelleyici::denetle
 * fetches the manifest, bildirim_coz compares its version with the running one, and an offer found
 * is kept in `son_` under `kilit_`. indir_ve_kur installs only that kept offer, asked for by its
 * version, so a check must come first. The download is held in memory; the file's signature and
 * then the signed comment naming version and platform must pass before the program file is
 * replaced.
 */
#include "lib/guncelleme.h"

#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <nlohmann/json.hpp>

#include "lib/base64.h"
#include "temel/json_oku.h"
#include "platform/dosya.h"

namespace dokvara {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Compared letter by letter, so an address whose scheme is written in capitals is refused.
constexpr std::string_view HTTPS = "https://";
constexpr std::string_view GUVENSIZ_YORUM = "untrusted comment:";
// The trailing space belongs to the prefix: what follows it is the comment as signed, so leaving
// the space in would make the global signature fail. The rest of the untrusted comment is never
// used, so its prefix needs no such care.
constexpr std::string_view GUVENILIR_YORUM = "trusted comment: ";

// The build's verification key (a CMake cache variable, empty by default).
#ifndef DOKVARA_GUNCELLEME_ANAHTARI_DEGERI
#define DOKVARA_GUNCELLEME_ANAHTARI_DEGERI ""
#endif
constexpr const char* YAPI_ANAHTARI = DOKVARA_GUNCELLEME_ANAHTARI_DEGERI;

// sodium_init answers 1 when the library was already set up, so anything from 0 up is success. The
// static keeps the one result for later calls, also across threads.
bool sodium_hazir() {
  static const bool hazir = sodium_init() >= 0;
  return hazir;
}

// The lines of a minisign text file, without their "\r\n" or "\n".
std::vector<std::string> satirlar(std::string_view metin) {
  std::vector<std::string> s;
  // A final line end adds no empty line, but an empty line in the middle is kept, so the callers'
  // fixed line numbers stay right.
  while (!metin.empty()) {
    const auto n = metin.find('\n');
    std::string_view satir = metin.substr(0, n);
    if (!satir.empty() && satir.back() == '\r') satir.remove_suffix(1);
    s.emplace_back(satir);
    if (n == std::string_view::npos) break;
    metin.remove_prefix(n + 1);
  }
  return s;
}

// Copies exactly N bytes and checks nothing: the caller must have made sure that `kaynak` holds
// that many.
template <std::size_t N>
void kopyala(std::array<unsigned char, N>& hedef, std::string_view kaynak) {
  std::memcpy(hedef.data(), kaynak.data(), N);
}

// One numeric identifier of a version: digits, no leading zero (but "0").
std::optional<std::uint64_t> sayi_coz(std::string_view s) {
  if (s.empty() || (s.size() > 1 && s[0] == '0')) return std::nullopt;
  std::uint64_t n = 0;
  // from_chars stops at the first non-digit, so 12a is caught by the end position; a number too
  // large for 64 bits comes back as an error.
  const auto [son, h] = std::from_chars(s.data(), s.data() + s.size(), n);
  if (h != std::errc() || son != s.data() + s.size()) return std::nullopt;
  return n;
}

// The ASCII characters allowed in pre-release and build parts, compared directly so that the
// locale has no say.
bool tanimlayici_karakteri(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-';
}

// Answers true for an empty text, so surum_coz refuses empty parts before asking.
bool rakamlardan(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Gives at least one part and keeps empty ones: a..b becomes a, an empty part and b, which lets
// surum_coz refuse it. The parts are views into `s` and must not outlive its text.
std::vector<std::string_view> bol(std::string_view s, char ayrac) {
  std::vector<std::string_view> parcalar;
  while (true) {
    const auto n = s.find(ayrac);
    parcalar.push_back(s.substr(0, n));
    if (n == std::string_view::npos) return parcalar;
    s.remove_prefix(n + 1);
  }
}

// Call it straight after the failing system call, before anything else can change errno.
std::string sistem_hatasi(const char* onek) { return std::string(onek) + std::strerror(errno); }

}  // namespace

// --- versions ---------------------------------------------------------------

std::optional<SemSurum> surum_coz(std::string_view metin) {
  // The build part is cut off first because it may contain a hyphen: in 1.0.0+a-b there is no
  // pre-release. It is checked but not stored, so two versions differing only here compare as
  // equal.
  if (const auto arti = metin.find('+'); arti != std::string_view::npos) {
    const std::string_view yapi = metin.substr(arti + 1);
    for (std::string_view t : bol(yapi, '.')) {
      if (t.empty()) return std::nullopt;
      for (char c : t)
        if (!tanimlayici_karakteri(c)) return std::nullopt;
    }
    metin = metin.substr(0, arti);
  }
  SemSurum s;
  // Only the first hyphen separates, so 1.0.0-a-b has the single pre-release part a-b.
  if (const auto tire = metin.find('-'); tire != std::string_view::npos) {
    for (std::string_view t : bol(metin.substr(tire + 1), '.')) {
      if (t.empty()) return std::nullopt;
      for (char c : t)
        if (!tanimlayici_karakteri(c)) return std::nullopt;
      // A part of digits only may not start with 0 unless it is 0 itself. surum_karsilastir relies
      // on this when it compares such parts by length.
      if (rakamlardan(t) && t.size() > 1 && t[0] == '0') return std::nullopt;
      s.on_surum.emplace_back(t);
    }
    metin = metin.substr(0, tire);
  }
  const auto sayilar = bol(metin, '.');
  if (sayilar.size() != 3) return std::nullopt;
  const auto ana = sayi_coz(sayilar[0]), ara = sayi_coz(sayilar[1]), yama = sayi_coz(sayilar[2]);
  if (!ana || !ara || !yama) return std::nullopt;
  s.ana = *ana;
  s.ara = *ara;
  s.yama = *yama;
  return s;
}

// Answers -1, 0 or 1. For example 1.0.0-rc.9 comes before 1.0.0-rc.10, and both come before 1.0.0.
int surum_karsilastir(const SemSurum& a, const SemSurum& b) {
  // Also used on two bools, where false sorts first: a version with a pre-release gives false for
  // empty() and so lands before the plain release.
  auto fark = [](auto x, auto y) { return x < y ? -1 : (x > y ? 1 : 0); };
  if (int f = fark(a.ana, b.ana)) return f;
  if (int f = fark(a.ara, b.ara)) return f;
  if (int f = fark(a.yama, b.yama)) return f;
  // A pre-release precedes its release.
  if (a.on_surum.empty() || b.on_surum.empty()) return fark(a.on_surum.empty(), b.on_surum.empty());
  for (std::size_t i = 0; i < a.on_surum.size() && i < b.on_surum.size(); ++i) {
    const std::string& x = a.on_surum[i];
    const std::string& y = b.on_surum[i];
    // Two numeric parts are compared by length and then as text, which is right without leading
    // zeros and works for numbers of any size: 9 is shorter than 10 and therefore smaller.
    const bool xs = rakamlardan(x), ys = rakamlardan(y);
    int f = 0;
    if (xs && ys)
      f = x.size() != y.size() ? fark(x.size(), y.size()) : fark(x.compare(y), 0);
    else if (xs != ys)
      f = xs ? -1 : 1;  // numbers precede words
    else
      f = fark(x.compare(y), 0);
    if (f) return f;
  }
  // All shared parts are equal, so the version with more of them is the later one: alpha comes
  // before alpha.1.
  return fark(a.on_surum.size(), b.on_surum.size());
}

// --- minisign ---------------------------------------------------------------

Sonuc<MinisignAnahtari> anahtar_coz(std::string_view metin) {
  // The key is the base64 form of a whole minisign file, whose second line is base64 again, hence
  // two decodings.
  const auto dosya = base64_coz(metin, " \t\r\n");
  if (!dosya) return hata(ANAHTAR_OKUNAMADI_METNI);
  const auto s = satirlar(*dosya);
  if (s.size() < 2 || !s[0].starts_with(GUVENSIZ_YORUM)) return hata(ANAHTAR_OKUNAMADI_METNI);
  const auto anahtar = base64_coz(s[1]);
  // 42 bytes are the 2 of the algorithm mark, 8 of the key id and 32 of the public key. The size
  // is checked before the copies below, which do not check it themselves.
  if (!anahtar || anahtar->size() != 42 || anahtar->compare(0, 2, "Ed") != 0) return hata(ANAHTAR_OKUNAMADI_METNI);
  MinisignAnahtari a;
  kopyala(a.kimlik, std::string_view(*anahtar).substr(2, 8));
  kopyala(a.acik, std::string_view(*anahtar).substr(10, 32));
  return a;
}

Sonuc<MinisignImzasi> imza_coz(std::string_view metin) {
  const auto dosya = base64_coz(metin, " \t\r\n");
  if (!dosya) return hata(IMZA_OKUNAMADI_METNI);
  const auto s = satirlar(*dosya);
  // Four lines are needed: untrusted comment, signature, trusted comment and global signature.
  if (s.size() < 4 || !s[0].starts_with(GUVENSIZ_YORUM) || !s[2].starts_with(GUVENILIR_YORUM))
    return hata(IMZA_OKUNAMADI_METNI);
  const auto imza = base64_coz(s[1]);
  // 2 bytes of algorithm mark, 8 of key id and 64 of signature make 74.
  if (!imza || imza->size() != 74) return hata(IMZA_OKUNAMADI_METNI);
  const std::string_view tur = std::string_view(*imza).substr(0, 2);
  // Ed marks a signature over the file itself, ED one over the file's hash; imza_dogrula chooses
  // its way by this.
  if (tur != "Ed" && tur != "ED") return hata(IMZA_OKUNAMADI_METNI);
  const auto genel = base64_coz(s[3]);
  if (!genel || genel->size() != 64) return hata(IMZA_OKUNAMADI_METNI);

  MinisignImzasi m;
  m.on_ozetli = tur == "ED";
  kopyala(m.kimlik, std::string_view(*imza).substr(2, 8));
  kopyala(m.imza, std::string_view(*imza).substr(10, 64));
  m.guvenilir_aciklama = s[2].substr(GUVENILIR_YORUM.size());
  kopyala(m.genel_imza, *genel);
  return m;
}

Sonuc<void> imza_dogrula(const MinisignAnahtari& anahtar, const MinisignImzasi& imza, std::string_view dosya) {
  if (!sodium_hazir()) return hata(IMZA_UYUSMUYOR_METNI);
  // The id only tells which key was meant, so that a signature made with another key gets its own
  // message. The proof is the check that follows.
  if (imza.kimlik != anahtar.kimlik) return hata(BASKA_ANAHTAR_METNI);

  const auto* veri = reinterpret_cast<const unsigned char*>(dosya.data());
  int sonuc = 0;
  if (imza.on_ozetli) {
    // For an ED signature the signed message is the 64-byte BLAKE2b hash of the file; another hash
    // length would never verify.
    unsigned char ozet[crypto_generichash_BYTES_MAX];
    crypto_generichash(ozet, sizeof ozet, veri, dosya.size(), nullptr, 0);
    sonuc = crypto_sign_verify_detached(imza.imza.data(), ozet, sizeof ozet, anahtar.acik.data());
  } else {
    sonuc = crypto_sign_verify_detached(imza.imza.data(), veri, dosya.size(), anahtar.acik.data());
  }
  if (sonuc != 0) return hata(IMZA_UYUSMUYOR_METNI);

  // The trusted comment is bound to the signature by the global signature.
  std::string genel(reinterpret_cast<const char*>(imza.imza.data()), imza.imza.size());
  // The signed message is the 64 signature bytes followed directly by the comment without its
  // prefix, so the order and the exact bytes matter.
  genel += imza.guvenilir_aciklama;
  if (crypto_sign_verify_detached(imza.genel_imza.data(), reinterpret_cast<const unsigned char*>(genel.data()),
                                  genel.size(), anahtar.acik.data()) != 0)
    return hata(ACIKLAMA_DOGRULANAMADI_METNI);
  return {};
}

// Version 1.4.0 for a platform called linux gives dokvara-1.4.0-linux. The release must be signed
// with exactly this name in its trusted comment.
std::string imzali_dosya_adi(std::string_view surum, std::string_view platform) {
  return "dokvara-" + std::string(surum) + "-" + std::string(platform);
}

Sonuc<void> surum_baglar(const MinisignImzasi& imza, std::string_view surum, std::string_view platform) {
  // A whole tab-separated field has to match, not just its beginning. This keeps a correctly
  // signed file of another version or platform from being installed under the version the manifest
  // claims.
  const std::string beklenen = "file:" + imzali_dosya_adi(surum, platform);
  for (std::string_view alan : bol(imza.guvenilir_aciklama, '\t'))
    if (alan == beklenen) return {};
  return hata(SURUM_BAGLI_DEGIL_METNI);
}

// --- the manifest -----------------------------------------------------------

Sonuc<std::optional<Guncelleme>> bildirim_coz(std::string_view json_metni, std::string_view platform,
                                              std::string_view mevcut) {
  const std::optional<json> okunan = json_oku(json_metni);
  if (!okunan || !okunan->is_object()) return hata(BILDIRIM_OKUNAMADI_METNI);
  const json& j = *okunan;

  const auto surum = j.find("version");
  if (surum == j.end() || !surum->is_string()) return hata(SURUM_OKUNAMADI_METNI);
  const auto yeni = surum_coz(surum->get_ref<const std::string&>());
  const auto simdiki = surum_coz(mevcut);
  if (!yeni || !simdiki) return hata(SURUM_OKUNAMADI_METNI);
  // The same or an older version is no offer and no error. The rest of the manifest is not looked
  // at then, so a fault in it goes unreported until the version is newer.
  if (surum_karsilastir(*yeni, *simdiki) <= 0) return std::optional<Guncelleme>();

  const auto platformlar = j.find("platforms");
  if (platformlar == j.end() || !platformlar->is_object()) return hata(BILDIRIM_OKUNAMADI_METNI);
  const auto giris = platformlar->find(std::string(platform));
  if (giris == platformlar->end()) return std::optional<Guncelleme>();  // not built for us (yet)
  if (!giris->is_object()) return hata(BILDIRIM_OKUNAMADI_METNI);
  const auto adres = giris->find("url");
  const auto imza = giris->find("signature");
  if (adres == giris->end() || !adres->is_string() || imza == giris->end() || !imza->is_string())
    return hata(BILDIRIM_OKUNAMADI_METNI);
  if (!adres->get_ref<const std::string&>().starts_with(HTTPS)) return hata(GUVENSIZ_ADRES_METNI);

  Guncelleme g;
  // The version is kept as written, including any build part. indir_ve_kur and surum_baglar
  // compare this text and not the parsed numbers.
  g.surum = surum->get<std::string>();
  // Notes and date are optional: when missing or of another type they are left unset and the offer
  // still stands.
  if (const auto n = j.find("notes"); n != j.end() && n->is_string()) g.notlar = n->get<std::string>();
  if (const auto t = j.find("pub_date"); t != j.end() && t->is_string()) g.tarih = t->get<std::string>();
  g.adres = adres->get<std::string>();
  g.imza = imza->get<std::string>();
  return std::optional<Guncelleme>(std::move(g));
}

// --- the executable ---------------------------------------------------------

Sonuc<void> program_degistir(const fs::path& hedef, std::string_view icerik) {
  constexpr const char* ONEK = "Program dosyası değiştirilemedi: ";
  struct stat st {};
  if (::stat(hedef.c_str(), &st) != 0) return hata(sistem_hatasi(ONEK));
  if (!S_ISREG(st.st_mode)) return hata(std::string(ONEK) + "düzenli bir dosya değil");
  // The new file keeps the original's permissions (its execute bits above
  // all).
  auto s = platform::dosya_atomik_yaz(hedef, icerik, static_cast<fs::perms>(st.st_mode & 07777));
  if (!s) return hata(ONEK + s.error());
  return {};
}

// Run before the download so that an install bound to fail does not fetch the file first. The
// program must stand in a folder that has the installation list beside it and accepts new files.
Sonuc<void> kurulum_yeri_denetle(const fs::path& program) {
  if (program.empty()) return hata("Program dosyası değiştirilemedi: yolu bulunamadı");
  const fs::path klasor = program.parent_path();
  std::error_code h;
  // With the error code given, a failed query does not throw and simply counts as not installed.
  if (!fs::is_regular_file(klasor / KURULUM_LISTESI, h)) return hata(KURULU_DEGIL_METNI);
  // Asked by trying: permission bits, ACLs and read-only mounts all answer.
  std::string sablon = (klasor / ".dokvara-yazma-XXXXXX").string();
  // mkstemp replaces the XXXXXX inside `sablon` with the name it chose, and the unlink below needs
  // that name.
  const int fd = ::mkstemp(sablon.data());
  if (fd < 0) return hata(KLASOR_YAZILAMAZ_METNI + klasor.string());
  ::close(fd);
  ::unlink(sablon.c_str());
  return {};
}

// --- the updater ------------------------------------------------------------

std::string guncelleme_adresi() {
  // An address from the environment counts only if it starts with https; otherwise it is ignored
  // without a message. Trailing slashes are cut because the caller appends the manifest's path.
  std::string adres = DOKVARA_GUNCELLEME_ADRESI_VARSAYILAN;
  if (const char* ortam = std::getenv("DOKVARA_GUNCELLEME_ADRESI");
      ortam != nullptr && std::string_view(ortam).starts_with(HTTPS))
    adres = ortam;
  while (adres.ends_with('/')) adres.pop_back();
  return adres;
}

GuncellemeAyari program_guncelleme_ayari() {
  GuncellemeAyari a;
  a.bildirim_adresi = guncelleme_adresi() + GUNCELLEME_YOLU;
  a.anahtar = YAPI_ANAHTARI;
  std::error_code h;
  a.program = fs::read_symlink("/proc/self/exe", h);  // empty on failure: installs then fail
  return a;
}

Guncelleyici::Guncelleyici(GuncellemeAyari ayar, std::shared_ptr<const HttpIstemci> istemci)
    : ayar_(std::move(ayar)), istemci_(std::move(istemci)) {}

Sonuc<std::optional<Guncelleme>> Guncelleyici::denetle() {
  // Without a key no download could be verified, so the check offers nothing and makes no request.
  if (ayar_.anahtar.empty()) return std::optional<Guncelleme>();
  if (!ayar_.bildirim_adresi.starts_with(HTTPS)) return hata(GUVENSIZ_ADRES_METNI);
  HttpIstek istek{.adres = ayar_.bildirim_adresi, .basliklar = {{"Accept", "application/json"}}};
  auto alinan = istemci_->gonder(istek);
  if (!alinan) {
    // The technical reason goes only to `neden_yaz`, if set; the caller gets a fixed text.
    if (ayar_.neden_yaz) ayar_.neden_yaz(GUNCELLEME_NEDENI_ONEKI + alinan.error());
    return hata(BILDIRIM_ALINAMADI_METNI);
  }
  const HttpYanit& yanit = *alinan;
  if (yanit.durum != 200)
    return hata("Güncelleme sunucusu " + std::to_string(yanit.durum) + " yanıtı verdi.");
  std::optional<Guncelleme> g = TRY(bildirim_coz(yanit.govde, ayar_.platform, ayar_.surum));
  // Locked only after the request, so a slow server does not hold up indir_ve_kur while it reads
  // `son_`.
  std::lock_guard k(kilit_);
  // A check that finds nothing keeps the earlier offer: the page may still
  // install what it was shown.
  if (g) son_ = g;
  return g;
}

// Passes on only version, notes and date; address and signature stay in `son_` for indir_ve_kur.
Sonuc<std::optional<platform::SunulanSurum>> Guncelleyici::surum_denetle() {
  std::optional<Guncelleme> g = TRY(denetle());
  if (!g) return std::optional<platform::SunulanSurum>();
  return std::optional<platform::SunulanSurum>(
      platform::SunulanSurum{std::move(g->surum), std::move(g->notlar), std::move(g->tarih)});
}

Sonuc<void> Guncelleyici::indir_ve_kur(std::string_view surum,
                                       const std::function<void(const IndirmeOlayi&)>& olay) {
  if (ayar_.anahtar.empty()) return hata(ANAHTAR_YOK_METNI);
  std::optional<Guncelleme> g;
  {
    std::lock_guard k(kilit_);
    // Copied under the lock, so a check running during the download cannot change the offer being
    // installed. If 1.5.0 was shown and 1.6.0 has been found since, a request for 1.5.0 is
    // refused.
    if (son_ && son_->surum == surum) g = son_;
  }
  if (!g) return hata(DENETLENMEDI_METNI);
  // exchange sets the flag and answers its old value in one step, so of two simultaneous calls
  // only one goes on.
  if (kuruluyor_.exchange(true)) return hata(SURUYOR_METNI);
  // Clears the flag on every way out, including the early returns of TRY. It is created only after
  // the flag was won, so a refused call does not clear that of the running one.
  struct Birak {
    std::atomic<bool>& b;
    ~Birak() { b.store(false); }
  } birak{kuruluyor_};

  // Everything that can be checked before the download is.
  TRY(kurulum_yeri_denetle(ayar_.program));
  const MinisignAnahtari anahtar = TRY(anahtar_coz(ayar_.anahtar));
  const MinisignImzasi imza = TRY(imza_coz(g->imza));
  if (!g->adres.starts_with(HTTPS)) return hata(GUVENSIZ_ADRES_METNI);

  std::string dosya;
  // Set when a callback below stops the transfer itself, so that its reason can be told from a
  // network failure afterwards.
  std::optional<std::string> akis_hatasi;
  HttpAkisi akis;
  akis.basladi = [&](long durum, std::optional<std::uint64_t> uzunluk) {
    if (durum != 200) {
      akis_hatasi = "Güncelleme sunucusu " + std::to_string(durum) + " yanıtı verdi.";
      return false;
    }
    // The announced length is only checked, never reserved: the other side
    // may claim any number.
    if (uzunluk && *uzunluk > ayar_.en_buyuk_dosya) {
      akis_hatasi = DOSYA_COK_BUYUK_METNI;
      return false;
    }
    if (olay) olay({IndirmeOlayi::Tur::basladi, uzunluk, 0});
    return true;
  };
  akis.parca = [&](std::string_view parca) {
    // Compares the part with the room left instead of adding sizes, which could overflow: with a
    // limit of 100 and 90 bytes held, 10 more pass and 11 do not. std::min keeps the subtraction
    // from going below zero.
    if (parca.size() > ayar_.en_buyuk_dosya - std::min<std::uint64_t>(ayar_.en_buyuk_dosya, dosya.size())) {
      akis_hatasi = DOSYA_COK_BUYUK_METNI;
      return false;
    }
    dosya.append(parca);
    // Reports the size of this part, not the sum so far; the receiver has to add them up.
    if (olay) olay({IndirmeOlayi::Tur::ilerleme, std::nullopt, parca.size()});
    return true;
  };
  HttpIstek istek{.adres = g->adres, .toplam_sure = ayar_.indirme_suresi};
  if (auto y = istemci_->akit(istek, akis); !y) {
    if (akis_hatasi) return hata(*akis_hatasi);
    if (ayar_.neden_yaz) ayar_.neden_yaz(GUNCELLEME_NEDENI_ONEKI + y.error());
    return hata(INDIRME_BASARISIZ_METNI);
  }
  // Tells only that the download is complete; the checks below can still refuse the file.
  if (olay) olay({IndirmeOlayi::Tur::bitti, std::nullopt, 0});

  // Verified before a byte is written.
  TRY(imza_dogrula(anahtar, imza, dosya));
  TRY(surum_baglar(imza, g->surum, ayar_.platform));
  // The bytes written are the very ones just verified, still in memory.
  return program_degistir(ayar_.program, dosya);
}

}  // namespace dokvara
