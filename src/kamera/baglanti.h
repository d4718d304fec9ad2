// The recorder login (kamera_baglan), the camera state as the page reads it
// (kamera_durum) and the recorder's channel list with its offline copy
// (kamera_kanallar). The recorder's address and credentials are never kept
// on this computer: each login fetches them from the marina server
// (GET /api/sync/kamera); the channel list passes on only the descriptive
// fields of that reply.
//
// Thread-safety: kamera_baglan and kamera_kanallar run on task threads and
// may block; one login runs at a time (a second kamera_baglan waits and then
// answers from the state). The camera mutex is never held across the request
// or the login; the database mutex only while settings are read or written.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "kamera/kutuphane.h"
#include "lib/komut_tanimi.h"
#include "temel/sonuc.h"

namespace dokvara::kamera {

inline constexpr const char* GIRIS_KAPALI = "Kayıt cihazına giriş kapalı.";
inline constexpr const char* TANIMSIZ =
    "Kayıt cihazı bilgileri girilmemiş. Web panelinde Kameralar → Kayıt Cihazı sayfasından sabit IP, "
    "kullanıcı ve parolayı girin.";
inline constexpr const char* BULUT =
    "Kayıt cihazı bulut (P2P) modunda. Masaüstünden izleme sabit IP modunda çalışır; web panelinden sabit "
    "IP’ye geçin.";
inline constexpr const char* SABIT_IP_EKSIK = "Web panelinde kayıt cihazının sabit IP bilgileri eksik.";

// The recorder settings of the server's reply.
struct KayitCihaziAyari {
  std::string host;
  int32_t port = 37777;
  std::string kullanici = "admin";
  std::string parola;
};

// The definition checks and the settings with their defaults; the user's
// text when the recorder is not defined, in cloud mode, or lacks host or
// password. A reply that is not an object counts as empty.
[[nodiscard]] Sonuc<KayitCihaziAyari> kayit_cihazi_ayari(const nlohmann::json& yanit);

// The outcome of one login call.
struct OturumSonucu {
  int64_t giris = 0;
  int32_t kanal_sayisi = 0;
  int32_t hata_kodu = 0;
  uint8_t kalan_deneme = 0;
  uint32_t son_hata = 0;  // GetLastError right after the login, always read
};

using GirisKaydi = std::array<uint8_t, KAMERA_GIRIS_BOYU>;

// Fills `kayit` (zeroed first; each text cut to 63 bytes), logs in, reads the
// output record and the last error. `kayit` holds the password only during
// the call: it is wiped before this returns, whatever the outcome.
OturumSonucu kayit_cihazi_oturum_ac(const KameraKutuphanesi& k, const KayitCihaziAyari& ayar, GirisKaydi& kayit);

// A refused login's text (with the remaining attempts for code 1 and the
// codes at the end) and whether it bars further attempts in this run.
std::string giris_hatasi_metni(const OturumSonucu& s);
bool giris_yasaklar(int32_t hata_kodu);

// kamera_baglan: {bagli: true, kanal_sayisi} or the user's text.
[[nodiscard]] Sonuc<nlohmann::json> kamera_baglan(platform::Kabuk& kabuk, Uygulama& u);
// kamera_durum: {bagli, hata, yasak, kanal_sayisi}.
nlohmann::json kamera_durum();
// kamera_kanallar: the eight descriptive keys, or the offline copy.
[[nodiscard]] Sonuc<nlohmann::json> kamera_kanallar(Uygulama& u);

}  // namespace dokvara::kamera
