#include "lib/durum.h"

#include <climits>
#include <cstdlib>
#include <limits>

#include <unistd.h>

#include "lib/ayar.h"
#include "lib/giden.h"
#include "temel/surum.h"
#include "temel/utf8.h"
#include "lib/uygulama.h"

namespace dokvara {

using nlohmann::json;

namespace {

constexpr int64_t EN_BUYUK = std::numeric_limits<int64_t>::max();
constexpr int64_t EN_KUCUK = std::numeric_limits<int64_t>::min();

constexpr std::string_view REDDEDILEN =
    "SELECT count(*) FROM giden WHERE durum = 'reddedildi' AND goruldu = 0";
constexpr std::string_view ACIK_CAKISMA = "SELECT count(*) FROM cakisma WHERE cozuldu = 0";

int64_t doygun_carp(int64_t a, int64_t b) {
  int64_t r;
  if (!__builtin_mul_overflow(a, b, &r)) return r;
  return (a < 0) == (b < 0) ? EN_BUYUK : EN_KUCUK;
}

int64_t doygun_cikar(int64_t a, int64_t b) {
  int64_t r;
  if (!__builtin_sub_overflow(a, b, &r)) return r;
  return b < 0 ? EN_BUYUK : EN_KUCUK;
}

// Reads exactly `basamak` ASCII digits at `s[i]`.
std::optional<int> rakamlar(std::string_view s, std::size_t i, int basamak) {
  if (i + static_cast<std::size_t>(basamak) > s.size()) return std::nullopt;
  int deger = 0;
  for (int k = 0; k < basamak; ++k) {
    char c = s[i + static_cast<std::size_t>(k)];
    if (c < '0' || c > '9') return std::nullopt;
    deger = deger * 10 + (c - '0');
  }
  return deger;
}

json json_ayari(const std::optional<std::string>& metin) {
  auto deger = json_metni_coz(metin);
  return deger ? std::move(*deger) : json();
}

json metin_ya_da_null(const std::optional<std::string>& metin) {
  return metin ? json(*metin) : json();
}

int64_t say(vt::Baglanti& b, std::string_view sql) {
  auto sayi = b.tek_tamsayi(sql);
  return sayi ? *sayi : 0;
}

// Every setting the status reads, in one statement.
constexpr std::string_view AYARLAR_OKU =
    "SELECT k, v FROM ayar WHERE k IN ('anahtar', 'son_eslesme', 'sinir_saat', 'marina', 'kullanici', 'cihaz', "
    "'web', 'ilk_tamam', 'moduller_kapali', 'silebilir', 'yazilir')";

// The settings as stored, and whether `anahtar` exists. The status object
// only shows what it reads and decides nothing: a setting that cannot be
// read is shown as not set, and a failing statement as no setting at all
// (the sync, the credentials and the enrolment read theirs as errors).
struct OkunanAyarlar {
  bool anahtar = false;
  DurumAyarlari a;
};

OkunanAyarlar ayarlari_oku(vt::Baglanti& b) {
  OkunanAyarlar o;
  auto oku = [&]() -> Sonuc<void> {
    vt::Deyim d = TRY(b.hazirla(AYARLAR_OKU));
    while (TRY(d.adim())) {
      std::optional<std::string> k = TRY(d.metin(0));
      std::optional<std::string> v = TRY(d.metin(1));
      if (!k || !v) continue;
      if (*k == "anahtar") o.anahtar = true;
      else if (*k == "son_eslesme") o.a.son_eslesme = std::move(v);
      else if (*k == "sinir_saat") o.a.sinir_saat = std::move(v);
      else if (*k == "marina") o.a.marina = std::move(v);
      else if (*k == "kullanici") o.a.kullanici = std::move(v);
      else if (*k == "cihaz") o.a.cihaz = std::move(v);
      else if (*k == "web") o.a.web = std::move(v);
      else if (*k == "ilk_tamam") o.a.ilk_tamam = std::move(v);
      else if (*k == "moduller_kapali") o.a.moduller_kapali = std::move(v);
      else if (*k == "silebilir") o.a.silebilir = std::move(v);
      else if (*k == "yazilir") o.a.yazilir = std::move(v);
    }
    return {};
  };
  if (!oku()) return OkunanAyarlar{};
  return o;
}

// A read transaction around the status's statements, so that they see one
// state of the database and take the log's read lock once; without it (the
// begin failed) each statement reads on its own.
class OkumaIslemi {
 public:
  explicit OkumaIslemi(vt::Baglanti& b) : b_(b), acik_(b.toplu("BEGIN").has_value()) {}
  ~OkumaIslemi() {
    if (acik_) (void)b_.toplu("COMMIT");
  }
  OkumaIslemi(const OkumaIslemi&) = delete;
  OkumaIslemi& operator=(const OkumaIslemi&) = delete;

