// One run of the real program for the end-to-end tests and benchmarks: a
// fake marina of its own serving the demo marina's data, a folder of its own
// for HOME and the XDG folders, and the program built for automation under
// WebKitWebDriver with that environment. The keyring is the one of the
// surrounding anahtarlik_oturumu.
//
//   baslat: folder -> marina with the demo data -> environment -> driver
//   ~ProgramOrtami: the program and the driver stopped -> marina stopped
//                   -> folder removed
//
// Failures throw std::runtime_error with the page's text where it helps.
//
// Thread-safety: one ProgramOrtami belongs to one thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "test/sahte_sunucu/sahte_marina.h"
#include "uctan_uca/surucu.h"

namespace dokvara::uctan_uca {

struct ProgramAyari {
  std::filesystem::path surucu;   // WebKitWebDriver
  std::filesystem::path program;  // the program built for automation
  // Further "NAME=value" entries of the program's environment.
  std::vector<std::string> ek_ortam = {};
};

class ProgramOrtami {
 public:
  static std::unique_ptr<ProgramOrtami> baslat(const ProgramAyari& ayar);
  ~ProgramOrtami();
  ProgramOrtami(const ProgramOrtami&) = delete;
  ProgramOrtami& operator=(const ProgramOrtami&) = delete;

  Surucu& s() { return *surucu_; }
  test::SahteMarina& marina() { return *marina_; }
  const std::filesystem::path& klasor() const { return klasor_; }
  // The program's data folder and the HOME it runs with.
  const std::filesystem::path& veri_klasoru() const { return veri_klasoru_; }
  std::filesystem::path ev() const { return klasor_ / "ev"; }

  // Ends the program, the driver and everything they started; answers
  // whether a process of this run is still running afterwards.
  bool programi_kapat();

  // The status object through the bridge.
  nlohmann::json durum();
  // Waits until the text of the page (as written, before styling) holds `metin`.
  void metni_bekle(const std::string& metin);
  // The main layout: the badge of "Üyeler" in the menu, once it shows.
  std::string uye_rozeti();
  int64_t aktif_uye_sayisi();
  int64_t sunucudaki_kayitlar();
  // The first download's screen until "Programı aç", then the main layout
  // with the members' badge.
  void ilk_indirmeyi_bitir();
  // Enrols through the bridge with the demo marina's login and opens the
  // main layout.
  void etkinlestir_ve_ac(const std::string& cihaz_adi);

 private:
  ProgramOrtami() = default;
  std::filesystem::path klasor_;
  std::filesystem::path veri_klasoru_;
  std::string isaret_;
  std::unique_ptr<test::SahteMarina> marina_;
  std::unique_ptr<Surucu> surucu_;
};

// An XPath literal of a text without apostrophes, and a button by its text.
std::string xp(const std::string& metin);
std::string dugme(const std::string& yazi);
// A whole number as the page writes it (tr-TR: "." between thousands).
std::string sayi_metni(int64_t n);

}  // namespace dokvara::uctan_uca
