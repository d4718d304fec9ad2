// The shell's services behind window.dokvara.guncelleme (the update banner's
// check and install) and window.dokvara.surec (the restart).
//
// Thread-safety: both functions are called on the main thread; the update
// service's calls, which block on the network, run on threads of their own.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/guncelleme_hizmeti.h"
#include "platform/kabuk.h"
#include "temel/sonuc.h"

namespace dokvara::platform {

// The answers of the shell's services when the program gave it none.
inline constexpr const char* GUNCELLEYICI_YOK = "Bu pencerede güncelleyici yok.";
inline constexpr const char* YENIDEN_BASLATMA_YOK = "Bu pencerede program yeniden başlatılamaz.";

// "denetle" answers the offer ({version, notes, date}) or null; "kur"
// installs {surum} and sends its progress to the page as GUNCELLEME_OLAYI
// events tagged {kimlik} through `kabuk`, before its answer, so the page has
// seen them all when the promise settles. Without `hizmet`, a check finds
// nothing and an install is refused. An exception of the service answers
// the page with its text. Requires: main thread.
void guncelleme_islemi(Kabuk& kabuk, std::shared_ptr<GuncellemeHizmeti> hizmet, const std::string& ad,
                       const nlohmann::json& arg, const std::shared_ptr<YanitKanali>& kanal);

// "yeniden_baslat" runs `yeniden_baslat`, which returns only when it failed.
// Requires: main thread.
void surec_islemi(const std::function<Sonuc<void>()>& yeniden_baslat, const std::string& ad,
                  const std::shared_ptr<YanitKanali>& kanal);

}  // namespace dokvara::platform
