/*
 * Takes one-file database backups and trims their folder. Only the main file is copied, so a
 * backup first empties the write-ahead log, then copies, then records the event, all under one
 * hold of the database lock. Pruning follows once the lock is released and reuses the folder
 * listing, whose descending name order puts the newest first. The stamp in the name is the only
 * age that counts; file times are not read.
 */
#include "lib/yedek.h"

#include <sys/stat.h>

#include <algorithm>
#include <cassert>
#include <charconv>
#include <system_error>
#include <vector>

#include <unicode/utf8.h>

#include "lib/ayar.h"
#include "lib/gunluk.h"
#include "lib/saat.h"
#include "lib/uygulama.h"
#include "lib/veritabani.h"

namespace dokvara {

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

constexpr std::string_view DENETIM_NOKTASI = "PRAGMA wal_checkpoint(TRUNCATE)";
constexpr std::string_view SON_YEDEK_GUN = "son_yedek_gun";

// The text with every malformed UTF-8 sequence replaced by U+FFFD.
std::string gecerli_utf8(const std::string& ham) {
  const auto* p = reinterpret_cast<const uint8_t*>(ham.data());
  const int32_t uzunluk = static_cast<int32_t>(ham.size());
  std::string sonuc;
  sonuc.reserve(ham.size());
  for (int32_t i = 0; i < uzunluk;) {
    const int32_t bas = i;
    UChar32 c;
    // U8_NEXT moves i past at least one byte, so the loop ends, and makes c negative for a
    // malformed sequence. The JSON library throws when it serialises invalid UTF-8, hence this
    // repair before a name goes in.
    U8_NEXT(p, i, uzunluk, c);
    if (c < 0)
      sonuc += "\xEF\xBF\xBD";
    else
      sonuc.append(ham, static_cast<std::size_t>(bas), static_cast<std::size_t>(i - bas));
  }
  return sonuc;
}

bool rakamlar(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Empties the write-ahead log into the main file. A checkpoint that reports
// busy (another connection still uses the log) is a failure: the main file
// alone would lack what the log holds.
Sonuc<void> gunluk_dosyasini_bosalt(vt::Baglanti& b) {
  vt::Deyim d = TRY(b.hazirla(DENETIM_NOKTASI));
  if (!TRY(d.adim())) return hata(YEDEK_VT_MESGUL);
  // The first column is the busy flag, 0 when the checkpoint was not blocked; NULL is read as 1
  // and so counts as busy.
  if (TRY(d.tamsayi(0)).value_or(1) != 0) return hata(YEDEK_VT_MESGUL);
  return {};
}

}  // namespace

bool yedek_adi_mi(std::string_view ad) {
  constexpr std::string_view ON = "yedek-";
  constexpr std::string_view SON = ".db";
  // yedek- YYYYMMDD - HHMMSS - kind .db
  if (ad.size() < ON.size() + 8 + 1 + 6 + 1 + 1 + SON.size()) return false;
  if (!ad.starts_with(ON) || !ad.ends_with(SON)) return false;
  // For "yedek-20260504-091530-elle.db" this is "20260504-091530-elle": date at 0-7, time at 9-14,
  // kind from 16. The length check above guarantees 17 characters, so the fixed indexes stay in
  // range.
  std::string_view govde = ad.substr(ON.size(), ad.size() - ON.size() - SON.size());
  if (!rakamlar(govde.substr(0, 8)) || govde[8] != '-' || !rakamlar(govde.substr(9, 6)) ||
      govde[15] != '-')
    return false;
  std::string_view tur = govde.substr(16);
  return !tur.empty() && std::all_of(tur.begin(), tur.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  });
}