 private:
  vt::Baglanti& b_;
  bool acik_;
};

// Steps 1 and 4 to 8 under one hold of the database lock: whether this
// computer is enrolled, and the settings and counts when it is. `etkin`
// false when the lock is broken, no connection is open or `anahtar` is not
// there.
struct DurumOkumasi {
  bool etkin = false;
  std::optional<DurumVerisi> veri;
};

DurumOkumasi durum_oku(Uygulama& u) {
  DurumOkumasi o;
  auto tutucu = u.vt.al();
  if (!tutucu || !(**tutucu).has_value()) return o;
  vt::Baglanti& b = ***tutucu;
  OkumaIslemi islem(b);
  OkunanAyarlar ayarlar = ayarlari_oku(b);
  o.etkin = ayarlar.anahtar;
  if (!o.etkin) return o;

  DurumVerisi v;
  v.ayarlar = std::move(ayarlar.a);
  // Both waiting counts are taken under this one hold, so the uploads are
  // counted once for `bekleyen` and `bekleyen_dosya` alike.
  v.sayilar.giden_bekleyen = bekleyen_sayisi(b).value_or(0);
  v.sayilar.yukleme_bekleyen = bekleyen_yukleme_sayisi(b).value_or(0);
  v.sayilar.reddedilen = say(b, REDDEDILEN);
  v.sayilar.cakisma = say(b, ACIK_CAKISMA);
  o.veri = std::move(v);
  return o;
}

}  // namespace

std::optional<int64_t> sinir_saat_coz(std::string_view metin) {
  std::string_view rakam = metin;
  bool eksi = false;
  if (!rakam.empty() && (rakam.front() == '+' || rakam.front() == '-')) {
    eksi = rakam.front() == '-';
    rakam.remove_prefix(1);
  }
  if (rakam.empty()) return std::nullopt;
  int64_t deger = 0;
  for (char c : rakam) {
    if (c < '0' || c > '9') return std::nullopt;
    // Accumulated toward the sign, so that the most negative value reads too.
    int64_t basamak = c - '0';
    if (__builtin_mul_overflow(deger, int64_t{10}, &deger)) return std::nullopt;
    if (eksi ? __builtin_sub_overflow(deger, basamak, &deger)
             : __builtin_add_overflow(deger, basamak, &deger))
      return std::nullopt;
  }
  return deger;
}

int64_t sinir_saat_degeri(const std::optional<std::string>& metin) {
  if (!metin) return VARSAYILAN_SINIR_SAAT;
  return sinir_saat_coz(*metin).value_or(VARSAYILAN_SINIR_SAAT);
}

std::optional<Rfc3339Ani> rfc3339_coz(std::string_view s) {
  // YYYY-MM-DD
  auto yil = rakamlar(s, 0, 4);
  auto ay = rakamlar(s, 5, 2);
  auto gun = rakamlar(s, 8, 2);
  if (!yil || !ay || !gun || s.size() < 10 || s[4] != '-' || s[7] != '-') return std::nullopt;
  if (s.size() < 11 || (s[10] != 'T' && s[10] != 't' && s[10] != ' ')) return std::nullopt;
  // hh:mm:ss
  auto saat = rakamlar(s, 11, 2);
  auto dakika = rakamlar(s, 14, 2);
  auto saniye = rakamlar(s, 17, 2);
  if (!saat || !dakika || !saniye || s[13] != ':' || s[16] != ':') return std::nullopt;
  if (*saat > 23 || *dakika > 59 || *saniye > 60) return std::nullopt;

  std::chrono::year_month_day tarih{std::chrono::year{*yil},
                                    std::chrono::month{static_cast<unsigned>(*ay)},
                                    std::chrono::day{static_cast<unsigned>(*gun)}};
  if (!tarih.ok()) return std::nullopt;

  Rfc3339Ani ani;
  std::size_t i = 19;
  if (i < s.size() && s[i] == '.') {
    ++i;
    std::size_t bas = i;
    int32_t ns = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
      if (i - bas < 9)
        ns = ns * 10 + (s[i] - '0');
      else if (s[i] != '0')
        ani.artik = true;
    }
    if (i == bas) return std::nullopt;
    for (std::size_t k = i - bas; k < 9; ++k) ns *= 10;
    ani.nanosaniye = ns;
  }

  int64_t ofset = 0;
  if (i >= s.size()) return std::nullopt;
  if (s[i] == 'Z' || s[i] == 'z') {
    ++i;
  } else if (s[i] == '+' || s[i] == '-') {
    auto os = rakamlar(s, i + 1, 2);
    auto od = rakamlar(s, i + 4, 2);
    if (!os || !od || s[i + 3] != ':' || *os > 23 || *od > 59) return std::nullopt;
    ofset = (s[i] == '-' ? -1 : 1) * (int64_t{*os} * 3600 + int64_t{*od} * 60);
    i += 6;
  } else {
    return std::nullopt;
  }
  if (i != s.size()) return std::nullopt;

