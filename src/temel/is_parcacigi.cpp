/*
 * Starts threads whose work is wrapped so that no exception leaves the thread function, which
 * would end the process through std::terminate. The detached start builds on the joinable one, so
 * both share the wrapper and the failure text.
 */
#include "temel/is_parcacigi.h"

#include <exception>
#include <new>

namespace dokvara {

std::string yakalanan_hata_metni() {
  try {
    // Rethrows the exception in hand to sort it by type; with none in hand this would terminate
    // the process.
    throw;
  } catch (const std::bad_alloc&) {
    return "Bellek yetersiz.";
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "Beklenmeyen bir hata oluştu.";
  }
}

namespace {

// `is`, with an escaping exception turned into a text for `bildir`.
std::function<void()> korumali(std::function<void()> is, IplikHataBildirimi bildir) {
  return [is = std::move(is), bildir = std::move(bildir)] {
    try {
      is();
    } catch (...) {
      std::string metin = yakalanan_hata_metni();
      if (bildir) {
        try {
          bildir(metin);
        } catch (...) {
          // The reporter itself failed: nothing is left to tell.
        }
      }
    }
  };
}

}  // namespace

Sonuc<void> is_parcacigi_baslat(std::function<void()> is, IplikHataBildirimi bildir) {
  auto s = beklenen_is_parcacigi_baslat(std::move(is), std::move(bildir));
  if (!s) return hata(s.error());
  // A std::thread destroyed while still joinable terminates the process.
  s->detach();
  return {};
}

Sonuc<std::thread> beklenen_is_parcacigi_baslat(std::function<void()> is, IplikHataBildirimi bildir) {
  try {
    return std::thread(korumali(std::move(is), std::move(bildir)));
  } catch (...) {
    return hata(yakalanan_hata_metni());
  }
}

}  // namespace dokvara