std::string yedek_gunluk_metni(std::string_view tur, uint64_t boyut) {
  std::string metin = tur == YEDEK_GUNLUK ? "Günlük" : "Elle";
  metin += " yerel yedek alındı · ";
  char tampon[64];
  const double mb = static_cast<double>(boyut) / 1048576.0;
  // to_chars writes a point whatever the locale, which the comma then replaces: 3670016 bytes give
  // 3.5, then 3,5.
  auto [son, kod] = std::to_chars(tampon, tampon + sizeof tampon, mb, std::chars_format::fixed, 1);
  if (kod != std::errc()) son = tampon;
  std::string sayi(tampon, son);
  std::replace(sayi.begin(), sayi.end(), '.', ',');
  metin += sayi;
  metin += " MB";
  return metin;
}

json yedekleri_listele(const fs::path& veri_klasoru) {
  const fs::path klasor = veri_klasoru / YEDEK_KLASORU;
  std::vector<json> girdiler;
  std::error_code ec;
  fs::directory_iterator it(klasor, ec);
  if (ec) return json::array();
  for (fs::directory_iterator son; it != son; it.increment(ec)) {
    if (ec) break;
    struct stat bilgi {};
    if (::lstat(it->path().c_str(), &bilgi) != 0) continue;
    json girdi = json::object();
    girdi["ad"] = gecerli_utf8(it->path().filename().string());
    girdi["boyut"] = static_cast<int64_t>(bilgi.st_size);
    girdiler.push_back(std::move(girdi));
  }
  // Stamps have a fixed width, so byte order is time order; within one second "gunluk" sorts above
  // "elle".
  std::stable_sort(girdiler.begin(), girdiler.end(), [](const json& a, const json& b) {
    return a["ad"].get_ref<const std::string&>() > b["ad"].get_ref<const std::string&>();
  });
  return json(std::move(girdiler));
}

Sonuc<json> yedek_olustur(Uygulama& u, std::string_view tur) {
  // Zeros pass because the name check wants digits, not a real date.
  assert(yedek_adi_mi("yedek-00000000-000000-" + std::string(tur) + ".db"));
  const fs::path klasor = u.veri_klasoru / YEDEK_KLASORU;
  std::error_code ec;
  fs::create_directories(klasor, ec);
  if (ec) return hata(ec.message());

  // Read once, so the file name and the stored day agree even across midnight.
  const Zaman an = simdi();
  const std::string ad = "yedek-" + damga_metni(an) + "-" + std::string(tur) + ".db";
  const fs::path hedef = klasor / ad;
  {
    VtTutucu tutucu = TRY(vt_al(u));
    vt::Baglanti& b = **tutucu;
    TRY(gunluk_dosyasini_bosalt(b));
    fs::copy_file(u.veri_klasoru / VERITABANI_DOSYASI, hedef, fs::copy_options::overwrite_existing,
                  ec);
    if (ec) return hata(YEDEK_YAZILAMADI + ec.message());
    uintmax_t boyut = fs::file_size(hedef, ec);
    if (ec) boyut = 0;
    // Written after the copy, so a backup does not contain its own journal line.
    gunluk_yaz(b, GUNLUK_YEDEK, yedek_gunluk_metni(tur, boyut));
    TRY(ayar_yaz(b, SON_YEDEK_GUN, gun_metni(an)));
  }

  // Only names of the backup form count and go: anything else that someone
  // put into the folder is left alone.
  std::size_t adet = 0;
  for (const auto& girdi : yedekleri_listele(u.veri_klasoru)) {
    const auto& girdi_adi = girdi["ad"].get_ref<const std::string&>();
    if (!yedek_adi_mi(girdi_adi)) continue;
    if (++adet <= YEDEK_SAKLANAN) continue;
    // Accepted names are pure ASCII, so the UTF-8 repair has not changed them and the path is the
    // real one. A failed delete is ignored; the next successful backup tries again.
    fs::remove(klasor / girdi_adi, ec);
  }

  json cevap = json::object();
  cevap["ad"] = ad;
  cevap["klasor"] = klasor.string();
  return cevap;
}

}  // namespace dokvara
