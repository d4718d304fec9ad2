// One end-to-end run's world: a folder of its own, the fake marina with the
// demo marina's data and its controls, the program under WebKitWebDriver
// with its own HOME and XDG folders, and the steps that every end-to-end
// test takes (enrolling, opening a page by its menu entry, waiting for a
// text, reading what was printed).
//
//   baslat: folder -> fake marina (demo data, demo controls, the switch
//           that makes it unreachable) -> the program's environment ->
//           the driver and the program
//   ~UctanUcaOrtami: the program, the driver and every process of the run
//           stopped -> the marina stopped -> the folder removed
//
// A test program that shares one run between its tests keeps the object in
// its suite's SetUpTestSuite and resets it in TearDownTestSuite.
//
// Thread-safety: one object belongs to one test thread; `marina()` may be
// used from any thread, as SahteMarina allows.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "test/sahte_sunucu/sahte_marina.h"
#include "uctan_uca/surucu.h"

namespace dokvara::uctan_uca {

// An XPath literal of a text without apostrophes.
std::string xp(const std::string& metin);
// The button whose whole text (spaces folded) is `yazi`.
std::string dugme(const std::string& yazi);
// A whole number as the page writes it (tr-TR: "." between thousands).
std::string sayi_metni(int64_t n);

class UctanUcaOrtami {
 public:
  // Throws on failure (test set-up). Requires: run under anahtarlik_oturumu.
  // `ek_ortam`: further "NAME=value" entries of the program's environment;
  // `program`: another build of the program for automation (a benchmark's
  // own), the automation build of this tree when empty.
  static std::unique_ptr<UctanUcaOrtami> baslat(std::vector<std::string> ek_ortam = {},
                                                std::filesystem::path program = {});
  ~UctanUcaOrtami();
  UctanUcaOrtami(const UctanUcaOrtami&) = delete;
  UctanUcaOrtami& operator=(const UctanUcaOrtami&) = delete;

  Surucu& s() { return *surucu_; }
  test::SahteMarina& marina() { return *marina_; }
  const std::filesystem::path& klasor() const { return klasor_; }
  const std::filesystem::path& veri_klasoru() const { return veri_klasoru_; }
  // The HOME the program runs with.
  std::filesystem::path ev() const { return klasor_ / "ev"; }
  // The marker of this run's processes.
  const std::string& isaret() const { return isaret_; }

  // Ends the program, the driver and everything they started (idempotent).
  void programi_kapat();

  // The `durum` command's answer (throws when it fails).
  nlohmann::json durum();
  // Waits until the text of the page (as written, before styling) holds `metin`.
  void metni_bekle(const std::string& metin, std::chrono::milliseconds sure = std::chrono::seconds(20));
  // Clicks the menu entry whose label is `ad` and waits for the page's title
  // `baslik` (the entry's label when empty).
  void sayfaya_git(const std::string& ad, const std::string& baslik = {});
  // Clears an input and types `metin` into it.
  void doldur(const std::string& oge, const std::string& metin);

  // Gives the file input `girdi` one file (as the file chooser would) or
  // drops one file on `hedef` (as the file manager's drop arrives in the
  // page): the page gets a File of that name, type and content.
  void dosya_sec(const std::string& girdi, const std::string& ad, const std::string& tur, const std::string& icerik);
  void dosya_birak(const std::string& hedef, const std::string& ad, const std::string& tur, const std::string& icerik);

  // Enrols with the demo login through the bridge, then finishes the first
  // download in the window and opens the main layout.
  void etkinlestir(const std::string& cihaz_adi = "Uçtan-Uca");
  // The first download's screen until "Programı aç", then the main layout.
  void ilk_indirmeyi_bitir();
  // The badge of "Üyeler" in the menu, once it shows.
  std::string uye_rozeti();
  int64_t aktif_uye_sayisi();
  int64_t sunucudaki_kayitlar();
  // Runs one sync cycle now and waits for its end (the `esitle` command).
  nlohmann::json esitle();

  // While false, every request to the marina server is closed without an
  // answer, as a stopped server's would fail (the central service stays).
  void marina_erisilebilir(bool acik) { erisilebilir_->store(acik); }
  bool marina_erisilebilir() const { return erisilebilir_->load(); }

  // A demo control of the marina (POST /demo/...), as someone playing the
  // web panel's part would send it. Answers the status.
  int demo_istegi(const std::string& yol, const nlohmann::json& govde);

  // The local store as the program left it, opened with the same key.
  int64_t yerel_sayi(const std::string& sorgu);

  // Every print of the program goes to this PDF file (A4, no dialog).
  std::filesystem::path pdf_yolu() const { return klasor_ / "baski.pdf"; }
  // Removes the last print, so that the next one is waited for afresh.
  void baskiyi_temizle();
  // Waits until a print has landed and its text (pdftotext) holds every
  // one of `beklenen`; answers the text. Throws after `sure`.
  std::string baskiyi_bekle(const std::vector<std::string>& beklenen,
                            std::chrono::milliseconds sure = std::chrono::seconds(20));
  // The number of pages of the last print.
  int baski_sayfa_sayisi();

  // With DOKVARA_EKRAN_KLASORU set, the window's page as `ad`.png there (for
  // looking at a run); nothing otherwise.
  void ekran(const std::string& ad);

 private:
  UctanUcaOrtami() = default;

  std::filesystem::path klasor_;
  std::filesystem::path veri_klasoru_;
  std::string isaret_;
  std::shared_ptr<std::atomic<bool>> erisilebilir_ = std::make_shared<std::atomic<bool>>(true);
  std::unique_ptr<test::SahteMarina> marina_;
  std::unique_ptr<Surucu> surucu_;
};

// The text pdftotext reads from `pdf` (layout kept); empty when it fails.
std::string pdf_metni(const std::filesystem::path& pdf);

}  // namespace dokvara::uctan_uca
