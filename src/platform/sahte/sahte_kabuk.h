// The fake shell of the backend's tests, and a fake reply channel.
//
// SahteKabuk records every event (name and JSON text) in order, keeps the
// closures meant for the main thread on a queue that the test drains itself,
// counts the window requests and the exit codes, and reports the monitor the
// test sets. "The main thread" is the thread that made the fake unless the
// test fixes the answer.
//
// SahteYanitKanali keeps the first answer of a call (a value's JSON text or an
// error text), counts every answer, and lets a test thread wait for the first.
//
// Thread-safety: every member may be called from any thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/kabuk.h"

namespace dokvara::platform {

class SahteKabuk final : public Kabuk {
 public:
  struct Olay {
    std::string ad;
    std::string json;
  };

  SahteKabuk() : ana_(std::this_thread::get_id()) {}

  // ---- Kabuk ----
  void ana_is(std::function<void()> is) override {
    {
      std::lock_guard<std::mutex> k(m_);
      kuyruk_.push_back(std::move(is));
    }
    cv_.notify_all();
  }

  bool ana_is_parcacigi_mi() const override {
    std::lock_guard<std::mutex> k(m_);
    if (sabit_ana_) return *sabit_ana_;
    return std::this_thread::get_id() == ana_ || std::this_thread::get_id() == bosaltan_;
  }

  void olay(std::string_view ad, std::string json_yuk) override {
    {
      std::lock_guard<std::mutex> k(m_);
      olaylar_.push_back({std::string(ad), std::move(json_yuk)});
    }
    cv_.notify_all();
  }

  std::optional<Monitor> ana_monitor() override {
    std::lock_guard<std::mutex> k(m_);
    return monitor_;
  }
  void ana_buyut() override {
    std::lock_guard<std::mutex> k(m_);
    ++buyutme_;
  }
  void ana_one_getir() override {
    std::lock_guard<std::mutex> k(m_);
    ++one_getirme_;
  }
  PencereSistemi* pencere_sistemi() override {
    std::lock_guard<std::mutex> k(m_);
    return pencere_sistemi_;
  }
  void cikis(int kod) override {
    std::lock_guard<std::mutex> k(m_);
    cikis_kodlari_.push_back(kod);
  }

  // ---- The test's side ----

  // Fixes the answer of ana_is_parcacigi_mi for every thread; nothing goes back
  // to "the thread that made the fake, or the one draining the queue".
  void ana_is_parcacigi_ayarla(std::optional<bool> cevap) {
    std::lock_guard<std::mutex> k(m_);
    sabit_ana_ = cevap;
  }

  // Runs the queued closures, also those queued while they run, on the calling
  // thread (which counts as the main thread meanwhile). Returns how many ran.
  std::size_t ana_isleri_calistir() {
    std::size_t sayi = 0;
    for (;;) {
      std::function<void()> is;
      {
        std::lock_guard<std::mutex> k(m_);
        if (kuyruk_.empty()) {
          bosaltan_ = std::thread::id();
          return sayi;
        }
        is = std::move(kuyruk_.front());
        kuyruk_.pop_front();
        bosaltan_ = std::this_thread::get_id();
      }
      is();
      ++sayi;
    }
  }

  // Waits up to `sure` for a closure to be queued; true when one is waiting.
  bool ana_is_bekle(std::chrono::milliseconds sure) {
    std::unique_lock<std::mutex> k(m_);
    return cv_.wait_for(k, sure, [this] { return !kuyruk_.empty(); });
  }

  std::size_t bekleyen_ana_is() const {
    std::lock_guard<std::mutex> k(m_);
    return kuyruk_.size();
  }

  std::vector<Olay> olaylar() const {
    std::lock_guard<std::mutex> k(m_);
    return olaylar_;
  }

  // The payloads of the events named `ad`, parsed, in order.
  std::vector<nlohmann::json> olay_yukleri(std::string_view ad) const {
    std::vector<nlohmann::json> yukler;
    for (const Olay& o : olaylar())
      if (o.ad == ad) yukler.push_back(nlohmann::json::parse(o.json, nullptr, false));
    return yukler;
  }

