// Saving a fetched file into the user's Downloads folder under a cleaned,
// unique name, and showing it selected in the file manager.
//
// The name: characters that file systems or the file manager's paths give a
// meaning to (\ / : * ? " < > |) and control characters become "_"; blanks
// at both ends go; an empty name becomes "evrak". A name taken by anything
// (a file, a folder, a link, even a dangling one) is never written through:
// the file is created exclusively, and the next number " (2)" to " (999)"
// before the extension is tried instead. A stem too long for the file
// system's 255-byte names is cut at a character boundary so that its
// numbered form still fits.
//
// Thread-safety: runs on the caller's task thread; touches nothing shared.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "platform/dosya_yoneticisi.h"
#include "temel/sonuc.h"

namespace dokvara::dosya {

inline constexpr const char* INDIRILENLER_YOK = "İndirilenler klasörü bulunamadı.";
inline constexpr const char* KAYDEDILEMEDI = "Dosya kaydedilemedi: ";
// The longest file name the file system takes, in bytes.
inline constexpr std::size_t AD_SINIRI = 255;
inline constexpr int EN_BUYUK_NUMARA = 999;

// The proposed name cleaned as above.
std::string ad_temizle(std::string_view ad);

// Stem and extension: when the last "." is not the first character and at
// most 5 bytes follow it, the extension is "." and those bytes.
struct AdParcalari {
  std::string kok;
  std::string uzanti;
};
AdParcalari ad_bol(const std::string& temiz);

// Writes `veri` under the first free name made from `ad` in the Downloads
// folder of `yonetici`, asks it to show the file, and answers the full path.
// Failures: INDIRILENLER_YOK, or KAYDEDILEMEDI followed by the operating
// system's text (a partly written file is removed).
[[nodiscard]] Sonuc<std::filesystem::path> indirilenlere_kaydet(const platform::DosyaYoneticisi* yonetici,
                                                                std::string_view ad,
                                                                std::span<const uint8_t> veri);

}  // namespace dokvara::dosya
