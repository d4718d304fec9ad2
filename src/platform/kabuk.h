// The window shell as the backend sees it: the main thread, command replies,
// events to the page and the few window operations the backend itself needs.
// src/platform/gtk implements it on GTK 3 + WebKitGTK; src/platform/sahte has
// the fake that the backend's tests use. Nothing outside src/platform/gtk knows
// GTK or WebKit.
//
// Thread-safety: every member may be called from any thread unless it says
// "main thread". Replies and events keep their order: both go through one FIFO
// to the main thread.
#pragma once

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

namespace dokvara::platform {

class PencereSistemi;

// A monitor's size in physical pixels and its scale factor.
struct Monitor {
  int genislik = 0;
  int yukseklik = 0;
  double olcek = 1.0;
};

// The reply channel of one command call. It is answered exactly once; a second
// answer is ignored. Thread-safe.
class YanitKanali {
 public:
  virtual ~YanitKanali() = default;
  // Resolves the page's promise with this JSON text.
  virtual void deger(std::string json_metni) = 0;
  // Rejects the page's promise with this plain text.
  virtual void hata(std::string metin) = 0;
};

// One call of the page: the command name, its JSON arguments and its reply
// channel.
struct Cagri {
  std::string ad;
  nlohmann::json argumanlar;
  std::shared_ptr<YanitKanali> kanal;
};

class Kabuk {
 public:
  virtual ~Kabuk() = default;

  // Queues `is` to run on the main thread.
  virtual void ana_is(std::function<void()> is) = 0;
  virtual bool ana_is_parcacigi_mi() const = 0;

  // Sends the event `ad` with the payload (JSON text, "null" for none) to the
  // page. The payload reaches the page as data, never as script.
  virtual void olay(std::string_view ad, std::string json_yuk) = 0;

  // The monitor that the window "main" is on, if it can be determined. Main
  // thread.
  virtual std::optional<Monitor> ana_monitor() = 0;
  // Window "main": maximise; un-minimise then focus. Results are ignored.
  // Main thread.
  virtual void ana_buyut() = 0;
  virtual void ana_one_getir() = 0;
  // The child windows over window "main" (platform/pencere_sistemi.h), or
  // nullptr when there is no main window to lay them over. Main thread.
  virtual PencereSistemi* pencere_sistemi() { return nullptr; }

  // Ends the event loop; the process then exits with `kod`.
  virtual void cikis(int kod) = 0;
};

// Runs `f` on the main thread and waits for its result. Requires: not called on
// the main thread, and no lock held that the main thread may take.
template <class F>
auto ana_bekle(Kabuk& k, F&& f) -> std::invoke_result_t<F> {
  using R = std::invoke_result_t<F>;
  if (k.ana_is_parcacigi_mi()) return f();
  auto p = std::make_shared<std::promise<R>>();
  auto sonuc = p->get_future();
  k.ana_is([p, f = std::forward<F>(f)]() mutable {
    if constexpr (std::is_void_v<R>) {
      f();
      p->set_value();
    } else {
      p->set_value(f());
    }
  });
  return sonuc.get();
}

}  // namespace dokvara::platform
