// The GTK 3 + WebKitGTK 4.1 shell: the window "main", the embedded assets on
// our own scheme under the content security policy, the command bridge and
// the events. This header exposes no GTK type; only the files of this folder
// include GTK or WebKit.
//
// Thread-safety: kabuk_calistir is called once at a time, on the thread that
// is to be the GTK main thread (the process's main thread in the program). The
// Kabuk it hands to the hooks follows kabuk.h: every member from any thread
// unless marked "main thread"; it stays valid after the loop has ended (its
// queue then drops what it is given), since workers may still hold it.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <string_view>

#include "temel/sonuc.h"
#include "platform/gomulu_baglam.h"
#include "platform/guncelleme_hizmeti.h"
#include "platform/kabuk.h"

namespace dokvara::platform {

// An embedded asset as served: its bytes (decompressed) and content type.
using Varlik = AcikVarlik;
// Given a request path ("/index.html"), the asset; the program passes
// [](std::string_view yol) { return varlik_bul(yol); }.
using VarlikBulucu = std::function<std::optional<Varlik>(std::string_view yol)>;

// The window "main" and its page. The defaults are the embedded context's.
struct PencereAyari {
  std::string baslik = PENCERE_BASLIGI;
  int genislik = PENCERE_GENISLIGI;
  int yukseklik = PENCERE_YUKSEKLIGI;
  int en_az_genislik = PENCERE_EN_AZ_GENISLIGI;
  int en_az_yukseklik = PENCERE_EN_AZ_YUKSEKLIGI;
  // Sent as the Content-Security-Policy header of every response.
  std::string csp = ICERIK_GUVENLIK_POLITIKASI;
  // Exact-path lookup of the embedded assets; an unknown path answers 404.
  VarlikBulucu varliklar;
  // Where the web view keeps localStorage (outside what a wipe deletes).
  std::filesystem::path web_veri_klasoru;
  // The window's icon at several sizes, each a PNG file's bytes (the window
  // manager picks the size it shows). None: the desktop's default.
  std::vector<std::string> simgeler;
  // Allows WebKitWebDriver to drive the window (builds with DOKVARA_OTOMASYON
  // and the argument --automation only).
  bool otomasyon = false;
  // Developer tools (debug builds only).
  bool gelistirici = false;
  // The page's window.print() opens the GTK print dialog with A4 portrait
  // preselected. Tests set `yazdirma_pdf` instead: every print then goes to
  // that PDF file on A4 paper without a dialog, and `yazdirma_bitti` hears
  // (main thread) when the file is complete or the print failed.
  std::filesystem::path yazdirma_pdf;
  std::function<void(Sonuc<void>)> yazdirma_bitti;
};

struct KabukKancalari {
  // Every command call of the page. False: not taken, and the page's promise
  // is rejected with "Command <ad> not found".
  std::function<bool(Cagri&)> komut;
  // A close request of the window "main" (the window stays open). Main thread.
  std::function<void(Kabuk&)> kapatma_istegi;
  // The setup hook: runs once on the main thread after the window exists and
  // before the loop delivers events. An error stops the start.
  std::function<Sonuc<void>(Kabuk&)> kurulum;
  // The updater behind window.dokvara.guncelleme; none: a check finds no
  // update and an install is refused. Its calls run on threads of their own.
  std::shared_ptr<GuncellemeHizmeti> guncelleyici;
  // The process service's restart (window.dokvara.surec.yenidenBaslat):
  // returns only when it failed. Main thread. None: the page's call is
  // refused.
  std::function<Sonuc<void>()> yeniden_baslat;
};

// Builds the window and runs the event loop until Kabuk::cikis. Returns the
// exit code asked for, or the shell's description of why it could not be
// built.
[[nodiscard]] Sonuc<int> kabuk_calistir(PencereAyari ayar, KabukKancalari kancalar);

}  // namespace dokvara::platform
