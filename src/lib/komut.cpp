/*
 * Queues one named operation as an outbox row and answers with that row as it stands afterwards.
 * The row is the only link between the two halves: komut_gonder makes the id, has the row written
 * under it and later reads by it, so whatever ran in between speaks through the row's columns. The
 * dispatcher comes in through komut_govdesi, found in the one-entry table at the end.
 */
#include "lib/komut.h"

#include <algorithm>
#include <utility>

#include <sqlite3.h>

#include "lib/ayar.h"
#include "lib/durum.h"
#include "lib/giden.h"
#include "lib/gunluk.h"
#include "lib/kayit_komutlari.h"
#include "lib/olay.h"
#include "temel/rastgele.h"
#include "lib/saat.h"

namespace dokvara {

using nlohmann::json;

namespace {

// ?1 is bound once and fills both id and uuid, so a command row carries its operation id in both.
constexpr const char* KOMUT_EKLE =
    "INSERT INTO giden (id, tablo, tur, uuid, alanlar, onceki, zaman, ozet, durum) "
    "VALUES (?1, ?2, 'komut', ?1, ?3, NULL, ?4, ?5, 'bekliyor')";
constexpr const char* KOMUT_OKU = "SELECT durum, hata, sonuc FROM giden WHERE id = ?1";

Sonuc<void> kuyruga_al(Uygulama& u, const std::string& id, std::string_view ad, const json& veri,
                       std::string_view ozet) {
  VtTutucu t = TRY(vt_al(u));
  vt::Baglanti& b = **t;
  vt::Deyim d = TRY(b.hazirla(KOMUT_EKLE));
  TRY(d.bagla(1, id));
  TRY(d.bagla(2, ad));
  TRY(d.bagla(3, json_yaz(veri)));
  TRY(d.bagla(4, utc_simdi()));
  TRY(d.bagla(5, ozet));
  TRY(d.calistir());
  akis_ekle(b, "komut:" + std::string(ad), id, ISLEM_EKLE, KAYNAK_BU_CIHAZ, ozet);
  return {};
}

// Takes the database lock afresh, because kuyruga_al gave it up on return. The row may have
// changed or gone by now, so nothing known at queueing time is reused except the id.
Sonuc<KomutSonucu> geri_oku(Uygulama& u, const std::string& id) {
  VtTutucu t = TRY(vt_al(u));
  vt::Deyim d = TRY((**t).hazirla(KOMUT_OKU));
  TRY(d.bagla(1, id));
  // A row that is gone (a wipe ran meanwhile) is answered with SQLite's own
  // text for a statement that ended without a row.
  if (!TRY(d.adim())) return hata(sqlite3_errstr(SQLITE_DONE));
  std::optional<std::string> durum = TRY(d.metin(0));
  std::optional<std::string> hata_metni = TRY(d.metin(1));
  std::optional<std::string> sonuc = TRY(d.metin(2));
  // A sonuc that is NULL or does not parse becomes JSON null, so an unreadable result does not
  // turn a sent command into an error.
  return KomutSonucu{durum.value_or(""), std::move(hata_metni), id, json_metni_coz(sonuc).value_or(json())};
}

}  // namespace

bool komut_adi_gecerli(std::string_view ad) {
  return std::find(KOMUT_ADLARI.begin(), KOMUT_ADLARI.end(), ad) != KOMUT_ADLARI.end();
}

json komut_sonucu_json(const KomutSonucu& s) {
  return json{{"durum", s.durum},
              {"hata", s.hata ? json(*s.hata) : json()},
              {"id", s.id},
              {"sonuc", s.sonuc}};
}


Sonuc<KomutSonucu> komut_gonder(platform::Kabuk& kabuk, Uygulama& u, std::string_view ad, const json& veri,
                                std::string_view ozet, bool bekle) {
  TRY(kilit_denetle(u));
  // Comes before kayit_girisi_acik, so a wrong name gets GECERSIZ_ISLEM even while record entry is
  // closed.
  if (!komut_adi_gecerli(ad)) return hata(GECERSIZ_ISLEM);
  TRY(kayit_girisi_acik(u));
  const std::string id = TRY(uuid_v4());
  TRY(kuyruga_al(u, id, ad, veri, ozet));
  durum_yayinla(kabuk, u);

  if (bekle && u.cevrimici.load() && u.ust.senk_turu) {
    u.ust.senk_turu(kabuk, u);
  } else {
    u.uyandirma.uyandir();
  }
  return geri_oku(u, id);
}

CagriSonucu komut_govdesi(KomutOrtami& o) {
  std::string ad = TRY(o.argumanlar.metin("ad"));
  JsonNesnesi veri = TRY(o.argumanlar.nesne("veri"));
  std::string ozet = TRY(o.argumanlar.metin("ozet"));
  bool bekle = TRY(o.argumanlar.mantiksal("bekle"));
  KomutSonucu s = TRY(komut_gonder(o.kabuk, o.uygulama, ad, json(std::move(veri)), ozet, bekle));
  return komut_sonucu_json(s);
}

namespace {
constexpr ArgumanTanimi KOMUT[] = {{"ad", ArgumanTuru::Metin},
                                   {"veri", ArgumanTuru::Nesne},
                                   {"ozet", ArgumanTuru::Metin},
                                   {"bekle", ArgumanTuru::Mantiksal}};
constexpr KomutTanimi KOMUTLAR[] = {{"komut", KOMUT, Calisma::Gorev, KILITLI, komut_govdesi}};
}  // namespace

KomutListesi komut_komutlari() { return KOMUTLAR; }

}  // namespace dokvara
