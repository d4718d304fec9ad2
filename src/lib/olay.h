// The events that the backend pushes to the page, and the three helpers that
// send them through the shell. An event has a name (lower-case words joined by
// "-") and a JSON payload; an event without payload carries null.
//
// Thread-safety: every helper may be called from any thread; the shell keeps
// events in order with the command answers. durum_yayinla takes the locks of
// durum_bilgisi, so its caller must not hold Uygulama::vt.
#pragma once

#include <array>
#include <string_view>

#include <nlohmann/json.hpp>

#include "temel/sonuc.h"
#include "platform/kabuk.h"

namespace dokvara {

struct Uygulama;

namespace olay {
// The status object, after every change of local state and around each sync
// cycle.
inline constexpr std::string_view DURUM = "durum";
// {"tablolar": [the server tables whose local rows changed]}
inline constexpr std::string_view VERI = "veri";
// {imlec, hedef, tablolar, bitti}: progress of the first full download.
inline constexpr std::string_view ILK_ILERLEME = "ilk-ilerleme";
// No payload: this computer was removed and its local data wiped.
inline constexpr std::string_view CIHAZ_IPTAL = "cihaz-iptal";
// No payload: the window was asked to close (it stays open).
inline constexpr std::string_view KAPATMA_ISTEGI = "kapatma-istegi";
// {"bagli": true} after a login to the recorder; {"bagli": false, "hata": text}
// when its connection is lost.
inline constexpr std::string_view KAMERA_DURUM = "kamera-durum";
// The id of the camera cell clicked / double-clicked (a number).
inline constexpr std::string_view KAMERA_SEC = "kamera-sec";
inline constexpr std::string_view KAMERA_CIFT = "kamera-cift";

// Every event the backend sends.
inline constexpr std::array<std::string_view, 8> HEPSI = {
    DURUM, VERI, ILK_ILERLEME, CIHAZ_IPTAL, KAPATMA_ISTEGI, KAMERA_DURUM, KAMERA_SEC, KAMERA_CIFT};
}  // namespace olay

// Whether `ad` is a well-formed event name: one or more words of the letters
// a-z and the digits 0-9, joined by single "-".
bool olay_adi_gecerli(std::string_view ad);

// Sends the event `ad` with `yuk` written as JSON text. Fails, sending
// nothing, when the name is malformed or the payload cannot be written.
[[nodiscard]] Sonuc<void> olay_yayinla(platform::Kabuk& kabuk, std::string_view ad,
                                       const nlohmann::json& yuk);

// Builds durum_bilgisi and sends it as the event "durum"; a failure is
// dropped (the page reads the status itself every 20 seconds).
void durum_yayinla(platform::Kabuk& kabuk, Uygulama& u);

// Sends the event `ad` with the payload null.
[[nodiscard]] Sonuc<void> bos_olay_yayinla(platform::Kabuk& kabuk, std::string_view ad);

}  // namespace dokvara
