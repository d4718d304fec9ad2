// The end-to-end tests' hold on the real program: WebKitWebDriver started
// on a free local port, one WebDriver session whose browser is the program
// built for automation (started by the driver with --automation), and the
// few WebDriver calls the tests need: find, click, type, key chords, run a
// script in the page (awaited), and wait for a condition.
//
//   baslat: driver (own process group) -> /status ready -> new session
//           -> the program's window is the session's window
//   ~Surucu: session ended -> the driver's process group stopped (the
//            program and its web processes are in it) -> every process left
//            that carries this run's marker in its environment killed ->
//            children reaped
//
// A WebDriver error or a time-out throws std::runtime_error with the
// driver's message (GoogleTest reports it as the test's failure); the
// destructor cleans up on every path.
//
// Thread-safety: one Surucu belongs to one test thread.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace httplib {
class Client;
}

namespace dokvara::uctan_uca {

struct SurucuAyari {
  std::filesystem::path surucu;   // WebKitWebDriver
  std::filesystem::path program;  // the program built for automation
  // The whole environment of the driver and the program, "NAME=value".
  std::vector<std::string> ortam;
  // A text that the environment holds and no process outside this run does
  // (e.g. "DOKVARA_UCTAN_UCA=<the run's folder>"): whatever carries it is
  // this run's and is stopped at the end.
  std::string isaret;
};

class Surucu {
 public:
  static std::unique_ptr<Surucu> baslat(SurucuAyari ayar);
  ~Surucu();
  Surucu(const Surucu&) = delete;
  Surucu& operator=(const Surucu&) = delete;

  // Runs `betik` (a function body; `arguments` holds `argumanlar`) in the
  // page and answers what it returns, a returned Promise awaited.
  nlohmann::json calistir(const std::string& betik, const nlohmann::json& argumanlar = nlohmann::json::array());

  // The backend command through the page's bridge: {"v": value} or
  // {"e": the error text}.
  nlohmann::json cagir(const std::string& komut, const nlohmann::json& argumanlar = nlohmann::json::object());

  // Polls `betik` until it returns something other than null, false, 0 or
  // "" and answers that; throws after `sure` with the page's text.
  nlohmann::json bekle(const std::string& betik, std::chrono::milliseconds sure = std::chrono::seconds(20));

  // The element a CSS selector or an XPath expression finds, waiting for it
  // up to `sure`; its WebDriver reference.
  std::string bul(const std::string& css, std::chrono::milliseconds sure = std::chrono::seconds(20));
  std::string bul_xpath(const std::string& xpath, std::chrono::milliseconds sure = std::chrono::seconds(20));

  void tikla(const std::string& oge);
  // Types `metin` into the element as key presses (U+E003 is Backspace).
  void yaz(const std::string& oge, const std::string& metin);
  std::string metin(const std::string& oge);
  // Presses Ctrl + `harf` and lets both keys go.
  void ctrl_ile(char harf);
  // Presses and lets go one key (a WebDriver key code such as U+E00C, Escape).
  void tus(const std::string& tus);

  // The page's visible text (for failure messages and text checks).
  std::string sayfa_metni();

  // The window's page as a PNG file's bytes.
  std::string ekran_goruntusu();

 private:
  Surucu(SurucuAyari ayar, pid_t pid, int port);
  nlohmann::json istek(const std::string& yontem, const std::string& yol,
                       const nlohmann::json& govde = nlohmann::json::object());
  std::string oge_bul(const std::string& yontem, const std::string& deger, std::chrono::milliseconds sure);
  void kapat();

  SurucuAyari ayar_;
  pid_t pid_;
  std::unique_ptr<httplib::Client> istemci_;
  std::string oturum_;
};

// The processes of this user whose environment holds `isaret`.
std::vector<pid_t> isaretli_surecler(const std::string& isaret);

// The folders and the environment of one run of the program against a fake
// marina: HOME and the XDG folders inside `klasor` (created), the marina's
// CA and central service address, no proxy, this run's marker, and the
// variables of `ek`; each of them replaces a variable of that name.
struct CalismaOrtami {
  std::filesystem::path klasor;
  std::filesystem::path veri_klasoru;  // the program's data folder
  SurucuAyari ayar;                    // for Surucu::baslat
};
CalismaOrtami calisma_ortami(const std::filesystem::path& klasor, const std::string& ca_dosyasi,
                             const std::string& merkez_adresi, std::filesystem::path surucu,
                             std::filesystem::path program,
                             const std::vector<std::pair<std::string, std::string>>& ek = {});

}  // namespace dokvara::uctan_uca
