#include "lib/giden.h"

#include <utility>

#include <sqlite3.h>

#include "temel/denetim.h"

#include "lib/ayar.h"
#include "lib/gunluk.h"
#include "lib/kayit.h"
#include "temel/rastgele.h"
#include "lib/saat.h"
#include "lib/uygulama.h"

namespace dokvara {

using nlohmann::json;

namespace {

constexpr std::string_view KAYIT_EKLE =
    "INSERT INTO kayit (tablo, uuid, sunucu_id, sunucu, veri, degisti) "
    "VALUES (?1, ?2, NULL, NULL, ?3, ?4)";
constexpr std::string_view SUNUCU_OKU =
    "SELECT sunucu, sunucu_id, veri FROM kayit WHERE tablo = ?1 AND uuid = ?2";
constexpr std::string_view BEKLEYEN_TURLER =
    "SELECT tur, denendi FROM giden WHERE tablo = ?1 AND uuid = ?2 AND durum = 'bekliyor'";
constexpr std::string_view DENENDI_YAZ = "UPDATE giden SET denendi = 1 WHERE id = ?1";
constexpr std::string_view BEKLEYENLERI_SIL =
    "DELETE FROM giden WHERE tablo = ?1 AND uuid = ?2 AND durum = 'bekliyor'";
constexpr std::string_view KAYIT_SIL = "DELETE FROM kayit WHERE tablo = ?1 AND uuid = ?2";
constexpr std::string_view GIDEN_EKLE =
    "INSERT INTO giden (id, tablo, tur, uuid, alanlar, onceki, zaman, ozet, durum) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, 'bekliyor')";
constexpr std::string_view GONDERILECEKLER =
    "SELECT id, tablo, tur, uuid, alanlar, onceki, zaman FROM giden WHERE durum = 'bekliyor' "
    "ORDER BY sira LIMIT 100";
constexpr std::string_view KAYIT_GONDERILDI =
    "UPDATE giden SET durum = 'gonderildi', gonderim = ?2 WHERE id = ?1";
constexpr std::string_view KOMUT_GONDERILDI =
    "UPDATE giden SET durum = 'gonderildi', gonderim = ?2, sonuc = ?3 WHERE id = ?1";
constexpr std::string_view KAYIT_REDDEDILDI =
    "UPDATE giden SET durum = 'reddedildi', hata = ?2, gonderim = ?3 WHERE id = ?1";
constexpr std::string_view KOMUT_REDDEDILDI =
    "UPDATE giden SET durum = 'reddedildi', hata = ?2, gonderim = ?3, sonuc = ?4 WHERE id = ?1";
constexpr std::string_view WEBDE_SILINENI_REDDET =
    "UPDATE giden SET durum = 'reddedildi', hata = 'Kayıt bu arada web panelinde silinmiş.' "
    "WHERE tablo = ?1 AND uuid = ?2 AND durum = 'bekliyor' AND tur != 'sil'";
constexpr std::string_view WEBDE_SILINENIN_SILMESI =
    "DELETE FROM giden WHERE tablo = ?1 AND uuid = ?2 AND durum = 'bekliyor' AND tur = 'sil'";
constexpr std::string_view BEKLEYEN_SAYISI = "SELECT count(*) FROM giden WHERE durum = 'bekliyor'";
constexpr std::string_view YUKLEME_BEKLEYEN = "SELECT count(*) FROM yukleme WHERE durum = 'bekliyor'";
constexpr std::string_view ISLEM_OKU = "SELECT tablo, tur, uuid, ozet FROM giden WHERE id = ?1";
constexpr std::string_view GORULDU =
    "UPDATE giden SET goruldu = 1 WHERE id = ?1 AND durum = 'reddedildi'";
constexpr std::string_view BUDA =
    "DELETE FROM giden WHERE durum = 'gonderildi' AND sira <= (SELECT max(sira) - 1000 FROM giden)";

// ---- record save ------------------------------------------------------------

struct SunucuSatiri {
  std::optional<std::string> sunucu;
  bool sunucu_id_var = false;
  std::optional<int64_t> sunucu_id;
  // A damaged view only loses what the recompute would carry over from it.
  std::optional<std::string> veri;  // the view
};

Sonuc<std::optional<SunucuSatiri>> sunucu_oku(vt::Baglanti& b, std::string_view tablo,
                                              std::string_view uuid) {
  vt::Deyim d = TRY(b.hazirla(SUNUCU_OKU));
  TRY(d.bagla(1, tablo));
  TRY(d.bagla(2, uuid));
  if (!TRY(d.adim())) return std::optional<SunucuSatiri>();
  SunucuSatiri satir;
  satir.sunucu = TRY(d.metin(0));
  // A server id that is not an integer counts as one for the deletion rule,
  // as any non-NULL value does, and is shown as none, as `tablolar` does.
  satir.sunucu_id_var = TRY(d.sutun_turu(1)) != SQLITE_NULL;
  if (TRY(d.sutun_turu(1)) == SQLITE_INTEGER) satir.sunucu_id = TRY(d.tamsayi(1));
  if (TRY(d.sutun_turu(2)) == SQLITE_TEXT) satir.veri = TRY(d.metin(2));
  return std::optional<SunucuSatiri>(std::move(satir));
}

// True while the record never reached the server: its creation still waits in
// the outbox and no operation of it was ever put on the wire (`denendi`, in
// this run or an earlier one). (The caller has seen that the record has
// neither a server copy nor a server id.)
Sonuc<bool> hic_gonderilmedi(vt::Baglanti& b, std::string_view tablo, std::string_view uuid) {
  vt::Deyim d = TRY(b.hazirla(BEKLEYEN_TURLER));
  TRY(d.bagla(1, tablo));
  TRY(d.bagla(2, uuid));
  bool ekle_bekliyor = false;
  while (TRY(d.adim())) {
    if (TRY(d.tamsayi(1)).value_or(1) != 0) return false;
    ekle_bekliyor = ekle_bekliyor || TRY(d.metin(0)) == std::optional<std::string>(ISLEM_EKLE);
  }
  return ekle_bekliyor;
}

// `onceki` of a guncelle: each given field's value as the user saw it when
// making the edit, that is in the record's view (the server copy with the
// edits still waiting laid over it), null where the view lacks it. Taken
// from the server copy alone, a second edit of a field before the first was
// sent would carry the server's older value, and the server would report a
// conflict that never happened. A view that does not read as an object falls
// back to the server copy; nothing when the record has no server copy (the
// server has nothing to compare with) or the copy is not an object.
// `kopya` is the server copy read as an object (nothing: none, or not an
// object).
std::optional<std::string> onceki_degerler(const std::optional<json>& kopya, const SunucuSatiri& kayit,
                                           const json& alanlar) {
  if (!kopya) return std::nullopt;
  std::optional<json> gorunum;
  if (kayit.veri) gorunum = json_oku(*kayit.veri);
  const json& kaynak = gorunum && gorunum->is_object() ? *gorunum : *kopya;
  json onceki = json::object();
  for (const auto& [alan, deger] : alanlar.items()) {
    (void)deger;
    auto it = kaynak.find(alan);
    onceki[alan] = it != kaynak.end() ? *it : json();
  }
  if (onceki.empty()) return std::nullopt;
  return json_yaz(onceki);
}

}  // namespace

Sonuc<std::string> kayit_islemi_yaz(Uygulama& u, std::string_view tablo, std::string_view tur,
                                    const std::optional<std::string>& uuid,
                                    const json& alanlar_girdisi, std::string_view ozet,
                                    KayitIslemiSonu* sonu) {
  const bool ekle = tur == ISLEM_EKLE;
  const bool sil = tur == ISLEM_SIL;
  if (!ekle && !sil && tur != ISLEM_GUNCELLE) return hata("Geçersiz işlem.");

  VtTutucu tutucu = TRY(vt_al(u));
  vt::Baglanti& b = **tutucu;
  vt::Islem islem = TRY(vt::Islem::baslat(b));
  if (sonu) *sonu = KayitIslemiSonu{};
  // A failing count only leaves the caller to read the status itself.
  auto bekleyenleri_say = [&] {
    if (!sonu) return;
    auto n = bekleyen_sayisi(b);
    sonu->bekleyen = n ? std::optional<int64_t>(*n) : std::nullopt;
  };

  const json alanlar = alanlar_girdisi.is_object() ? alanlar_girdisi : json::object();
  GidenIslem satir;
  satir.tablo = std::string(tablo);
  satir.tur = std::string(tur);
  satir.alanlar = json_yaz(alanlar);
  satir.zaman = utc_simdi();
  satir.ozet = std::string(ozet);

  std::optional<KayitSatiri> okunan;  // the record's row, for guncelle and sil
  std::optional<int64_t> sunucu_id;   // and its server id
  bool sunucu_kopyasi = false;        // whether it has a server copy
  std::optional<std::string> yazilan;  // the view this save wrote
  if (ekle) {
    satir.uuid = TRY(uuid_v4());
    json gorunum = json::object();
    gorunum["uuid"] = satir.uuid;
    gorunum["created_at"] = yerel_simdi();
    alanlari_birlestir(b, gorunum, alanlar);
    yazilan = json_yaz(gorunum);
    vt::Deyim d = TRY(b.hazirla(KAYIT_EKLE));
    TRY(d.bagla(1, tablo));
    TRY(d.bagla(2, satir.uuid));
    TRY(d.bagla(3, *yazilan));
    TRY(d.bagla(4, yerel_simdi()));
    TRY(d.calistir());
  } else {
    if (!uuid) return hata(KAYIT_BELIRTILMEDI);
    satir.uuid = *uuid;
    std::optional<SunucuSatiri> kayit = TRY(sunucu_oku(b, tablo, satir.uuid));
    if (!kayit) return hata(KAYIT_BULUNAMADI);
    if (sil && !kayit->sunucu && !kayit->sunucu_id_var &&
        TRY(hic_gonderilmedi(b, tablo, satir.uuid))) {
      // The server never saw the record: forget it here, queue nothing.
      TRY(vt::yurut(b, BEKLEYENLERI_SIL, tablo, satir.uuid));
      TRY(vt::yurut(b, KAYIT_SIL, tablo, satir.uuid));
      akis_ekle(b, tablo, satir.uuid, ISLEM_SIL, KAYNAK_BU_CIHAZ, ozet);
      bekleyenleri_say();
      TRY(islem.onayla());
      return satir.uuid;
    }
    // The server copy is read into a tree once, for `onceki` and for the
    // recompute.
    std::optional<json> kopya;
    if (kayit->sunucu)
      if (auto k = json_oku(*kayit->sunucu); k && k->is_object()) kopya = std::move(*k);
    if (!sil) satir.onceki = onceki_degerler(kopya, *kayit, alanlar);
    sunucu_id = kayit->sunucu_id;
    sunucu_kopyasi = kayit->sunucu.has_value();
    okunan = KayitSatiri{std::move(kayit->sunucu), std::move(kayit->veri), std::move(kopya)};
  }

  satir.id = TRY(uuid_v4());
  TRY(giden_ekle(b, satir));
  // The row was read above in this transaction; the recompute starts from it.
  if (!ekle) TRY(kayit_yenile(b, tablo, satir.uuid, std::move(*okunan), sonu ? &yazilan : nullptr));
  akis_ekle(b, tablo, satir.uuid, tur, KAYNAK_BU_CIHAZ, ozet);
  bekleyenleri_say();
  TRY(islem.onayla());
  // The record's row as `tablolar` now answers it: the operation just queued
  // waits, so `_bekleyen` is true.
  if (sonu && yazilan) {
    std::string gorunum;
    if (gorunum_satiri_yaz(gorunum, satir.uuid, sunucu_id, !sunucu_kopyasi, true, *yazilan))
      sonu->gorunum = std::move(gorunum);
  }
  return satir.uuid;
}

Sonuc<void> giden_ekle(vt::Baglanti& b, const GidenIslem& islem) {
  DOKVARA_DENETLE(b.kilidi_tutuluyor());
  return vt::yurut(b, GIDEN_EKLE, islem.id, islem.tablo, islem.tur, islem.uuid, islem.alanlar, islem.onceki,
                   islem.zaman, islem.ozet);
}

Sonuc<std::vector<GidenIslem>> gonderilecekler(vt::Baglanti& b) {
  DOKVARA_DENETLE(b.kilidi_tutuluyor());
  vt::Deyim d = TRY(b.hazirla(GONDERILECEKLER));
  // Nothing for a row whose NOT NULL columns read as NULL or fail to read.
  auto satir_oku = [&d]() -> Sonuc<std::optional<GidenIslem>> {
    std::optional<std::string> metinler[5];
    const int sutunlar[5] = {0, 1, 2, 3, 6};
    for (int i = 0; i < 5; ++i) {
      metinler[i] = TRY(d.metin(sutunlar[i]));
      if (!metinler[i]) return std::optional<GidenIslem>();
    }
    GidenIslem g;
    g.id = std::move(*metinler[0]);
    g.tablo = std::move(*metinler[1]);
    g.tur = std::move(*metinler[2]);
    g.uuid = std::move(*metinler[3]);
    g.zaman = std::move(*metinler[4]);
    g.alanlar = TRY(d.metin(4));
    g.onceki = TRY(d.metin(5));
    g.durum = GIDEN_BEKLIYOR;
    return std::optional<GidenIslem>(std::move(g));
  };
  std::vector<GidenIslem> liste;
  while (TRY(d.adim())) {
    auto g = satir_oku();
    if (g && *g) liste.push_back(std::move(**g));
  }
  return liste;
}

Sonuc<void> gonderildi_yaz(vt::Baglanti& b, std::string_view id, std::string_view gonderim,
                           const std::optional<std::string>& sonuc) {
  DOKVARA_DENETLE(b.kilidi_tutuluyor());
  vt::Deyim d = TRY(b.hazirla(sonuc ? KOMUT_GONDERILDI : KAYIT_GONDERILDI));
  TRY(d.bagla(1, id));
  TRY(d.bagla(2, gonderim));
  if (sonuc) TRY(d.bagla(3, *sonuc));
  return d.calistir();
}

Sonuc<void> reddedildi_yaz(vt::Baglanti& b, std::string_view id, std::string_view hata_metni,
                           std::string_view gonderim, const std::optional<std::string>& sonuc) {
  DOKVARA_DENETLE(b.kilidi_tutuluyor());
  vt::Deyim d = TRY(b.hazirla(sonuc ? KOMUT_REDDEDILDI : KAYIT_REDDEDILDI));
  TRY(d.bagla(1, id));
  TRY(d.bagla(2, hata_metni));
  TRY(d.bagla(3, gonderim));
  if (sonuc) TRY(d.bagla(4, *sonuc));
  return d.calistir();
}

Sonuc<int64_t> webde_silineni_kapat(vt::Baglanti& b, std::string_view tablo, std::string_view uuid) {
  DOKVARA_DENETLE(b.kilidi_tutuluyor());
  TRY(vt::yurut(b, WEBDE_SILINENI_REDDET, tablo, uuid));
  const int64_t reddedilen = b.degisen_satir();
  TRY(vt::yurut(b, WEBDE_SILINENIN_SILMESI, tablo, uuid));
  return reddedilen;
}

Sonuc<int64_t> bekleyen_sayisi(vt::Baglanti& b) {
  DOKVARA_DENETLE(b.kilidi_tutuluyor());
  return b.tek_tamsayi(BEKLEYEN_SAYISI);
}

Sonuc<int64_t> bekleyen_yukleme_sayisi(vt::Baglanti& b) {
  DOKVARA_DENETLE(b.kilidi_tutuluyor());
  return b.tek_tamsayi(YUKLEME_BEKLEYEN);
}

Sonuc<std::optional<GidenIslem>> giden_islemi_oku(vt::Baglanti& b, std::string_view id) {
  DOKVARA_DENETLE(b.kilidi_tutuluyor());
  vt::Deyim d = TRY(b.hazirla(ISLEM_OKU));
  TRY(d.bagla(1, id));
  if (!TRY(d.adim())) return std::optional<GidenIslem>();
  GidenIslem g;
  g.id = std::string(id);
  g.tablo = TRY(d.metin(0)).value_or("");
  g.tur = TRY(d.metin(1)).value_or("");
  g.uuid = TRY(d.metin(2)).value_or("");
  g.ozet = TRY(d.metin(3));
  return std::optional<GidenIslem>(std::move(g));
}

Sonuc<void> reddedileni_goruldu_yap(vt::Baglanti& b, std::string_view id) {
  DOKVARA_DENETLE(b.kilidi_tutuluyor());
  vt::Deyim d = TRY(b.hazirla(GORULDU));
  TRY(d.bagla(1, id));
  return d.calistir();
}

Sonuc<void> gonderilenleri_buda(vt::Baglanti& b) {
  DOKVARA_DENETLE(b.kilidi_tutuluyor());
  vt::Deyim d = TRY(b.hazirla(BUDA));
  return d.calistir();
}

Sonuc<void> gonderime_cikti_yaz(vt::Baglanti& b, std::span<const GidenIslem> islemler) {
  DOKVARA_DENETLE(b.kilidi_tutuluyor());
  vt::Islem islem = TRY(vt::Islem::baslat(b));
  vt::Deyim d = TRY(b.hazirla(DENENDI_YAZ));
  for (const GidenIslem& g : islemler) {
    d.sifirla();
    TRY(d.bagla(1, g.id));
    TRY(d.calistir());
  }
  return islem.onayla();
}

Sonuc<bool> sunucuda_hic_gorulmedi(vt::Baglanti& b, std::string_view tablo, std::string_view uuid) {
  DOKVARA_DENETLE(b.kilidi_tutuluyor());
  std::optional<SunucuSatiri> kayit = TRY(sunucu_oku(b, tablo, uuid));
  return !kayit || (!kayit->sunucu && !kayit->sunucu_id_var);
}

}  // namespace dokvara
