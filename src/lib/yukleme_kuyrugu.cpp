/*
 * Keeps the queue of files waiting to be uploaded, documents and boat photos, in the `yukleme`
 * table, with the file's bytes in the row itself. A row enters as 'bekliyor', is read in `sira`
 * order, and then is either deleted or marked 'reddedildi' with an error text. A document also has
 * a local `kayit` row that stands for it until the server knows it, so queueing and removing one
 * touch both tables in one transaction. The functions work on the connection they are given and
 * take no lock, which leaves that to the caller.
 */
#include "lib/yukleme_kuyrugu.h"

#include "lib/ayar.h"
#include "lib/gunluk.h"

namespace dokvara {

using nlohmann::json;

namespace {

constexpr std::string_view SUNUCU_ID = "SELECT sunucu_id FROM kayit WHERE tablo = ?1 AND uuid = ?2";
// `sunucu` starts as NULL, and that is the mark by which YEREL_EVRAK_SIL later recognises a record
// that exists only here.
constexpr std::string_view KAYIT_EKLE =
    "INSERT INTO kayit (tablo, uuid, sunucu_id, sunucu, veri, degisti) "
    "VALUES ('member_documents', ?1, NULL, NULL, ?2, ?3)";
constexpr std::string_view YUKLEME_EKLE =
    "INSERT INTO yukleme (id, tur, hedef, alanlar, ad, mime, veri, boyut, zaman, ozet, durum) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, 'bekliyor')";
constexpr std::string_view TEKNE_VERISI = "SELECT veri FROM kayit WHERE tablo = 'boats' AND uuid = ?1";
constexpr std::string_view BEKLEYEN_FOTO =
    "SELECT count(*) FROM yukleme WHERE tur = 'tekne_foto' AND hedef = ?1 AND durum = 'bekliyor'";
// The column order is the one kayit_oku reads by index, here and in BEKLEYENLER, so all three
// change together. `veri` is left out so that a listing does not load the files; `boyut` gives
// their size.
constexpr std::string_view LISTE =
    "SELECT id, tur, hedef, alanlar, ad, mime, boyut, zaman, ozet, durum, hata FROM yukleme ORDER BY sira";
constexpr std::string_view BEKLEYENLER =
    "SELECT id, tur, hedef, alanlar, ad, mime, boyut, zaman, ozet, durum, hata FROM yukleme "
    "WHERE durum = 'bekliyor' ORDER BY sira LIMIT ?1";
constexpr std::string_view TUR_HEDEF = "SELECT tur, hedef FROM yukleme WHERE id = ?1";
constexpr std::string_view SIL = "DELETE FROM yukleme WHERE id = ?1";
// The `sunucu IS NULL` condition spares a record that already holds server data, even if its
// upload is removed.
constexpr std::string_view YEREL_EVRAK_SIL =
    "DELETE FROM kayit WHERE tablo = 'member_documents' AND uuid = ?1 AND sunucu IS NULL";
constexpr std::string_view DOSYA = "SELECT mime, veri FROM yukleme WHERE id = ?1";
// With several uploads for one document the latest queued wins. The state is not checked, so a
// refused upload's file is still found.
constexpr std::string_view EVRAK_DOSYASI =
    "SELECT mime, veri FROM yukleme WHERE tur = 'evrak' AND hedef = ?1 ORDER BY sira DESC LIMIT 1";
constexpr std::string_view VERI = "SELECT veri FROM yukleme WHERE id = ?1";
constexpr std::string_view REDDET = "UPDATE yukleme SET durum = 'reddedildi', hata = ?2 WHERE id = ?1";

// `boyut` is taken from the bytes being stored, so the size in a listing agrees with the blob.
Sonuc<void> satir_ekle(vt::Baglanti& b, const YeniYukleme& y, std::span<const uint8_t> veri,
                       const std::string& zaman) {
  return vt::yurut(b, YUKLEME_EKLE, y.id, y.tur, y.hedef, y.alanlar, y.ad, y.mime, veri,
                   static_cast<int64_t>(veri.size()), zaman, y.ozet);
}

Sonuc<YuklemeKaydi> kayit_oku(const vt::Deyim& d) {
  YuklemeKaydi k;
  // A NULL in a required column makes the row unreadable; `alanlar`, `ozet` and `hata` may be NULL
  // and are read directly.
  auto gerekli = [&](int i) -> Sonuc<std::string> {
    auto m = TRY(d.metin(i));
    if (!m) return hata("yukleme satırı okunamadı");
    return *m;
  };
  k.id = TRY(gerekli(0));
  k.tur = TRY(gerekli(1));
  k.hedef = TRY(gerekli(2));
  k.alanlar = TRY(d.metin(3));
  k.ad = TRY(gerekli(4));
  k.mime = TRY(gerekli(5));
  k.boyut = TRY(d.tamsayi(6)).value_or(0);
  k.zaman = TRY(gerekli(7));
  k.ozet = TRY(d.metin(8));
  k.durum = TRY(gerekli(9));
  k.hata = TRY(d.metin(10));
  return k;
}

// A row that cannot be read is left out and the rest still listed, while a failing step ends the
// whole call with its error.
Sonuc<std::vector<YuklemeKaydi>> kayitlari_oku(vt::Deyim& d) {
  std::vector<YuklemeKaydi> liste;
  while (TRY(d.adim()))
    if (auto k = kayit_oku(d)) liste.push_back(std::move(*k));
  return liste;
}

// An empty optional means that no row matched. A row with NULL columns still counts as found and
// gives an empty type or empty bytes.
Sonuc<std::optional<OnbellekDosyasi>> dosya_oku(vt::Baglanti& b, std::string_view sql, std::string_view deger) {
  vt::Deyim d = TRY(b.hazirla(sql));
  TRY(d.bagla(1, deger));
  if (!TRY(d.adim())) return std::optional<OnbellekDosyasi>();
  OnbellekDosyasi dosya;
  dosya.mime = TRY(d.metin(0)).value_or("");
  dosya.veri = TRY(d.blob(1)).value_or(std::vector<uint8_t>());
  return std::optional<OnbellekDosyasi>(std::move(dosya));
}

}  // namespace

// Tells two cases apart: an empty optional when there is no such record, and a filled one holding
// the column as read, NULL included, when the record is there.
Sonuc<std::optional<SunucuKimligi>> sunucu_id_bul(vt::Baglanti& b, std::string_view tablo, std::string_view uuid) {
  vt::Deyim d = TRY(b.hazirla(SUNUCU_ID));
  TRY(d.bagla(1, tablo));
  TRY(d.bagla(2, uuid));
  if (!TRY(d.adim())) return std::optional<SunucuKimligi>();
  return std::optional<SunucuKimligi>(SunucuKimligi{TRY(d.tamsayi(0))});
}

// `y.hedef` is both the uuid of the new local record and the target of the upload, which is how
// yukleme_kaldir finds the record again. Both rows carry the same time.
Sonuc<void> evrak_kuyruga_al(vt::Baglanti& b, const YeniYukleme& y, std::span<const uint8_t> veri,
                             const json& kayit_veri) {
  const std::string zaman = yerel_simdi();
  vt::Islem islem = TRY(vt::Islem::baslat(b));
  TRY(vt::yurut(b, KAYIT_EKLE, y.hedef, json_yaz(kayit_veri), zaman));
  TRY(satir_ekle(b, y, veri, zaman));
  akis_ekle(b, "member_documents", y.hedef, "ekle", KAYNAK_BU_CIHAZ, y.ozet);
  return islem.onayla();
}

// Creates no `kayit` row, so the single insert needs no transaction; the feed entry follows only
// once it has succeeded.
Sonuc<void> tekne_fotografi_kuyruga_al(vt::Baglanti& b, const YeniYukleme& y, std::span<const uint8_t> veri) {
  TRY(satir_ekle(b, y, veri, yerel_simdi()));
  akis_ekle(b, "boats", y.hedef, "foto", KAYNAK_BU_CIHAZ, y.ozet);
  return {};
}

// Photos in the boat's stored record plus those still waiting: 3 in `photos` and 2 queued give 5.
// An unknown boat gives an empty optional, not 0.
Sonuc<std::optional<int64_t>> tekne_foto_sayisi(vt::Baglanti& b, std::string_view tekne) {
  int64_t sayi = 0;
  {
    vt::Deyim d = TRY(b.hazirla(TEKNE_VERISI));
    TRY(d.bagla(1, tekne));
    if (!TRY(d.adim())) return std::optional<int64_t>();
    auto veri = json_metni_coz(TRY(d.metin(0)));
    // A record that does not parse, or has no `photos` array, counts as no photos.
    if (veri && veri->is_object()) {
      auto fotolar = veri->find("photos");
      if (fotolar != veri->end() && fotolar->is_array()) sayi = static_cast<int64_t>(fotolar->size());
    }
  }
  // The lambda keeps a failing TRY to itself, so an error in this count adds 0 below and does not
  // fail the whole call.
  auto bekleyen = [&]() -> Sonuc<int64_t> {
    vt::Deyim d = TRY(b.hazirla(BEKLEYEN_FOTO));
    TRY(d.bagla(1, tekne));
    if (!TRY(d.adim())) return 0;
    return TRY(d.tamsayi(0)).value_or(0);
  }();
  return std::optional<int64_t>(sayi + bekleyen.value_or(0));
}

Sonuc<std::vector<YuklemeKaydi>> yuklemeleri_listele(vt::Baglanti& b) {
  vt::Deyim d = TRY(b.hazirla(LISTE));
  return kayitlari_oku(d);
}

Sonuc<std::vector<YuklemeKaydi>> bekleyen_yuklemeler(vt::Baglanti& b, int adet) {
  vt::Deyim d = TRY(b.hazirla(BEKLEYENLER));
  TRY(d.bagla(1, adet));
  return kayitlari_oku(d);
}

// Returns the table that the removed upload belonged to, or an empty optional when the id is not
// queued, in which case nothing is written.
Sonuc<std::optional<std::string>> yukleme_kaldir(vt::Baglanti& b, std::string_view id) {
  std::string tur, hedef;
  {
    // The kind and target must be read before the delete, which takes them away with the row.
    vt::Deyim d = TRY(b.hazirla(TUR_HEDEF));
    TRY(d.bagla(1, id));
    if (!TRY(d.adim())) return std::optional<std::string>();
    tur = TRY(d.metin(0)).value_or("");
    hedef = TRY(d.metin(1)).value_or("");
  }
  // One transaction, so that a queued document never leaves its local record
  // behind without the upload it stands for.
  vt::Islem islem = TRY(vt::Islem::baslat(b));
  TRY(vt::yurut(b, SIL, id));
  if (tur == YUKLEME_EVRAK) TRY(vt::yurut(b, YEREL_EVRAK_SIL, hedef));
  TRY(islem.onayla());
  return std::optional<std::string>(tur == YUKLEME_EVRAK ? "member_documents" : "boats");
}

Sonuc<std::optional<OnbellekDosyasi>> yukleme_dosyasi(vt::Baglanti& b, std::string_view id) {
  return dosya_oku(b, DOSYA, id);
}

Sonuc<std::optional<OnbellekDosyasi>> evrak_yuklemesi_dosyasi(vt::Baglanti& b, std::string_view hedef) {
  return dosya_oku(b, EVRAK_DOSYASI, hedef);
}

Sonuc<std::optional<std::vector<uint8_t>>> yukleme_verisi(vt::Baglanti& b, std::string_view id) {
  vt::Deyim d = TRY(b.hazirla(VERI));
  TRY(d.bagla(1, id));
  if (!TRY(d.adim())) return std::optional<std::vector<uint8_t>>();
  return std::optional<std::vector<uint8_t>>(TRY(d.blob(0)).value_or(std::vector<uint8_t>()));
}

// Removes the queue row only; a document's local record stays until yerel_evrak_kaydini_sil or
// yukleme_kaldir deletes it.
Sonuc<void> yukleme_sil(vt::Baglanti& b, std::string_view id) { return vt::yurut(b, SIL, id); }

// The row and its bytes are kept, so the upload still shows in yuklemeleri_listele with its error
// but is no longer picked by bekleyen_yuklemeler.
Sonuc<void> yukleme_reddet(vt::Baglanti& b, std::string_view id, std::string_view hata) {
  return vt::yurut(b, REDDET, id, hata);
}

void yerel_evrak_kaydini_sil(vt::Baglanti& b, std::string_view hedef) { (void)vt::yurut(b, YEREL_EVRAK_SIL, hedef); }

}  // namespace dokvara
