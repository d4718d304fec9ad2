// The setup hook: everything the commands need, prepared once on the main
// thread after the window exists and before the loop delivers events. GTK-free,
// so the tests run it against the fake shell.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "lib/http_istemci.h"
#include "temel/sonuc.h"
#include "lib/uygulama.h"
#include "platform/kabuk.h"
#include "platform/koruyucu.h"

namespace dokvara {

struct KurulumGirdisi {
  std::filesystem::path veri_klasoru;
  std::shared_ptr<const platform::Koruyucu> koruyucu;
  std::shared_ptr<const platform::DosyaYoneticisi> dosya_yoneticisi;
  HttpAyarlari http;
  // Starts the background loop, which lives in the sync engine above this
  // module (the start-up passes it in); none: the program only answers the
  // page.
  std::function<void(platform::Kabuk&, Uygulama&)> arka_plan;
  // What the store's commands need of the modules above them.
  UstModuller ust;
};

// The start of `son_hata` when the data folder cannot be made or written;
// the folder's path follows.
inline constexpr const char* VERI_KLASORU_YAZILAMIYOR =
    "Veri klasörüne yazılamıyor (disk salt okunur ya da izin yok); program verilerini saklayamaz: ";

// In order: builds the one HTTP client, builds Uygulama (locked, offline),
// creates the data folder (0700) with its parents and opens the database
// (neither failure is fatal: the text goes to `son_hata`, so that the window
// opens and shows it), applies the maximise
// rule to the window "main" and starts the background loop. Returns the state,
// which lives until the process ends, or the text that stops the start.
[[nodiscard]] Sonuc<Uygulama*> kurulum(platform::Kabuk& kabuk, KurulumGirdisi girdi);

// The maximise rule: a monitor of `genislik` x `yukseklik` physical pixels at
// scale `olcek` (raised to 1 when below) maximises the window when its logical
// width is under 1500 or its logical height under 960.
bool buyut_mu(int genislik, int yukseklik, double olcek);

}  // namespace dokvara