  // Waits up to `sure` until at least `sayi` events have been recorded.
  bool olay_bekle(std::size_t sayi, std::chrono::milliseconds sure) {
    std::unique_lock<std::mutex> k(m_);
    return cv_.wait_for(k, sure, [&] { return olaylar_.size() >= sayi; });
  }

  // The window system that pencere_sistemi answers (nullptr: none).
  void pencere_sistemi_ayarla(PencereSistemi* p) {
    std::lock_guard<std::mutex> k(m_);
    pencere_sistemi_ = p;
  }

  void monitor_ayarla(std::optional<Monitor> m) {
    std::lock_guard<std::mutex> k(m_);
    monitor_ = m;
  }
  int buyutme_sayisi() const {
    std::lock_guard<std::mutex> k(m_);
    return buyutme_;
  }
  int one_getirme_sayisi() const {
    std::lock_guard<std::mutex> k(m_);
    return one_getirme_;
  }
  std::vector<int> cikis_kodlari() const {
    std::lock_guard<std::mutex> k(m_);
    return cikis_kodlari_;
  }

 private:
  mutable std::mutex m_;
  std::condition_variable cv_;
  std::thread::id ana_;
  std::thread::id bosaltan_;
  std::optional<bool> sabit_ana_;
  std::deque<std::function<void()>> kuyruk_;
  std::vector<Olay> olaylar_;
  std::optional<Monitor> monitor_;
  PencereSistemi* pencere_sistemi_ = nullptr;
  int buyutme_ = 0;
  int one_getirme_ = 0;
  std::vector<int> cikis_kodlari_;
};

class SahteYanitKanali final : public YanitKanali {
 public:
  void deger(std::string json_metni) override { yanitla(std::move(json_metni), false); }
  void hata(std::string metin) override { yanitla(std::move(metin), true); }

  // Waits up to `sure` for the first answer; true when it came.
  bool bekle(std::chrono::milliseconds sure) {
    std::unique_lock<std::mutex> k(m_);
    return cv_.wait_for(k, sure, [this] { return sayi_ > 0; });
  }

  bool yanitlandi() const {
    std::lock_guard<std::mutex> k(m_);
    return sayi_ > 0;
  }
  // Every answer counts, also those after the first (which a real channel
  // ignores).
  int yanit_sayisi() const {
    std::lock_guard<std::mutex> k(m_);
    return sayi_;
  }
  // The first answer's JSON text, when it was a value.
  std::optional<std::string> deger_metni() const {
    std::lock_guard<std::mutex> k(m_);
    if (sayi_ == 0 || hata_mi_) return std::nullopt;
    return metin_;
  }
  // The first answer's value, parsed (discarded when it was not a value).
  nlohmann::json deger_json() const {
    auto metin = deger_metni();
    if (!metin) return nlohmann::json(nlohmann::json::value_t::discarded);
    return nlohmann::json::parse(*metin, nullptr, false);
  }
  // The first answer's text, when it was an error.
  std::optional<std::string> hata_metni() const {
    std::lock_guard<std::mutex> k(m_);
    if (sayi_ == 0 || !hata_mi_) return std::nullopt;
    return metin_;
  }
  // The thread that gave the first answer.
  std::thread::id yanit_ipligi() const {
    std::lock_guard<std::mutex> k(m_);
    return iplik_;
  }

 private:
  void yanitla(std::string metin, bool hata_mi) {
    {
      std::lock_guard<std::mutex> k(m_);
      if (sayi_++ == 0) {
        metin_ = std::move(metin);
        hata_mi_ = hata_mi;
        iplik_ = std::this_thread::get_id();
      }
    }
    cv_.notify_all();
  }

  mutable std::mutex m_;
  std::condition_variable cv_;
  int sayi_ = 0;
  std::string metin_;
  bool hata_mi_ = false;
  std::thread::id iplik_;
};

// A call of `ad` with `argumanlar` and a fake channel to read its answer from.
struct SahteCagri {
  Cagri cagri;
  std::shared_ptr<SahteYanitKanali> kanal;
};

inline SahteCagri sahte_cagri(std::string ad, nlohmann::json argumanlar = nlohmann::json::object()) {
  auto kanal = std::make_shared<SahteYanitKanali>();
  return {Cagri{std::move(ad), std::move(argumanlar), kanal}, kanal};
}

}  // namespace dokvara::platform
