#include "program/komutlar.h"

#include "dosya/komutlar.h"
#include "lib/kayit_komutlari.h"
#include "lib/komut.h"
#include "lib/yerel_komutlar.h"
#include "panel_ayar/panel_ayar.h"
#include "program/komut_listesi.h"
#include "senk/cakisma_cozumu.h"
#include "senk/cihaz_kaldirma.h"
#include "senk/etkinlestirme.h"
#include "senk/komutlar.h"
#include "sil/sil.h"
#include "yediemin/yediemin.h"

namespace dokvara {

namespace {

using Tur = ArgumanTuru;
using C = Calisma;

constexpr ArgumanTanimi KAMERA_KAYIT_ARA[] = {{"kanal", Tur::Tamsayi}, {"gun", Tur::Metin}};
// Each key of a cell is read by the camera module with its own default.
constexpr ArgumanTanimi KAMERA_HUCRELER[] = {{"hucreler", Tur::NesneDizisi}};
constexpr ArgumanTanimi KAMERA_GIZLE[] = {{"gizli", Tur::Mantiksal}};
constexpr ArgumanTanimi KAMERA_KAPAT[] = {{"oturum", Tur::Mantiksal}};
constexpr ArgumanTanimi KAMERA_KOMUT[] = {{"id", Tur::Tamsayi}, {"islem", Tur::Metin}};
constexpr ArgumanTanimi KAMERA_KAYIT_ZAMAN[] = {{"idler", Tur::TamsayiDizisi}};

constexpr std::span<const ArgumanTanimi> YOK = {};

constexpr KomutTanimi YAPILMAYANLAR[] = {
    {"kamera_baglan", YOK, C::Gorev, KILITLI, nullptr},  // cameras
    {"kamera_durum", YOK, C::SatirIci, SERBEST, nullptr},
    {"kamera_kanallar", YOK, C::Gorev, SERBEST, nullptr},
    {"kamera_kayit_ara", KAMERA_KAYIT_ARA, C::Gorev, SERBEST, nullptr},
    {"kamera_hucreler", KAMERA_HUCRELER, C::AnaIplik, SERBEST, nullptr},
    {"kamera_gizle", KAMERA_GIZLE, C::AnaIplik, SERBEST, nullptr},
    {"kamera_kapat", KAMERA_KAPAT, C::AnaIplik, SERBEST, nullptr},
    {"kamera_komut", KAMERA_KOMUT, C::AnaIplik, SERBEST, nullptr},
    {"kamera_kayit_zaman", KAMERA_KAYIT_ZAMAN, C::AnaIplik, SERBEST, nullptr},
};

}  // namespace

KomutListesi yapilmayan_komutlar() { return YAPILMAYANLAR; }

Sonuc<KomutTablosu> program_komut_tablosu() {
  KomutTablosu tablo = TRY(KomutTablosu::olustur({
      yerel_komutlar(),
      kayit_komutlari(),
      komut_komutlari(),
      senk::giris_komutlari(),
      senk::kaldirma_komutlari(),
      senk::esitleme_komutlari(),
      sil::sil_komutlari(),
      yediemin::yediemin_komutlari(),
      panel_ayar::panel_ayar_komutlari(),
      senk::cakisma_komutlari(),
      dosya::dosya_komutlari(),
      yapilmayan_komutlar(),
  }));
  TRY(komut_tablosunu_denetle(tablo, beklenen_komutlar()));
  return tablo;
}

}  // namespace dokvara
