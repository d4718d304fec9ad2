/*
 * Turns the page's requests about a camera cell into calls of the recorder library and its answers
 * into JSON. The command bodies read the arguments and fetch the loaded library; the two that work
 * on cells then hold the camera mutex for the whole operation, because they use play handles from
 * the shared state. Actions go through a table of calls, except the snapshot, which first reserves
 * a file. The recording search copies the login handle under the mutex and queries on a worker, so
 * a slow recorder does not keep the mutex taken.
 */
#include "kamera/oynatma.h"

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cstring>
#include <limits>
#include <system_error>
#include <vector>

#include "kamera/zaman.h"
#include "platform/resimler.h"
#include "temel/is_parcacigi.h"

namespace dokvara::kamera {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The actions of the table: the library call for a play handle.
enum class Kapsam { Kayit, Hepsi };
// `cagri` is a plain function pointer, so the table's lambdas must not capture; a value known only
// at lookup travels in `deger`.
struct Eylem {
  Kapsam kapsam;
  int32_t (*cagri)(const KameraKutuphanesi& k, int64_t oynatma, int32_t deger);
  int32_t deger;
};

// Names match exactly and by case: "duraklat" is found, "Duraklat" gives nothing.
std::optional<Eylem> eylem_bul(std::string_view islem) {
  using K = const KameraKutuphanesi&;
  if (islem == "duraklat") return Eylem{Kapsam::Kayit, [](K k, int64_t o, int32_t) { return k.PausePlayBack(o, 1); }, 0};
  if (islem == "devam") return Eylem{Kapsam::Kayit, [](K k, int64_t o, int32_t) { return k.PausePlayBack(o, 0); }, 0};
  if (islem == "geri")
    return Eylem{Kapsam::Kayit, [](K k, int64_t o, int32_t) { return k.PlayBackControlDirection(o, 1); }, 0};
  if (islem == "ileri")
    return Eylem{Kapsam::Kayit, [](K k, int64_t o, int32_t) { return k.PlayBackControlDirection(o, 0); }, 0};
  if (islem == "hizli") return Eylem{Kapsam::Kayit, [](K k, int64_t o, int32_t) { return k.FastPlayBack(o); }, 0};
  if (islem == "yavas") return Eylem{Kapsam::Kayit, [](K k, int64_t o, int32_t) { return k.SlowPlayBack(o); }, 0};
  if (islem == "normal") return Eylem{Kapsam::Kayit, [](K k, int64_t o, int32_t) { return k.NormalPlayBack(o); }, 0};
  // An unreadable step is no error here: "hiz:9" becomes 4 and "hiz:x" becomes 0.
  if (islem.starts_with("hiz:"))
    return Eylem{Kapsam::Kayit, [](K k, int64_t o, int32_t v) { return k.SetPlayBackSpeed(o, v); },
                 hiz_adimi(islem.substr(4))};
  if (islem == "ses_ac") return Eylem{Kapsam::Hepsi, [](K k, int64_t o, int32_t) { return k.OpenSound(o); }, 0};
  if (islem == "ses_kapa") return Eylem{Kapsam::Hepsi, [](K k, int64_t, int32_t) { return k.CloseSound(); }, 0};
  return std::nullopt;
}

// An id of the page as a cell key; nothing when it does not fit 32 bits.
std::optional<int32_t> hucre_no(int64_t id) {
  // Checked before the cast, since a cut-off id could hit another cell: 2^40 would turn into 0.
  if (id < std::numeric_limits<int32_t>::min() || id > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<int32_t>(id);
}

// Creates `klasor`/`ad`.jpg, or `ad` (2).jpg, (3)... when taken: exclusively
// and without following a link. Gives the path of the new empty file.
Sonuc<fs::path> yeni_dosya(const fs::path& klasor, const std::string& ad) {
  for (int n = 1; n <= 1000; ++n) {
    fs::path yol = klasor / (n == 1 ? ad + ".jpg" : ad + " (" + std::to_string(n) + ").jpg");
    // O_EXCL with O_CREAT fails with EEXIST for a symbolic link too, even a dangling one, so a
    // planted link only costs one number.
    int fd = ::open(yol.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0) {
      ::close(fd);
      return yol;
    }
    // Any other error, such as a missing folder, would meet the next names as well.
    if (errno != EEXIST) break;
  }
  return hata(GORUNTU_ALINAMADI);
}

Sonuc<json> goruntu_al(const KameraKutuphanesi& k, const KameraOturumu& o, const Sonuc<fs::path>& klasor,
                       std::time_t an) {
  if (!klasor) return hata(GORUNTU_ALINAMADI);
  fs::path hedef = *klasor / "Dokvara Kamera";
  std::error_code h;
  fs::create_directories(hedef, h);  // a failure shows when the file cannot be made
  fs::path yol = TRY(yeni_dosya(hedef, goruntu_adi(o.kanal, an)));
  if (k.CapturePictureEx(o.oynatma, yol.c_str(), KAMERA_JPEG) == 0) {
    // The reserved file is still empty; left behind, it would look like a snapshot and use up the
    // name.
    fs::remove(yol, h);
    return hata(GORUNTU_ALINAMADI);
  }
  return json{{"dosya", yol.string()}};
}

}  // namespace

int32_t hiz_adimi(std::string_view m) {
  bool arti = !m.empty() && m.front() == '+';
  std::string_view sayi = arti ? m.substr(1) : m;
  // from_chars itself takes a "-" but no "+"; after a "+" no other sign.
  if (sayi.empty() || (arti && sayi.front() == '-')) return 0;
  int32_t v = 0;
  auto [son, h] = std::from_chars(sayi.data(), sayi.data() + sayi.size(), v);
  // A number that does not fit is refused and not clamped: "99999999999" gives 0, while "9" gives
  // 4. Trailing characters, as in "3 ", also give 0.
  if (h != std::errc() || son != sayi.data() + sayi.size()) return 0;
  return v < -4 ? -4 : v > 4 ? 4 : v;
}

std::string goruntu_adi(int32_t kanal, std::time_t an) {
  std::tm y{};
  localtime_r(&an, &y);
  char zaman[32];
  std::strftime(zaman, sizeof zaman, "%Y%m%d-%H%M%S", &y);
  return "kanal" + std::to_string(kanal) + "-" + zaman;
}

Sonuc<json> kamera_islemi(const KameraKutuphanesi& k, KameraDurumu& d, int64_t id, std::string_view islem,
                          const Sonuc<fs::path>& klasor, std::time_t an) {
  auto no = hucre_no(id);
  auto it = no ? d.oturumlar.find(*no) : d.oturumlar.end();
  if (it == d.oturumlar.end()) return hata(HUCRE_YOK);
  const KameraOturumu& o = it->second;
  // Tested before the action name, so a cell without a stream gets this answer even for an unknown
  // action.
  if (o.oynatma == 0) return hata(GORUNTU_YOK);
  // Handled ahead of the table and its playback check, so live cells can be captured too.
  if (islem == "goruntu") return goruntu_al(k, o, klasor, an);
  auto e = eylem_bul(islem);
  if (!e || (e->kapsam == Kapsam::Kayit && !o.kayit_mi)) return hata(GECERSIZ_ISLEM);
  // The library reports failure as 0. The error code has to be fetched right away and on this
  // thread, before another library call can replace it.
  if (e->cagri(k, o.oynatma, e->deger) == 0)
    return hata("İşlem yapılamadı (kod " + kod_metni(k.GetLastError()) + ").");
  return json{{"ok", true}};
}

json kayit_zamanlari(const KameraKutuphanesi& k, KameraDurumu& d, const std::vector<int64_t>& idler) {
  json cevap = json::object();
  for (int64_t id : idler) {
    auto no = hucre_no(id);
    auto it = no ? d.oturumlar.find(*no) : d.oturumlar.end();
    if (it == d.oturumlar.end() || it->second.oynatma == 0 || !it->second.kayit_mi) continue;
    KameraZamani simdi{}, bas{}, bit{};
    // A year of 2000 or earlier counts as no position yet; the cell is then left out of the reply.
    if (k.GetPlayBackOsdTime(it->second.oynatma, &simdi, &bas, &bit) == 0 || simdi.yil <= 2000) continue;
    cevap[std::to_string(id)] = zaman_metni(simdi);
  }
  return cevap;
}

Sonuc<json> kayit_araliklarini_bul(int64_t kanal, std::string_view gun) {
  const KameraKutuphanesi* k = TRY(kamera_kutuphanesi_al());
  // The temporary holder releases the camera mutex at the end of this statement, so only the
  // copied handle goes into the query.
  int64_t giris = kamera_durumu_kilitle()->giris;
  if (giris == 0) return hata(BAGLI_DEGIL);
  KameraZamani bas = TRY(gun_coz(gun));
  KameraZamani bit = bas;
  bit.saat = 23;
  bit.dakika = 59;
  bit.saniye = 59;

  // Clamped, so the 0-based channel is always a valid int32 (the recorder
  // refuses one it does not have).
  int64_t kanal0 = kanal - 1;
  kanal0 = kanal0 < std::numeric_limits<int32_t>::min()   ? std::numeric_limits<int32_t>::min()
           : kanal0 > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                          : kanal0;
  std::vector<uint8_t> tampon(static_cast<size_t>(KAMERA_KAYIT_BOYU) * KAMERA_KAYIT_EN_COK, 0);
  int32_t sayi = 0;
  // A refused query is still a successful reply: an empty list, with the library's code beside it.
  if (k->QueryRecordFile(giris, static_cast<int32_t>(kanal0), 0, &bas, &bit, nullptr, tampon.data(),
                         static_cast<int32_t>(tampon.size()), &sayi, 8000, 0) == 0)
    return json{{"araliklar", json::array()}, {"kod", kod_metni(k->GetLastError())}};

  json araliklar = json::array();
  // The reported count may exceed what the buffer holds: with 1,200 found and room for 1,000, only
  // 1,000 records may be read.
  int32_t adet = sayi < 1 ? 0 : sayi > KAMERA_KAYIT_EN_COK ? KAMERA_KAYIT_EN_COK : sayi;
  for (int32_t i = 0; i < adet; ++i) {
    const uint8_t* r = tampon.data() + static_cast<size_t>(i) * KAMERA_KAYIT_BOYU;
    KameraZamani b, e;
    // Copied out because a date inside the byte buffer need not be aligned for its type.
    std::memcpy(&b, r + KAMERA_KAYIT_BAS, sizeof b);
    std::memcpy(&e, r + KAMERA_KAYIT_BIT, sizeof e);
    araliklar.push_back({{"bas", zaman_metni(b)}, {"bit", zaman_metni(e)}, {"tur", r[KAMERA_KAYIT_TUR]}});
  }
  return json{{"araliklar", std::move(araliklar)}};
}

Sonuc<fs::path> goruntu_klasoru() { return platform::resimler_klasoru(); }

CagriSonucu kamera_komut_govdesi(KomutOrtami& o) {
  int64_t id = TRY(o.argumanlar.tamsayi("id"));
  std::string islem = TRY(o.argumanlar.metin("islem"));
  const KameraKutuphanesi* k = TRY(kamera_kutuphanesi_al());
  // Looked up before the camera mutex is taken, and only for a snapshot; other actions never read
  // the empty path.
  Sonuc<fs::path> klasor = islem == "goruntu" ? goruntu_klasoru() : Sonuc<fs::path>(fs::path());
  KameraTutucu d = kamera_durumu_kilitle();
  return kamera_islemi(*k, *d, id, islem, klasor, std::time(nullptr));
}

CagriSonucu kamera_kayit_zaman_govdesi(KomutOrtami& o) {
  std::vector<int64_t> idler = TRY(o.argumanlar.tamsayi_dizisi("idler"));
  const KameraKutuphanesi* k = TRY(kamera_kutuphanesi_al());
  KameraTutucu d = kamera_durumu_kilitle();
  return kayit_zamanlari(*k, *d, idler);
}

CagriSonucu kamera_kayit_ara_govdesi(KomutOrtami& o) {
  int64_t kanal = TRY(o.argumanlar.tamsayi("kanal"));
  std::string gun = TRY(o.argumanlar.metin("gun"));
  // The lambda owns copies of both arguments, since it runs on another thread.
  auto is = TRY(sonuclu_is_baslat([kanal, gun] { return kayit_araliklarini_bul(kanal, gun); }));
  // The outer result tells whether the worker itself failed, the inner one is the search's own
  // answer.
  Sonuc<Sonuc<json>> sonuc = is.get();
  if (!sonuc) return hata(std::move(sonuc).error());
  return std::move(*sonuc);
}

}  // namespace dokvara::kamera
