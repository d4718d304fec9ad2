#include "temel/is_parcacigi.h"

#include <exception>
#include <new>

namespace dokvara {

std::string yakalanan_hata_metni() {
  try {
    throw;
  } catch (const std::bad_alloc&) {
    return "Bellek yetersiz.";
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "Beklenmeyen bir hata oluştu.";
  }
}

Sonuc<void> is_parcacigi_baslat(std::function<void()> is, IplikHataBildirimi bildir) {
  auto calistir = [is = std::move(is), bildir = std::move(bildir)] {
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
  try {
    std::thread(std::move(calistir)).detach();
  } catch (...) {
    return hata(yakalanan_hata_metni());
  }
  return {};
}

}  // namespace dokvara
