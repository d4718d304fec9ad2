// Queueing a file chosen on this computer for upload (`dosya_yukle`): a
// member document, which gets a local member-document record at once so that
// it shows in every list before the server has seen it, or a boat photo. The
// sync cycle sends the queue later; nothing here talks to the server.
//
// Checks, in this order; the first failing one answers its text and nothing
// is stored: record entry open; `hedef` in UUID form; `b64` strict standard
// Base64; the file not empty; the kind; the kind's MIME types and size; for a
// document the category; then under the database lock the member and boat
// exist (and, for a photo, the boat has room for one more).
//
// Thread-safety: runs on the main thread. Uygulama::vt is held once, for the
// look-ups and the writes together, so that two photos of one boat cannot
// both pass the limit of 5; never while the events are sent.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "lib/uygulama.h"
#include "platform/kabuk.h"
#include "temel/sonuc.h"

namespace dokvara::dosya {

inline constexpr const char* DOSYA_OKUNAMADI = "Dosya okunamadı.";
inline constexpr const char* DOSYA_BOS = "Dosya boş.";
inline constexpr const char* FOTO_TURU = "Tekne fotoğrafı JPG, PNG veya WEBP olmalı.";
inline constexpr const char* FOTO_BOYU = "Fotoğraf en fazla 5 MB olabilir.";
inline constexpr const char* EVRAK_TURU = "Yalnız PDF veya fotoğraf (JPG, PNG, WEBP, HEIC) yüklenebilir.";
inline constexpr const char* EVRAK_BOYU = "Evrak en fazla 10 MB olabilir.";
inline constexpr const char* EVRAK_KATEGORISI = "Evrak türü geçersiz.";
inline constexpr const char* UYE_YOK = "Üye bulunamadı.";
inline constexpr const char* TEKNE_YOK = "Tekne bulunamadı.";
inline constexpr const char* FOTO_SINIRI =
    "Bir teknenin en fazla 5 fotoğrafı olabilir. Yeni fotoğraf için önce birini silin.";

inline constexpr std::size_t EVRAK_EN_BUYUK = 10'485'760;
inline constexpr std::size_t FOTO_EN_BUYUK = 5'242'880;
inline constexpr int64_t TEKNE_FOTO_SINIRI = 5;

// A queueing request as the page sends it.
struct YuklemeIstegi {
  std::string tur;
  std::string hedef;
  std::string ad;
  std::string mime;
  std::string b64;
  nlohmann::json alanlar;  // an object
  std::string ozet;
};

// The checks, the queueing, the wake-up of the background loop and the
// events `veri` and `durum`. Answers the upload id.
// Requires: the caller has checked the lock.
[[nodiscard]] Sonuc<std::string> dosya_yukle(platform::Kabuk& kabuk, Uygulama& u, const YuklemeIstegi& istek);

}  // namespace dokvara::dosya
