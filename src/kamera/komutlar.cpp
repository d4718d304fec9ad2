/*
 * Describes the camera commands in one constant table that kamera_komutlari hands to its caller. A
 * row joins a name to its arguments, its way of running, its access setting and the body that
 * answers it. The bodies come from the camera modules, some of them through small adapters here.
 */
#include "kamera/komutlar.h"

#include "kamera/baglanti.h"
#include "kamera/hucreler.h"
#include "kamera/oynatma.h"

namespace dokvara::kamera {

namespace {

using Tur = ArgumanTuru;
using C = Calisma;

// The table takes one signature of body, so these adapters pass on only the parts of the
// environment that each function needs.
CagriSonucu baglan_govdesi(KomutOrtami& o) { return kamera_baglan(o.kabuk, o.uygulama); }
CagriSonucu durum_govdesi(KomutOrtami&) { return kamera_durum(); }
CagriSonucu kanallar_govdesi(KomutOrtami& o) { return kamera_kanallar(o.uygulama); }

constexpr std::span<const ArgumanTanimi> YOK = {};
constexpr ArgumanTanimi KAYIT_ARA[] = {{"kanal", Tur::Tamsayi}, {"gun", Tur::Metin}};
// Each key of a cell is read here with its own default.
constexpr ArgumanTanimi HUCRELER[] = {{"hucreler", Tur::NesneDizisi}};
constexpr ArgumanTanimi GIZLE[] = {{"gizli", Tur::Mantiksal}};
constexpr ArgumanTanimi KAPAT[] = {{"oturum", Tur::Mantiksal}};
constexpr ArgumanTanimi KOMUT[] = {{"id", Tur::Tamsayi}, {"islem", Tur::Metin}};
constexpr ArgumanTanimi KAYIT_ZAMAN[] = {{"idler", Tur::TamsayiDizisi}};

// Placing, hiding and closing cells work on windows and carry AnaIplik.
constexpr KomutTanimi KOMUTLAR[] = {
    {"kamera_baglan", YOK, C::Gorev, KILITLI, baglan_govdesi},
    {"kamera_durum", YOK, C::SatirIci, SERBEST, durum_govdesi},
    {"kamera_kanallar", YOK, C::Gorev, SERBEST, kanallar_govdesi},
    {"kamera_kayit_ara", KAYIT_ARA, C::Gorev, SERBEST, kamera_kayit_ara_govdesi},
    {"kamera_hucreler", HUCRELER, C::AnaIplik, SERBEST, kamera_hucreler_govdesi},
    {"kamera_gizle", GIZLE, C::AnaIplik, SERBEST, kamera_gizle_govdesi},
    {"kamera_kapat", KAPAT, C::AnaIplik, SERBEST, kamera_kapat_govdesi},
    {"kamera_komut", KOMUT, C::AnaIplik, SERBEST, kamera_komut_govdesi},
    {"kamera_kayit_zaman", KAYIT_ZAMAN, C::AnaIplik, SERBEST, kamera_kayit_zaman_govdesi},
};

}  // namespace

KomutListesi kamera_komutlari() { return KOMUTLAR; }

}  // namespace dokvara::kamera
