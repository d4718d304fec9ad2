#include "program/komutlar.h"

#include "kamera/komutlar.h"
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

constexpr ArgumanTanimi METIN_ID[] = {{"id", Tur::Metin}};
constexpr ArgumanTanimi DOSYA_AL[] = {{"tur", Tur::Metin}, {"uuid", Tur::Metin}, {"yol", Tur::Metin, true}};
constexpr ArgumanTanimi DOSYA_KAYDET[] = {
    {"tur", Tur::Metin}, {"uuid", Tur::Metin}, {"yol", Tur::Metin, true}, {"ad", Tur::Metin}};
constexpr ArgumanTanimi DOSYA_YUKLE[] = {{"tur", Tur::Metin},  {"hedef", Tur::Metin}, {"ad", Tur::Metin},
                                         {"mime", Tur::Metin}, {"b64", Tur::Metin},   {"alanlar", Tur::Nesne},
                                         {"ozet", Tur::Metin}};
constexpr std::span<const ArgumanTanimi> YOK = {};

constexpr KomutTanimi YAPILMAYANLAR[] = {
    {"dosya_al", DOSYA_AL, C::Gorev, KILITLI, nullptr},  // files
    {"dosya_kaydet", DOSYA_KAYDET, C::Gorev, KILITLI, nullptr},
    {"dosya_yukle", DOSYA_YUKLE, C::AnaIplik, KILITLI, nullptr},  // upload queue
    {"yuklemeler", YOK, C::AnaIplik, SERBEST, nullptr},
    {"yukleme_kaldir", METIN_ID, C::AnaIplik, SERBEST, nullptr},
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
      kamera::kamera_komutlari(),
      sil::sil_komutlari(),
      yediemin::yediemin_komutlari(),
      panel_ayar::panel_ayar_komutlari(),
      senk::cakisma_komutlari(),
      yapilmayan_komutlar(),
  }));
  TRY(komut_tablosunu_denetle(tablo, beklenen_komutlar()));
  return tablo;
}

}  // namespace dokvara
