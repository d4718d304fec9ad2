#include "lib/cakisma.h"

#include "temel/denetim.h"

namespace dokvara {

namespace {

constexpr std::string_view CAKISMA_EKLE =
    "INSERT INTO cakisma (zaman, tablo, uuid, alan, cihaz_degeri, sunucu_degeri, kazanan, ozet) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)";

}  // namespace

Sonuc<void> cakisma_ekle(vt::Baglanti& b, const Cakisma& c) {
  DOKVARA_DENETLE(b.kilidi_tutuluyor());
  return vt::yurut(b, CAKISMA_EKLE, c.zaman, c.tablo, c.uuid, c.alan, c.cihaz_degeri, c.sunucu_degeri,
                   c.kazanan, c.ozet);
}

}  // namespace dokvara
