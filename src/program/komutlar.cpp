#include "program/komutlar.h"

#include "dosya/komutlar.h"
#include "lib/kayit_komutlari.h"
#include "lib/komut.h"
#include "lib/yerel_komutlar.h"
#include "program/komut_listesi.h"
#include "senk/cihaz_kaldirma.h"
#include "senk/etkinlestirme.h"
#include "senk/komutlar.h"

namespace dokvara {

namespace {

using Tur = ArgumanTuru;
using C = Calisma;

// A file sent whole: its name, its content type and its bytes in Base64.
constexpr AlanTanimi DOSYA_SEKLI[] = {{"ad", Tur::Metin}, {"mime", Tur::Metin}, {"b64", Tur::Metin}};

constexpr ArgumanTanimi CAKISMA_COZ[] = {{"id", Tur::Tamsayi}, {"secim", Tur::Metin}};
constexpr ArgumanTanimi YEDIEMIN_KAYDET[] = {{"alanlar", Tur::Nesne},
                                             {"dosyalar", Tur::NesneDizisi, false, DOSYA_SEKLI}};
constexpr ArgumanTanimi YEDIEMIN_SIL[] = {{"evrak", Tur::Metin}, {"pin", Tur::Metin}};
constexpr ArgumanTanimi KAYIT_SIL[] = {{"tur", Tur::Metin}, {"kayit", Tur::Metin}, {"pin", Tur::Metin}};
constexpr ArgumanTanimi PANEL_AYAR_KAYDET[] = {
    {"bolum", Tur::Metin}, {"veri", Tur::Herhangi}, {"logo", Tur::Nesne, true, DOSYA_SEKLI}};
constexpr ArgumanTanimi KAMERA_KAYIT_ARA[] = {{"kanal", Tur::Tamsayi}, {"gun", Tur::Metin}};
// Each key of a cell is read by the camera module with its own default.
constexpr ArgumanTanimi KAMERA_HUCRELER[] = {{"hucreler", Tur::NesneDizisi}};
constexpr ArgumanTanimi KAMERA_GIZLE[] = {{"gizli", Tur::Mantiksal}};
constexpr ArgumanTanimi KAMERA_KAPAT[] = {{"oturum", Tur::Mantiksal}};
constexpr ArgumanTanimi KAMERA_KOMUT[] = {{"id", Tur::Tamsayi}, {"islem", Tur::Metin}};
constexpr ArgumanTanimi KAMERA_KAYIT_ZAMAN[] = {{"idler", Tur::TamsayiDizisi}};

constexpr std::span<const ArgumanTanimi> YOK = {};

constexpr KomutTanimi YAPILMAYANLAR[] = {
    {"cakisma_coz", CAKISMA_COZ, C::AnaIplik, SERBEST, nullptr},  // conflicts
    {"yediemin_bilgi", YOK, C::Gorev, KILITLI, nullptr},  // custodian depot
    {"yediemin_kaydet", YEDIEMIN_KAYDET, C::Gorev, KILITLI, nullptr},
    {"yediemin_sil", YEDIEMIN_SIL, C::Gorev, KILITLI, nullptr},
    {"kayit_sil", KAYIT_SIL, C::Gorev, KILITLI, nullptr},  // deletion with a PIN
    {"panel_ayar_al", YOK, C::Gorev, KILITLI, nullptr},    // web panel settings
    {"panel_ayar_kaydet", PANEL_AYAR_KAYDET, C::Gorev, KILITLI, nullptr},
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
      dosya::dosya_komutlari(),
      yapilmayan_komutlar(),
  }));
  TRY(komut_tablosunu_denetle(tablo, beklenen_komutlar()));
  return tablo;
}

}  // namespace dokvara