  int64_t gunler = std::chrono::sys_days(tarih).time_since_epoch().count();
  ani.saniye = gunler * 86400 + int64_t{*saat} * 3600 + int64_t{*dakika} * 60 + *saniye - ofset;
  return ani;
}

int64_t kalan_dakika(int64_t sinir_saat, const std::optional<std::string>& son_eslesme, Zaman simdi) {
  int64_t sinir = doygun_carp(sinir_saat, 60);
  if (!son_eslesme) return sinir;
  auto ani = rfc3339_coz(*son_eslesme);
  if (!ani) return sinir;

  using namespace std::chrono;
  auto simdi_saniye = floor<seconds>(simdi);
  int64_t simdi_ns = duration_cast<nanoseconds>(simdi - simdi_saniye).count();
  int64_t fark = simdi_saniye.time_since_epoch().count() - ani->saniye;
  // The sign of the part below a second; finer digits than a nanosecond in
  // the stored time make an otherwise equal part negative.
  int64_t alt = simdi_ns - ani->nanosaniye;
  int isaret = alt > 0 ? 1 : (alt < 0 || ani->artik) ? -1 : 0;
  // Whole seconds truncated toward zero.
  if (fark > 0 && isaret < 0) --fark;
  else if (fark < 0 && isaret > 0) ++fark;
  return doygun_cikar(sinir, fark / 60);
}

std::string bilgisayar_adi(const DurumOrtami& ortam) {
  // An empty value counts as unset, as an empty variable cannot exist where
  // COMPUTERNAME comes from.
  if (ortam.computername && !ortam.computername->empty() && gecerli_utf8(*ortam.computername))
    return *ortam.computername;
  if (ortam.host_adi && !ortam.host_adi->empty() && gecerli_utf8(*ortam.host_adi))
    return *ortam.host_adi;
  return VARSAYILAN_BILGISAYAR;
}

DurumOrtami durum_ortami_oku() {
  DurumOrtami ortam;
  if (const char* deger = std::getenv("COMPUTERNAME")) ortam.computername = deger;
  char ad[HOST_NAME_MAX + 1] = {};
  if (gethostname(ad, sizeof ad - 1) == 0) ortam.host_adi = std::string(ad);
  return ortam;
}

DurumBilgisi durum_hesapla(const DurumGirdisi& g) {
  json d = json::object();
  d["etkin"] = g.etkin;
  d["acik"] = g.acik;
  d["cevrimici"] = g.cevrimici;
  d["esitleniyor"] = g.esitleniyor;
  d["son_hata"] = metin_ya_da_null(g.son_hata);
  d["surum"] = SURUM;
  d["bilgisayar"] = bilgisayar_adi(g.ortam);
  if (!g.etkin || !g.veri) return d;

  const DurumAyarlari& a = g.veri->ayarlar;
  const DurumSayilari& s = g.veri->sayilar;
  int64_t sinir = sinir_saat_degeri(a.sinir_saat);
  int64_t kalan = kalan_dakika(sinir, a.son_eslesme, g.simdi);
  d["marina"] = json_ayari(a.marina);
  d["kullanici"] = json_ayari(a.kullanici);
  d["cihaz"] = json_ayari(a.cihaz);
  d["web"] = metin_ya_da_null(a.web);
  d["son_eslesme"] = metin_ya_da_null(a.son_eslesme);
  d["sinir_saat"] = sinir;
  d["kalan_dk"] = kalan;
  d["kayit_kapali"] = kalan < 1;
  d["bekleyen"] = s.giden_bekleyen + s.yukleme_bekleyen;
  d["bekleyen_dosya"] = s.yukleme_bekleyen;
  d["reddedilen"] = s.reddedilen;
  d["cakisma"] = s.cakisma;
  d["ilk_tamam"] = a.ilk_tamam.has_value();
  d["moduller_kapali"] = json_ayari(a.moduller_kapali);
  d["silebilir"] = a.silebilir == "1";
  d["yazilir"] = json_ayari(a.yazilir);
  return d;
}

bool etkin_mi(Uygulama& u) {
  auto tutucu = u.vt.al();
  if (!tutucu || !(**tutucu).has_value()) return false;
  auto deger = ayar_oku(***tutucu, "anahtar");
  return deger && deger->has_value();
}

void durum_bayraklarini_oku(Uygulama& u, DurumGirdisi& g) {
  g.acik = u.acik.load();
  g.cevrimici = u.cevrimici.load();
  g.esitleniyor = u.esitleniyor.load();
  g.son_hata = son_hata_oku(u);
  g.simdi = simdi();
}

DurumGirdisi durum_girdisi(Uygulama& u) {
  DurumGirdisi g;
  DurumOkumasi okunan = durum_oku(u);
  g.etkin = okunan.etkin;
  g.veri = std::move(okunan.veri);
  g.ortam = durum_ortami_oku();
  durum_bayraklarini_oku(u, g);
  return g;
}

DurumBilgisi durum_bilgisi(Uygulama& u) { return durum_hesapla(durum_girdisi(u)); }

}  // namespace dokvara
