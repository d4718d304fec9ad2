#include "lib/yerel_komutlar.h"

#include <utility>
#include <vector>

#include "lib/ayar.h"
#include "lib/durum.h"
#include "lib/giden.h"
#include "lib/gunluk.h"
#include "lib/olay.h"
#include "lib/parola.h"
#include "lib/yedek.h"

namespace dokvara {

using nlohmann::json;

namespace {

json tamam() { return json{{"ok", true}}; }

// One list of the sync information: its statement and the keys its columns
// become.
struct Liste {
  const char* ad;
  const char* sql;
  std::vector<std::string_view> anahtarlar;
};

const std::vector<Liste>& listeler() {
  static const std::vector<Liste> l = {
      {"giden",
       "SELECT id, tablo, tur, uuid, zaman, ozet, durum, hata, gonderim, alanlar FROM giden "
       "WHERE durum IN ('bekliyor','reddedildi') AND goruldu = 0 ORDER BY sira",
       {"id", "tablo", "tur", "uuid", "zaman", "ozet", "durum", "hata", "gonderim", "alanlar"}},
      // `tablo` holds the command's name. The newest 200 commands whatever
      // their state, and every older one still waiting: the pages show the
      // waiting ones beside the records, and one missing from this list would
      // look as if it had never been taken (and be entered a second time).
      {"komutlar",
       "SELECT id, tablo, zaman, ozet, durum, hata, alanlar, sonuc FROM giden WHERE tur = 'komut' "
       "AND (durum = 'bekliyor' OR sira IN "
       "(SELECT sira FROM giden WHERE tur = 'komut' ORDER BY sira DESC LIMIT 200)) "
       "ORDER BY sira DESC",
       {"id", "komut", "zaman", "ozet", "durum", "hata", "alanlar", "sonuc"}},
      {"gunluk", "SELECT id, zaman, tur, metin FROM gunluk ORDER BY id DESC LIMIT 120",
       {"id", "zaman", "tur", "metin"}},
      {"akis", "SELECT id, zaman, tablo, uuid, islem, kaynak, ozet FROM akis ORDER BY id DESC LIMIT 60",
       {"id", "zaman", "tablo", "uuid", "islem", "kaynak", "ozet"}},
      {"cakismalar",
       "SELECT id, zaman, tablo, uuid, alan, cihaz_degeri, sunucu_degeri, kazanan, ozet FROM cakisma "
       "WHERE cozuldu = 0 ORDER BY id DESC",
       {"id", "zaman", "tablo", "uuid", "alan", "cihaz_degeri", "sunucu_degeri", "kazanan", "ozet"}},
  };
  return l;
}

// A stored user name, lower-cased, equals `ad` (already trimmed and lowered).
bool ad_esit(const json& kayitli, const char* alan, const std::string& ad) {
  auto it = kayitli.find(alan);
  return it != kayitli.end() && it->is_string() && unicode_kucuk(it->get_ref<const std::string&>()) == ad;
}

}  // namespace

Sonuc<YerelKimlik> yerel_kimlik_oku(Uygulama& u) {
  VtTutucu t = TRY(vt_al(u));
  vt::Baglanti& b = **t;
  return YerelKimlik{TRY(ayar_oku(b, "sifre_ozeti")), TRY(ayar_json(b, "kullanici"))};
}

bool kullanici_eslesir(const json& kayitli, std::string_view verilen) {
  if (!kayitli.is_object()) return false;
  const std::string ad = unicode_kucuk(unicode_kirp(verilen));
  return ad_esit(kayitli, "giris", ad) || ad_esit(kayitli, "kullanici_adi", ad);
}

Sonuc<void> yerel_giris_yap(platform::Kabuk& kabuk, Uygulama& u, std::string_view kullanici,
                            std::string_view sifre) {
  YerelKimlik kimlik = TRY(yerel_kimlik_oku(u));
  if (!kimlik.sifre_ozeti) return hata(KAYITLI_KULLANICI_YOK);
  const bool ad_uyar = kullanici_eslesir(kimlik.kullanici, kullanici);
  // A damaged hash is told apart before the name's verdict is used.
  auto ozet = sifre_ozeti_coz(*kimlik.sifre_ozeti);
  if (!ozet) return hata(KAYITLI_SIFRE_BOZUK);
  // The hash is spent whatever the name's verdict, so a wrong user name
  // takes as long as a wrong password and the answer tells neither apart.
  const bool sifre_uyar = sifre_dogrula(*ozet, sifre);
  if (!ad_uyar || !sifre_uyar) return hata(GIRIS_HATALI);

  u.acik.store(true);
  u.uyandirma.uyandir();
  durum_yayinla(kabuk, u);
  return {};
}

void kilitle(platform::Kabuk& kabuk, Uygulama& u) {
  u.acik.store(false);
  (void)kameralari_kapat(kabuk, u, false);
  durum_yayinla(kabuk, u);
}

Sonuc<json> senk_bilgisi(Uygulama& u) {
  json bilgi = json::object();
  {
    VtTutucu t = TRY(vt_al(u));
    vt::Baglanti& b = **t;
    for (const Liste& l : listeler()) {
      std::vector<json> satirlar = TRY(satirlari_json(b, l.sql, l.anahtarlar));
      bilgi[l.ad] = json(std::move(satirlar));
    }
  }
  bilgi["yedekler"] = yedekleri_listele(u.veri_klasoru);
  return bilgi;
}

Sonuc<void> kameralari_kapat(platform::Kabuk& kabuk, Uygulama& u, bool oturumu_kapat) {
  if (!u.ust.kamera_kapatici) return {};
  return u.ust.kamera_kapatici(kabuk, oturumu_kapat);
}

CagriSonucu yerel_giris_govdesi(KomutOrtami& o) {
  std::string kullanici = TRY(o.argumanlar.metin("kullanici"));
  std::string sifre = TRY(o.argumanlar.metin("sifre"));
  TRY(yerel_giris_yap(o.kabuk, o.uygulama, kullanici, sifre));
  return tamam();
}

CagriSonucu kilitle_govdesi(KomutOrtami& o) {
  kilitle(o.kabuk, o.uygulama);
  return tamam();
}

CagriSonucu programi_kapat_govdesi(KomutOrtami& o) {
  (void)kameralari_kapat(o.kabuk, o.uygulama, true);
  // No final sync here: the page's close flow decides whether to run one
  // first. The shell ends its loop and then the process with this code.
  o.kabuk.cikis(0);
  return json(nullptr);
}

CagriSonucu senk_bilgi_govdesi(KomutOrtami& o) { return senk_bilgisi(o.uygulama); }

CagriSonucu reddedileni_kapat_govdesi(KomutOrtami& o) {
  std::string id = TRY(o.argumanlar.metin("id"));
  {
    VtTutucu t = TRY(vt_al(o.uygulama));
    TRY(reddedileni_goruldu_yap(**t, id));
  }
  durum_yayinla(o.kabuk, o.uygulama);
  return tamam();
}

CagriSonucu yedek_al_govdesi(KomutOrtami& o) {
  auto yedek = yedek_olustur(o.uygulama, YEDEK_ELLE);
  durum_yayinla(o.kabuk, o.uygulama);
  return yedek;
}

CagriSonucu durum_govdesi(KomutOrtami& o) { return durum_bilgisi(o.uygulama); }

namespace {
using Tur = ArgumanTuru;
constexpr ArgumanTanimi YEREL_GIRIS[] = {{"kullanici", Tur::Metin}, {"sifre", Tur::Metin}};
constexpr ArgumanTanimi METIN_ID[] = {{"id", Tur::Metin}};
constexpr std::span<const ArgumanTanimi> YOK = {};
constexpr KomutTanimi KOMUTLAR[] = {
    {"durum", YOK, Calisma::SatirIci, SERBEST, durum_govdesi},
    // It unlocks; a task, since the password hash (about 0.1 s) would hold
    // the window's thread.
    {"yerel_giris", YEREL_GIRIS, Calisma::Gorev, SERBEST, yerel_giris_govdesi},
    {"kilitle", YOK, Calisma::SatirIci, SERBEST, kilitle_govdesi},
    {"senk_bilgi", YOK, Calisma::SatirIci, SERBEST, senk_bilgi_govdesi},
    {"reddedileni_kapat", METIN_ID, Calisma::SatirIci, SERBEST, reddedileni_kapat_govdesi},
    {"yedek_al", YOK, Calisma::AnaIplik, SERBEST, yedek_al_govdesi},
    {"programi_kapat", YOK, Calisma::SatirIci, SERBEST, programi_kapat_govdesi},
};
}  // namespace

KomutListesi yerel_komutlar() { return KOMUTLAR; }

}  // namespace dokvara
