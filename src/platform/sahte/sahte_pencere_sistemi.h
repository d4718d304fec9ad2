// The fake window system of the camera tests: windows are records with their
// place, visibility and a made-up native id; a test reads them, clicks them
// and can make the next creation fail. Every call is also kept in a log
// ("olustur 1", "yerlestir 1", "goster 1 0", "yok_et 1").
//
// Thread-safety: like the real one, main thread only; the tests call it from
// one thread.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/pencere_sistemi.h"

namespace dokvara::platform {

class SahtePencereSistemi final : public PencereSistemi {
 public:
  struct Pencere {
    Dikdortgen alan;
    bool gorunur = false;
    uintptr_t yerel = 0;
    std::function<void(Tiklama)> tiklandi;
  };

  Sonuc<CocukPencere> olustur(const Dikdortgen& alan, std::function<void(Tiklama)> tiklandi) override {
    if (basarisiz_) {
      basarisiz_ = false;
      return hata("Görüntü penceresi açılamadı.");
    }
    CocukPencere p = ++sonraki_;
    pencereler_[p] = Pencere{alan, false, 0x4400000 + p, std::move(tiklandi)};
    kaydet("olustur " + std::to_string(p));
    return p;
  }
  void yerlestir(CocukPencere p, const Dikdortgen& alan) override {
    if (auto* w = bul(p)) w->alan = alan;
    kaydet("yerlestir " + std::to_string(p));
  }
  void goster(CocukPencere p, bool gorunur) override {
    if (auto* w = bul(p)) w->gorunur = gorunur;
    kaydet("goster " + std::to_string(p) + (gorunur ? " 1" : " 0"));
  }
  void yok_et(CocukPencere p) override {
    pencereler_.erase(p);
    kaydet("yok_et " + std::to_string(p));
  }
  uintptr_t yerel_kimlik(CocukPencere p) override {
    auto* w = bul(p);
    return w != nullptr ? w->yerel : 0;
  }

  // ---- the test's side ----
  void sonraki_olusturma_basarisiz() { basarisiz_ = true; }
  const std::map<CocukPencere, Pencere>& pencereler() const { return pencereler_; }
  std::optional<Pencere> pencere(CocukPencere p) const {
    auto it = pencereler_.find(p);
    if (it == pencereler_.end()) return std::nullopt;
    return it->second;
  }
  // A click as the window system reports it.
  void tikla(CocukPencere p, Tiklama t) {
    if (auto* w = bul(p); w != nullptr && w->tiklandi) w->tiklandi(t);
  }
  const std::vector<std::string>& gunluk() const { return gunluk_; }
  void gunlugu_temizle() { gunluk_.clear(); }

 private:
  Pencere* bul(CocukPencere p) {
    auto it = pencereler_.find(p);
    return it == pencereler_.end() ? nullptr : &it->second;
  }
  void kaydet(std::string s) { gunluk_.push_back(std::move(s)); }

  std::map<CocukPencere, Pencere> pencereler_;
  std::vector<std::string> gunluk_;
  CocukPencere sonraki_ = 0;
  bool basarisiz_ = false;
};

}  // namespace dokvara::platform
