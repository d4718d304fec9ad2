// The one way the program starts a thread of its own. Every task thread (a
// command's task, the background loop, the shell's workers, a request read
// ahead) is started here, so that an exception escaping its work becomes a
// text handed to the caller's reporter (an answer to the page, a journal
// line) and never the end of the process.
//
// Thread-safety: may be called from any thread; the reporter runs on the new
// thread.
#pragma once

#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>

#include "temel/sonuc.h"

namespace dokvara {

// Receives the text of an exception that escaped a thread's work.
using IplikHataBildirimi = std::function<void(const std::string&)>;

// The text of the exception being handled (inside a catch block).
std::string yakalanan_hata_metni();

// Runs `is` on a new detached thread. An exception escaping `is` is caught
// and its text given to `bildir` (which must not throw; one escaping it is
// dropped). Fails, without running `is`, when no thread can be made.
[[nodiscard]] Sonuc<void> is_parcacigi_baslat(std::function<void()> is, IplikHataBildirimi bildir);

// The same, on a thread the caller joins (a listener that its owner stops
// and waits for before it releases what the thread uses).
[[nodiscard]] Sonuc<std::thread> beklenen_is_parcacigi_baslat(std::function<void()> is,
                                                              IplikHataBildirimi bildir);

// Runs `is` on a new thread whose result the caller waits for: the future
// holds its value, or the text of an exception that escaped it as an error.
// Fails when no thread can be made.
template <class F>
[[nodiscard]] auto sonuclu_is_baslat(F is) -> Sonuc<std::future<Sonuc<std::invoke_result_t<F>>>> {
  using T = std::invoke_result_t<F>;
  auto vaat = std::make_shared<std::promise<Sonuc<T>>>();
  auto gelecek = vaat->get_future();
  auto calistir = [vaat, is = std::move(is)]() mutable {
    try {
      if constexpr (std::is_void_v<T>) {
        is();
        vaat->set_value(Sonuc<void>{});
      } else {
        vaat->set_value(Sonuc<T>(is()));
      }
    } catch (...) {
      vaat->set_value(hata(yakalanan_hata_metni()));
    }
  };
  try {
    std::thread(std::move(calistir)).detach();
  } catch (...) {
    return hata(yakalanan_hata_metni());
  }
  return gelecek;
}

}  // namespace dokvara
