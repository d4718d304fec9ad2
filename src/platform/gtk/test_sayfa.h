// Test helper for the window tests: runs script in the page of a running
// shell and waits for its awaited value. Call from a thread other than the
// main thread (the shell's loop must be running).
#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/gtk/kabuk_ic.h"

namespace dokvara::platform::sayfa {

struct JsSonucu {
  bool ok = false;
  nlohmann::json deger;
  std::string hata;
};

// Runs `govde` as the body of an async function in the page's main frame and
// returns its (awaited) value as JSON; a failure or time-out gives ok false.
inline JsSonucu js(Kabuk& kabuk, const std::string& govde, std::chrono::milliseconds sure) {
  using Soz = std::promise<JsSonucu>;
  auto soz = std::make_shared<Soz>();
  auto sonuc = soz->get_future();
  kabuk.ana_is([&kabuk, govde, soz] {
    webkit_web_view_call_async_javascript_function(
        kabuk_gorunumu(kabuk), govde.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
        [](GObject* nesne, GAsyncResult* r, gpointer veri) {
          std::unique_ptr<std::shared_ptr<Soz>> s(static_cast<std::shared_ptr<Soz>*>(veri));
          GError* e = nullptr;
          JSCValue* deger = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(nesne), r, &e);
          JsSonucu c;
          if (deger == nullptr) {
            c.hata = e ? e->message : "?";
            g_clear_error(&e);
          } else {
            c.ok = true;
            gchar* metin = jsc_value_to_json(deger, 0);
            c.deger = metin ? nlohmann::json::parse(metin, nullptr, false) : nlohmann::json();
            g_free(metin);
            g_object_unref(deger);
          }
          (*s)->set_value(std::move(c));
        },
        new std::shared_ptr<Soz>(soz));
  });
  if (sonuc.wait_for(sure) != std::future_status::ready) return {false, {}, "zaman aşımı"};
  return sonuc.get();
}

// Polls `kosul` every 20 ms until it holds or `sure` has passed; its last
// answer.
inline bool bekle(const std::function<bool()>& kosul,
                  std::chrono::milliseconds sure = std::chrono::seconds(5)) {
  const auto son = std::chrono::steady_clock::now() + sure;
  while (std::chrono::steady_clock::now() < son) {
    if (kosul()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return kosul();
}

}  // namespace dokvara::platform::sayfa
