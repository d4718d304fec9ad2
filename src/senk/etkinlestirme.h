// Marina discovery and enrolment: the maker's central service turns a
// four-digit marina code into the marina server's address and names
// (`kesif`); the marina server checks the web-panel login and issues a device
// token; this computer then empties its local copy and keeps the token, the
// address, the identities of the marina, the user and the device, and an
// Argon2id hash of the password for later offline unlocks (`etkinlestir`).
//
//   not enrolled ──etkinlestir accepted──> enrolled, unlocked, online,
//                                          first download pending
//   any failure ──> as it was
//
// The local part of an enrolment (emptying every table but the journal,
// writing the twelve settings and the journal line) is one transaction: a
// failure on the way leaves the computer exactly as it was, never with a
// token but without the address or the hash it needs to download. The
// device UUID is read before and written back, so it survives every
// enrolment.
//
// Neither request carries a token; both send form bodies and ask for JSON.
//
// Thread-safety: both run on task threads. Uygulama::vt is held only for
// the read of the device UUID and for the local transaction, never across a
// request; the flags are set after it is released.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "lib/komut_tanimi.h"
#include "lib/http_istemci.h"
#include "temel/sonuc.h"
#include "lib/uygulama.h"
#include "platform/kabuk.h"

namespace dokvara::senk {

inline constexpr const char* MARINA_KODU_GECERSIZ = "Marina kodu 4 haneli olmalı.";
inline constexpr const char* ILK_GIRIS_INTERNET_YOK = "İnternet bağlantısı yok. İlk giriş için internet gerekir.";
inline constexpr const char* KESIF_COK_DENEME =
    "Çok fazla deneme yapıldı. Lütfen birkaç dakika sonra tekrar deneyin.";
inline constexpr const char* MARINA_BULUNAMADI = "Marina kodu bulunamadı ya da hizmet şu an kullanılamıyor.";
inline constexpr const char* MARINA_ADRESI_GECERSIZ = "Marina adresi geçersiz.";
inline constexpr const char* ETKINLESTIRME_COK_DENEME =
    "Çok fazla deneme yapıldı. Lütfen bir dakika sonra tekrar deneyin.";
inline constexpr const char* SIFRE_OZETI_OLUSTURULAMADI = "Şifre özeti oluşturulamadı.";
// The device name sent when none is given.
inline constexpr const char* VARSAYILAN_CIHAZ_ADI = "Ofis-PC1";
inline constexpr const char* ETKINLESTIRILDI_ONEKI = "Program etkinleştirildi · ";

// The central service's address: the environment variable
// DOKVARA_MERKEZ_ADRESI when it is set and begins with "https://", else the
// address fixed when the program was built. Read on every call.
std::string merkez_adresi();

// Exactly four bytes, each an ASCII digit.
bool marina_kodu_gecerli(std::string_view kod);

// The marina server's address from discovery's `api`: a text with every
// trailing "/" removed, then every trailing "/api/mobile"; nothing when what
// is left is empty or does not begin with "https://" (or `api` is no text).
std::optional<std::string> marina_adresi(const nlohmann::json& api);

// An application/x-www-form-urlencoded body of the fields in their order:
// letters, digits and "-._*" as they are, a blank as "+", every other byte
// as %XX.
std::string form_govdesi(const std::vector<std::pair<std::string, std::string>>& alanlar);

// Discovery of the marina with code `kod` (already trimmed) at the central
// service `merkez`: {ad, base, kisa_ad, kod, logo}, `base` beginning with
// "https://", the other four as the reply gave them (null when absent).
[[nodiscard]] Sonuc<nlohmann::json> kesif_sorgula(const HttpIstemci& istemci, std::string_view merkez,
                                                  std::string_view kod);

// What the enrolment screen gives, as typed.
struct EtkinlestirmeGirdisi {
  std::string kod;
  std::string kullanici;
  std::string sifre;
  std::string cihaz_adi;
};

// The whole enrolment against the central service `merkez`: discovery, the
// marina server's login, the password hash, the local transaction, then the
// flags `acik` and `cevrimici` and the event `durum`. Answers {ad: the
// user's `ad`, hedef: the server's `imlec_son`} (each null when absent).
// On failure nothing stored has changed and no event is sent.
[[nodiscard]] Sonuc<nlohmann::json> etkinlestir(platform::Kabuk& kabuk, Uygulama& u, std::string_view merkez,
                                                const EtkinlestirmeGirdisi& girdi);

// Command bodies.
// kesif {kod}: the discovery result for the trimmed code.
[[nodiscard]] CagriSonucu kesif_govdesi(KomutOrtami& o);
// etkinlestir {kod, kullanici, sifre, cihazAdi}: {ad, hedef}.
[[nodiscard]] CagriSonucu etkinlestir_govdesi(KomutOrtami& o);

// The commands of enrolment: `kesif`, `etkinlestir` and `ilk_esitleme`
// (senk/ilk_esitleme.h).
KomutListesi giris_komutlari();

}  // namespace dokvara::senk
