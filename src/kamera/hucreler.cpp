/*
 * Reconciles the page's cell list with the open child windows and their streams. A command
 * converts its arguments and obtains the library on the calling thread, then hands the rest to the
 * main thread and waits; the camera mutex is taken inside that job, so a waiting command does not
 * hold it. Placement closes the cells that left the list, then creates or moves the others and
 * starts streams where needed. A failing cell is reported by id while the rest carry on.
 */
#include "kamera/hucreler.h"

#include <cmath>
#include <limits>
#include <set>

#include "kamera/zaman.h"
#include "lib/olay.h"

namespace dokvara::kamera {

using nlohmann::json;

namespace {

constexpr int32_t EN_KUCUK = std::numeric_limits<int32_t>::min();
constexpr int32_t EN_BUYUK = std::numeric_limits<int32_t>::max();

// A whole JSON number that fits 32 bits, else `varsayilan`.
int32_t tam_sayi(const json& n, std::string_view ad, int32_t varsayilan) {
  auto it = n.find(ad);
  if (it == n.end()) return varsayilan;
  // Tested before the signed branch because the JSON library counts unsigned numbers as integers
  // too, and a value above the signed 64-bit range would turn negative there. 4294967296 gives the
  // default, not a truncated 0.
  if (it->is_number_unsigned()) {
    uint64_t v = it->get<uint64_t>();
    return v <= static_cast<uint64_t>(EN_BUYUK) ? static_cast<int32_t>(v) : varsayilan;
  }
  if (it->is_number_integer()) {
    int64_t v = it->get<int64_t>();
    return v >= EN_KUCUK && v <= EN_BUYUK ? static_cast<int32_t>(v) : varsayilan;
  }
  return varsayilan;
}

std::string metin(const json& n, std::string_view ad) {
  auto it = n.find(ad);
  return it != n.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The stop call follows kayit_mi, recorded when the handle was obtained, and not the mode. The
// handle is cleared even without the library's table, so a second call does nothing.
void akisi_durdur(const KameraKutuphanesi* k, KameraOturumu& o) {
  if (o.oynatma != 0 && k != nullptr) {
    if (o.kayit_mi)
      (void)k->StopPlayBack(o.oynatma);
    else
      (void)k->StopRealPlayEx(o.oynatma);
  }
  o.oynatma = 0;
}

// The times count only for playback; a live cell is the same cell whatever they hold.
bool ayni_parametreler(const KameraOturumu& o, const KameraHucresi& h) {
  if (o.kanal != h.kanal || o.alt != h.alt || o.mod != h.mod) return false;
  return h.mod != HucreModu::Kayit || (o.bas == h.bas && o.bit == h.bit);
}

// The click handler of cell `id`: the event goes through the kept sink, and
// nowhere while none is kept.
std::function<void(platform::Tiklama)> tiklama_isleyicisi(int32_t id) {
  return [id](platform::Tiklama t) {
    platform::Kabuk* kabuk = olay_kabugu();
    if (kabuk == nullptr) return;
    (void)olay_yayinla(*kabuk, t == platform::Tiklama::Cift ? olay::KAMERA_CIFT : olay::KAMERA_SEC, json(id));
  };
}

// Starts the cell's stream; the entry for `hatalar` on failure.
std::optional<std::string> akisi_baslat(KameraOturumu& o, int64_t giris, platform::PencereSistemi& ps,
                                        const KameraKutuphanesi& k) {
  uintptr_t pencere = ps.yerel_kimlik(o.pencere);
  if (o.mod == HucreModu::Canli) {
    // The page counts channels from 1 and the library from 0, so kanal 3 is opened as 2. Only alt
    // 0 selects KAMERA_ANA_AKIS; any other value gives KAMERA_ALT_AKIS.
    int64_t h = k.RealPlayEx(giris, o.kanal - 1, pencere, o.alt == 0 ? KAMERA_ANA_AKIS : KAMERA_ALT_AKIS);
    if (h == 0)
      return "Kanal " + std::to_string(o.kanal) + " açılamadı (kod " + kod_metni(k.GetLastError()) + ").";
    o.oynatma = h;
    o.kayit_mi = false;
    return std::nullopt;
  }
  auto bas = kamera_zamani_coz(o.bas);
  // When the start time cannot be read, its empty result is copied and the end time is not parsed;
  // either failure gives the same text.
  auto bit = bas ? kamera_zamani_coz(o.bit) : bas;
  if (!bas || !bit) return std::string(TARIH_OKUNAMADI);
  int64_t h = k.PlayBackByTimeEx(giris, o.kanal - 1, &*bas, &*bit, pencere, nullptr, 0, nullptr, 0);
  if (h == 0)
    return "Kanal " + std::to_string(o.kanal) + " için bu aralıkta kayıt açılamadı (kod " +
           kod_metni(k.GetLastError()) + ").";
  o.oynatma = h;
  o.kayit_mi = true;
  return std::nullopt;
}

}  // namespace

// Examples: -3.7 gives -3, 3000000000 gives 2147483647, and the text "12" gives 0.
int32_t koordinat(const json& d) {
  if (d.is_number_unsigned()) {
    uint64_t v = d.get<uint64_t>();
    return v > static_cast<uint64_t>(EN_BUYUK) ? EN_BUYUK : static_cast<int32_t>(v);
  }
  if (d.is_number_integer()) {
    int64_t v = d.get<int64_t>();
    return v < EN_KUCUK ? EN_KUCUK : v > EN_BUYUK ? EN_BUYUK : static_cast<int32_t>(v);
  }
  if (d.is_number_float()) {
    double v = d.get<double>();
    // NaN fails both range comparisons below and would otherwise reach the cast.
    if (std::isnan(v)) return 0;
    // Compared before the cast: a double out of range cast to int32_t is undefined.
    if (v <= static_cast<double>(EN_KUCUK)) return EN_KUCUK;
    if (v >= static_cast<double>(EN_BUYUK)) return EN_BUYUK;
    return static_cast<int32_t>(std::trunc(v));
  }
  return 0;
}

KameraHucresi hucre_oku(const json& n) {
  KameraHucresi h;
  auto alan = [&](std::string_view ad) {
    auto it = n.find(ad);
    return it == n.end() ? 0 : koordinat(*it);
  };
  // Identifiers use tam_sayi rather than koordinat: an id out of range becomes 0 instead of being
  // clamped to a limit, and a fraction is not rounded into some other cell's number.
  h.id = tam_sayi(n, "id", 0);
  h.alan.x = alan("x");
  h.alan.y = alan("y");
  int32_t w = alan("w"), hh = alan("h");
  // Taken from the width as sent, before it is raised to 1. A width of 0 gives a hidden window one
  // unit wide; a small height alone does not hide the cell.
  h.dar = w < 2;
  h.alan.w = w < 2 ? 1 : w;
  h.alan.h = hh < 2 ? 1 : hh;
  h.kanal = tam_sayi(n, "kanal", 0);
  h.alt = tam_sayi(n, "alt", 1);
  std::string mod = metin(n, "mod");
  // A channel below 1 leaves the mode at Yok, so the subtraction in akisi_baslat cannot go
  // negative for a cell read here.
  if (h.kanal >= 1 && mod == "canli") h.mod = HucreModu::Canli;
  if (h.kanal >= 1 && mod == "kayit") {
    h.mod = HucreModu::Kayit;
    h.bas = metin(n, "bas");
    h.bit = metin(n, "bit");
  }
  return h;
}

std::vector<HucreHatasi> kamera_hucrelerini_yerlestir(KameraDurumu& d, platform::PencereSistemi& ps,
                                                      const KameraKutuphanesi& k,
                                                      const std::vector<KameraHucresi>& liste,
                                                      bool akis_acilabilir) {
  std::vector<HucreHatasi> hatalar;
  std::set<int32_t> listede;
  for (const KameraHucresi& h : liste) listede.insert(h.id);
  for (auto it = d.oturumlar.begin(); it != d.oturumlar.end();) {
    if (listede.contains(it->first)) {
      ++it;
      continue;
    }
    // The stream stops before its window is destroyed, because the library paints into that
    // window.
    akisi_durdur(&k, it->second);
    ps.yok_et(it->second.pencere);
    it = d.oturumlar.erase(it);
  }

  // While locked, the login is treated as absent: changed cells lose their stream and get no new
  // one, but an unchanged running stream is left alone.
  const int64_t giris = akis_acilabilir ? d.giris : 0;
  for (const KameraHucresi& h : liste) {
    auto it = d.oturumlar.find(h.id);
    if (it == d.oturumlar.end()) {
      auto p = ps.olustur(h.alan, tiklama_isleyicisi(h.id));
      if (!p) {
        // The cell is not added to the state, so the next list tries to create its window again.
        hatalar.push_back({h.id, std::move(p).error()});
        continue;
      }
      it = d.oturumlar.emplace(h.id, KameraOturumu{.id = h.id, .pencere = *p}).first;
    }
    KameraOturumu& o = it->second;
    ps.yerlestir(o.pencere, h.alan);
    ps.goster(o.pencere, !h.dar && !d.gizli);

    // An unchanged cell is skipped if it already streams or if no stream could start. Unchanged
    // but logged in with handle 0, it falls through, which is how a failed start or a dropped
    // stream is retried.
    if (ayni_parametreler(o, h) && (giris == 0 || o.oynatma != 0)) continue;
    akisi_durdur(&k, o);
    o.kanal = h.kanal;
    o.alt = h.alt;
    o.mod = h.mod;
    o.bas = h.bas;
    o.bit = h.bit;
    if (giris == 0 || o.mod == HucreModu::Yok) continue;
    if (auto h_ = akisi_baslat(o, giris, ps, k)) hatalar.push_back({h.id, std::move(*h_)});
  }
  return hatalar;
}

void kamera_gorunurluk(KameraDurumu& d, platform::PencereSistemi* ps, bool gizli) {
  // Stored even without a window system, since placement reads it when it decides whether to show
  // a window.
  d.gizli = gizli;
  if (ps == nullptr) return;
  for (auto& [id, o] : d.oturumlar) ps->goster(o.pencere, !gizli);
}

void kamera_pencerelerini_kapat(KameraDurumu& d, platform::PencereSistemi* ps, const KameraKutuphanesi* k,
                                bool oturumu_kapat) {
  for (auto& [id, o] : d.oturumlar) {
    akisi_durdur(k, o);
    if (ps != nullptr) ps->yok_et(o.pencere);
  }
  d.oturumlar.clear();
  // Logout comes after the loop, so the streams opened on this login are stopped first.
  if (oturumu_kapat && d.giris != 0) {
    if (k != nullptr) (void)k->Logout(d.giris);
    d.giris = 0;
  }
}

Sonuc<void> kameralari_kapat(platform::Kabuk& kabuk, bool oturumu_kapat) {
  auto tablo = kamera_kutuphanesi_al();
  // A failed lookup becomes a null table instead of an error, so the windows still close.
  const KameraKutuphanesi* k = tablo ? *tablo : nullptr;
  platform::ana_bekle(kabuk, [&] {
    KameraTutucu d = kamera_durumu_kilitle();
    kamera_pencerelerini_kapat(*d, kabuk.pencere_sistemi(), k, oturumu_kapat);
  });
  return {};
}

CagriSonucu kamera_hucreler_govdesi(KomutOrtami& o) {
  std::vector<JsonNesnesi> gelen = TRY(o.argumanlar.nesne_dizisi("hucreler"));
  std::vector<KameraHucresi> liste;
  liste.reserve(gelen.size());
  for (const JsonNesnesi& n : gelen) liste.push_back(hucre_oku(json(n)));

  // A load failure answers the command here, before any window is touched.
  const KameraKutuphanesi* k = TRY(kamera_hazirla(o.kabuk));
  return platform::ana_bekle(o.kabuk, [&]() -> CagriSonucu {
    platform::PencereSistemi* ps = o.kabuk.pencere_sistemi();
    if (ps == nullptr) return hata(ANA_PENCERE_YOK);
    KameraTutucu d = kamera_durumu_kilitle();
    json hatalar = json::array();
    // The lock flag is read inside the main-thread job, so the value at placement time decides,
    // not the one when the command arrived.
    for (HucreHatasi& h : kamera_hucrelerini_yerlestir(*d, *ps, *k, liste, o.uygulama.acik.load()))
      hatalar.push_back({{"id", h.id}, {"hata", std::move(h.hata)}});
    return json{{"hatalar", std::move(hatalar)}};
  });
}

CagriSonucu kamera_gizle_govdesi(KomutOrtami& o) {
  bool gizli = TRY(o.argumanlar.mantiksal("gizli"));
  platform::ana_bekle(o.kabuk, [&] {
    KameraTutucu d = kamera_durumu_kilitle();
    kamera_gorunurluk(*d, o.kabuk.pencere_sistemi(), gizli);
  });
  return json{{"ok", true}};
}

CagriSonucu kamera_kapat_govdesi(KomutOrtami& o) {
  bool oturum = TRY(o.argumanlar.mantiksal("oturum"));
  TRY(kameralari_kapat(o.kabuk, oturum));
  return json{{"ok", true}};
}

}  // namespace dokvara::kamera
