// What the camera tests share: the simulated recorder library's test
// controls, reached through the same file the loader opened (so the same
// state), and a fixture that loads the library into the process's cell,
// clears the camera state and the simulation, and can log in.
//
// The camera state and the event sink are process-wide, so every test of a
// process uses the one shell below and reads only the events sent after its
// own start.
#pragma once

#include <dlfcn.h>

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "kamera/baglanti.h"
#include "kamera/durum.h"
#include "kamera/kutuphane.h"
#include "kamera/sim/sim.h"
#include "platform/sahte/sahte_kabuk.h"

namespace dokvara::kamera::deneme {

using nlohmann::json;

struct Sim {
  void* modul = nullptr;
  template <class F>
  F bul(const char* ad) const {
    void* p = ::dlsym(modul, ad);
    if (p == nullptr) throw std::runtime_error(std::string("sim: ") + ad);
    return reinterpret_cast<F>(p);
  }
  void sifirla() const { bul<void (*)()>("sim_sifirla")(); }
  int32_t cagri(const char* ad) const { return bul<int32_t (*)(const char*)>("sim_cagri_sayisi")(ad); }
  int32_t kopma(int64_t g) const { return bul<int32_t (*)(int64_t)>("sim_kopma")(g); }
  void kopmalari_bekle() const { bul<void (*)()>("sim_kopmalari_bekle")(); }
  void giris_zorla(int32_t kod, int32_t kalan, uint32_t hata) const {
    bul<void (*)(int32_t, int32_t, uint32_t)>("sim_giris_sonucu_zorla")(kod, kalan, hata);
  }
  void basarisiz(const char* ad, uint32_t hata) const {
    bul<void (*)(const char*, uint32_t)>("sim_basarisiz_yap")(ad, hata);
  }
  void kanal_reddet(int32_t kanal0, bool r) const { bul<void (*)(int32_t, int32_t)>("sim_kanal_reddet")(kanal0, r); }
  void kayit_sayisi(int32_t n) const { bul<void (*)(int32_t)>("sim_kayit_sayisi_zorla")(n); }
  bool oynatma(int64_t o, SimOynatma& d) const { return bul<int32_t (*)(int64_t, SimOynatma*)>("sim_oynatma")(o, &d); }
  int32_t acik_oynatma() const { return bul<int32_t (*)()>("sim_acik_oynatma")(); }
  int32_t acik_giris() const { return bul<int32_t (*)()>("sim_acik_giris")(); }
  bool osd(int64_t o, KameraZamani z) const {
    return bul<int32_t (*)(int64_t, const KameraZamani*)>("sim_osd_ayarla")(o, &z);
  }
  struct SonGiris {
    std::string adres, kullanici, parola;
    int32_t port = 0;
  };
  SonGiris son_giris() const {
    char a[64], k[64], p[64];
    SonGiris s;
    bul<void (*)(char*, int32_t*, char*, char*)>("sim_son_giris")(a, &s.port, k, p);
    s.adres = a;
    s.kullanici = k;
    s.parola = p;
    return s;
  }
};

// The shell of every test in this process (the module keeps the first one
// as its event sink).
inline platform::SahteKabuk& test_kabugu() {
  static platform::SahteKabuk* k = new platform::SahteKabuk();
  return *k;
}

// The library loaded into the process's cell from dahua/ beside the test.
inline const KameraKutuphanesi& yuklu_kutuphane() {
  auto k = kamera_hazirla(test_kabugu());
  if (!k) throw std::runtime_error(k.error());
  return **k;
}

inline Sim sim() {
  Sim s;
  s.modul = ::dlopen(yuklu_kutuphane().dosya.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (s.modul == nullptr) throw std::runtime_error("sim not loaded");
  return s;
}

class KameraTesti : public ::testing::Test {
 protected:
  void SetUp() override {
    k = &yuklu_kutuphane();
    s = sim();
    s.sifirla();
    *kamera_durumu_kilitle() = KameraDurumu{};
    olay_basi = test_kabugu().olaylar().size();
  }

  // A login with the simulation's own credentials, kept in the state.
  int64_t giris_yap() {
    GirisKaydi kayit;
    KayitCihaziAyari a{.host = "127.0.0.1", .port = 37777, .kullanici = "admin", .parola = DOKVARA_KAMERA_SIM_PAROLA};
    OturumSonucu o = kayit_cihazi_oturum_ac(*k, a, kayit);
    if (o.giris == 0) throw std::runtime_error("sim login");
    auto d = kamera_durumu_kilitle();
    d->giris = o.giris;
    d->kanal_sayisi = o.kanal_sayisi;
    return o.giris;
  }

  // The events sent since the test began.
  std::vector<platform::SahteKabuk::Olay> yeni_olaylar() const {
    auto hepsi = test_kabugu().olaylar();
    return {hepsi.begin() + static_cast<std::ptrdiff_t>(olay_basi), hepsi.end()};
  }

  const KameraKutuphanesi* k = nullptr;
  Sim s;
  size_t olay_basi = 0;
};

}  // namespace dokvara::kamera::deneme
