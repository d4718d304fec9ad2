/*
 * Stores, reads and closes conflict rows with three fixed SQL statements that take their values as
 * bound parameters. Each routine checks the connection's lock before it touches the database, and
 * database errors go back to the caller.
 */
#include "lib/cakisma.h"

#include <utility>

#include "temel/denetim.h"

namespace dokvara {

namespace {

// ?1 to ?8 follow the argument order in cakisma_ekle. `cozuldu` is not named, so a new row gets
// the column's default.
constexpr std::string_view CAKISMA_EKLE =
    "INSERT INTO cakisma (zaman, tablo, uuid, alan, cihaz_degeri, sunucu_degeri, kazanan, ozet) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)";
// The column order fixes the indexes in cakisma_oku: 0 is `tablo`, 6 is `ozet`.
constexpr std::string_view CAKISMA_OKU =
    "SELECT tablo, uuid, alan, cihaz_degeri, sunucu_degeri, kazanan, ozet FROM cakisma WHERE id = ?1";
constexpr std::string_view CAKISMA_COZULDU = "UPDATE cakisma SET cozuldu = 1 WHERE id = ?1 AND cozuldu = 0";

}  // namespace

Sonuc<void> cakisma_ekle(vt::Baglanti& b, const Cakisma& c) {
  DOKVARA_DENETLE(b.kilidi_tutuluyor());
  return vt::yurut(b, CAKISMA_EKLE, c.zaman, c.tablo, c.uuid, c.alan, c.cihaz_degeri, c.sunucu_degeri,
                   c.kazanan, c.ozet);
}

Sonuc<std::optional<KayitliCakisma>> cakisma_oku(vt::Baglanti& b, int64_t id) {
  DOKVARA_DENETLE(b.kilidi_tutuluyor());
  vt::Deyim d = TRY(b.hazirla(CAKISMA_OKU));
  TRY(d.bagla(1, id));
  if (!TRY(d.adim())) return std::optional<KayitliCakisma>();
  KayitliCakisma c;
  c.tablo = TRY(d.metin(0)).value_or("");
  c.uuid = TRY(d.metin(1)).value_or("");
  c.alan = TRY(d.metin(2)).value_or("");
  c.cihaz_degeri = TRY(d.metin(3));
  c.sunucu_degeri = TRY(d.metin(4));
  c.kazanan = TRY(d.metin(5)).value_or("");
  c.ozet = TRY(d.metin(6));
  return std::optional<KayitliCakisma>(std::move(c));
}

Sonuc<bool> cakisma_cozuldu_yap(vt::Baglanti& b, int64_t id) {
  DOKVARA_DENETLE(b.kilidi_tutuluyor());
  TRY(vt::yurut(b, CAKISMA_COZULDU, id));
  // Zero changed rows covers both an already solved conflict and an unknown id.
  return b.degisen_satir() > 0;
}

}  // namespace dokvara
