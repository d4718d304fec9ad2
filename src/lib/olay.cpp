/*
 * Checks an event's name, writes its payload as JSON text and only then hands both to the shell;
 * the status and empty-payload senders go through the same function, so they get the same checks.
 */
#include "lib/olay.h"

#include <string>

#include "lib/ayar.h"
#include "lib/durum.h"

namespace dokvara {

bool olay_adi_gecerli(std::string_view ad) {
  bool kelime_basi = true;  // the next character must start a word
  for (char c : ad) {
    if (c == '-') {
      if (kelime_basi) return false;
      kelime_basi = true;
    } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      kelime_basi = false;
    } else {
      return false;
    }
  }
  // Still true after a trailing "-" or for an empty name, so "a-" and "" fail here; "-a" and
  // "a--b" already failed inside the loop.
  return !kelime_basi;
}

Sonuc<void> olay_yayinla(platform::Kabuk& kabuk, std::string_view ad, const nlohmann::json& yuk) {
  if (!olay_adi_gecerli(ad)) return hata("invalid event name `" + std::string(ad) + "`");
  std::string metin;
  try {
    metin = json_yaz(yuk);
  } catch (const nlohmann::json::exception& e) {
    return hata(e.what());
  }
  kabuk.olay(ad, std::move(metin));
  return {};
}

void durum_yayinla(platform::Kabuk& kabuk, Uygulama& u) {
  (void)olay_yayinla(kabuk, olay::DURUM, durum_bilgisi(u));
}

Sonuc<void> bos_olay_yayinla(platform::Kabuk& kabuk, std::string_view ad) {
  return olay_yayinla(kabuk, ad, nullptr);
}

}  // namespace dokvara
