/*
 * Starts a WebKitWebDriver process and drives the program's window through it over local HTTP.
 * Surucu::baslat forks the driver, polls until it is ready and opens a session; after that,
 * lookups, clicks, typing and scripts all become requests sent by istek, which turns a failed
 * answer into an exception. The waiting methods repeat such requests until they succeed or a
 * deadline passes. Shutdown ends the session, then the driver's process group, then whatever still
 * carries the run's marker in its environment.
 */
#include "uctan_uca/surucu.h"

#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string_view>
#include <thread>

#include <httplib.h>

#include "lib/base64.h"
#include "temel/surum.h"

extern char** environ;

namespace dokvara::uctan_uca {

using nlohmann::json;
using namespace std::chrono_literals;

namespace {

// The key under which the WebDriver standard wraps an element reference in JSON, both in answers
// and in script arguments.
constexpr const char* OGE_ANAHTARI = "element-6066-11e4-a52e-4f735466cecf";
constexpr auto BEKLEME_ARALIGI = 50ms;

// A port that was free a moment ago (the driver takes it right away).
int bos_port() {
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  if (s < 0) throw std::runtime_error("socket");
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t boy = sizeof a;
  // The port in the zeroed address is 0, which lets the kernel choose a free one; getsockname then
  // reads back which it was.
  if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &boy) != 0) {
    ::close(s);
    throw std::runtime_error("bos port bulunamadi");
  }
  ::close(s);
  return ntohs(a.sin_port);
}

// Follows JavaScript truthiness for script results: null, false, 0 and "" count as not yet, while
// an empty array or object counts as true.
bool dogru_mu(const json& d) {
  if (d.is_null()) return false;
  if (d.is_boolean()) return d.get<bool>();
  if (d.is_number()) return d != 0;
  if (d.is_string()) return !d.get<std::string>().empty();
  return true;
}

// Orphans of this run (the program, once the driver is gone) come to this
// process, so that they can be reaped.
void yetim_toplayici_ol() { (void)::prctl(PR_SET_CHILD_SUBREAPER, 1); }

void cocuklari_topla() {
  // Collects children that have already exited and never blocks: waitpid gives 0 when the rest
  // still run and -1 when there are none. It takes any child of this process, so kapat calls it
  // only after it has waited for the driver's own pid.
  while (::waitpid(-1, nullptr, WNOHANG) > 0) {
  }
}

}  // namespace

// Finds processes by an entry in their initial environment, which children normally inherit, so a
// process is found even after it has left the driver's process group. The whole entry must match:
// a marker ending in "/a" does not match one ending in "/ab".
std::vector<pid_t> isaretli_surecler(const std::string& isaret) {
  std::vector<pid_t> bulunan;
  std::error_code h;
  for (const auto& g : std::filesystem::directory_iterator("/proc", h)) {
    const std::string ad = g.path().filename().string();
    // Only the all-digit names under /proc are processes.
    if (ad.empty() || ad.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream f(g.path() / "environ", std::ios::binary);
    // A process that has just ended, or one whose environment may not be read, is skipped.
    if (!f) continue;
    const std::string ortam((std::istreambuf_iterator<char>(f)), {});
    // Zombies have an empty environment: only live processes count.
    std::string::size_type i = 0;
    while (i < ortam.size()) {
      const std::string::size_type son = ortam.find('\0', i);
      // Entries are separated by NUL; a last entry without one runs to the end of the text.
      const std::string_view deger(ortam.data() + i, (son == std::string::npos ? ortam.size() : son) - i);
      if (deger == isaret) {
        bulunan.push_back(static_cast<pid_t>(std::stoi(ad)));
        break;
      }
      if (son == std::string::npos) break;
      i = son + 1;
    }
  }
  return bulunan;
}

CalismaOrtami calisma_ortami(const std::filesystem::path& klasor, const std::string& ca_dosyasi,
                             const std::string& merkez_adresi, std::filesystem::path surucu,
                             std::filesystem::path program,
                             const std::vector<std::pair<std::string, std::string>>& ek) {
  namespace fs = std::filesystem;
  const fs::path ev = klasor / "ev";
  std::vector<std::pair<std::string, std::string>> bizim = {
      {"HOME", ev.string()},
      {"XDG_DATA_HOME", (ev / ".local/share").string()},
      {"XDG_CONFIG_HOME", (ev / ".config").string()},
      {"XDG_CACHE_HOME", (ev / ".cache").string()},
      {"XDG_RUNTIME_DIR", (klasor / "calisma").string()},
      {"SSL_CERT_FILE", ca_dosyasi},
      {"DOKVARA_MERKEZ_ADRESI", merkez_adresi},
      {"no_proxy", "127.0.0.1,localhost"},
      {"NO_PROXY", "127.0.0.1,localhost"},
      {"DOKVARA_UCTAN_UCA", klasor.string()},
  };
  // Added before the loops below, so an extra entry also displaces the inherited value of its
  // name, and an extra XDG_ name gets its folder created.
  bizim.insert(bizim.end(), ek.begin(), ek.end());
  for (const auto& [ad, deger] : bizim) {
    if (ad.starts_with("XDG_") || ad == "HOME") fs::create_directories(deger);
  }
  fs::permissions(klasor / "calisma", fs::perms::owner_all);

  std::vector<std::string> ortam;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string d = *e;
    const std::string ad = d.substr(0, d.find('='));
    bool degisir = false;
    for (const auto& b : bizim) degisir = degisir || b.first == ad;
    // Drops inherited values that this run sets itself, and inherited proxies, which could divert
    // requests meant for the local marina.
    if (!degisir && ad != "http_proxy" && ad != "https_proxy" && ad != "HTTP_PROXY" && ad != "HTTPS_PROXY")
      ortam.push_back(d);
  }
  for (const auto& [ad, deger] : bizim) ortam.push_back(ad + "=" + deger);

  CalismaOrtami o;
  o.klasor = klasor;
  o.veri_klasoru = ev / ".local/share" / UYGULAMA_KIMLIGI;
  // The marker repeats the DOKVARA_UCTAN_UCA entry exactly; if the two differed, kapat would not
  // find processes that left the driver's group.
  o.ayar = {.surucu = std::move(surucu),
            .program = std::move(program),
            .ortam = std::move(ortam),
            .isaret = "DOKVARA_UCTAN_UCA=" + klasor.string()};
  return o;
}

std::unique_ptr<Surucu> Surucu::baslat(SurucuAyari ayar) {
  yetim_toplayici_ol();
  const int port = bos_port();

  // Everything the child needs is made before fork: the process has threads.
  const std::string port_arg = "--port=" + std::to_string(port);
  // argv and envp hold bare pointers into yol, port_arg and ayar.ortam, so these must stay alive
  // and unchanged until the fork. That is why ayar is moved only afterwards.
  const std::string yol = ayar.surucu.string();
  std::vector<char*> argv = {const_cast<char*>(yol.c_str()), const_cast<char*>(port_arg.c_str()), nullptr};
  std::vector<char*> envp;
  for (std::string& d : ayar.ortam) envp.push_back(d.data());
  envp.push_back(nullptr);
  // Taken before the fork so the child can tell whether its parent is still the same process.
  const pid_t ebeveyn = ::getpid();

  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    // Its own process group (the program it starts joins it), and gone with
    // the test should the test die first.
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent died before the death signal was requested, that signal would never come. The
    // changed parent pid reveals this and the child leaves at once.
    if (::getppid() != ebeveyn) ::_exit(127);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::setpgid(pid, pid);  // either side may come first

  // From here the object owns the process: an exception further down runs the destructor, which
  // stops the driver again.
  std::unique_ptr<Surucu> s(new Surucu(std::move(ayar), pid, port));
  // The driver listens once its status says so.
  const auto son = std::chrono::steady_clock::now() + 10s;
  for (;;) {
    auto r = s->istemci_->Get("/status");
    if (r && r->status == 200) {
      // Parsing without exceptions gives a discarded value for a broken body, which fails the
      // is_object test and simply leads to another try.
      auto d = json::parse(r->body, nullptr, false);
      if (d.is_object() && d["value"].is_object() && d["value"].value("ready", false)) break;
    }
    if (std::chrono::steady_clock::now() > son) throw std::runtime_error("WebKitWebDriver did not start");
    std::this_thread::sleep_for(BEKLEME_ARALIGI);
  }

  json yetenekler = {{"webkitgtk:browserOptions",
                      {{"binary", s->ayar_.program.string()}, {"args", json::array({"--automation"})}}}};
  json oturum = s->istek("POST", "/session", {{"capabilities", {{"alwaysMatch", yetenekler}}}});
  s->oturum_ = oturum.at("sessionId").get<std::string>();
  // The program's one window is the session's.
  json pencereler = s->istek("GET", "/session/" + s->oturum_ + "/window/handles");
  if (!pencereler.is_array() || pencereler.empty()) throw std::runtime_error("the program has no window");
  s->istek("POST", "/session/" + s->oturum_ + "/window", {{"handle", pencereler[0]}});
  return s;
}

Surucu::Surucu(SurucuAyari ayar, pid_t pid, int port)
    : ayar_(std::move(ayar)), pid_(pid), istemci_(std::make_unique<httplib::Client>("127.0.0.1", port)) {
  // The read timeout bounds every request, including a script that waits for a bridge command, so
  // such a command has to answer within 60 seconds.
  istemci_->set_connection_timeout(5s);
  istemci_->set_read_timeout(60s);
}

Surucu::~Surucu() { kapat(); }

void Surucu::kapat() {
  // The session is empty when baslat failed before opening one; then only the processes need
  // ending.
  if (!oturum_.empty()) {
    // The driver asks the window to close, which the program answers with
    // its own close flow; the process goes with the driver's group below.
    istemci_->set_read_timeout(3s);
    (void)istemci_->Delete("/session/" + oturum_);
    oturum_.clear();
  }
  istemci_.reset();

  ::killpg(pid_, SIGTERM);
  // The group has three seconds to end after SIGTERM before SIGKILL follows. bitti records that
  // the driver was already collected, so that it is not waited for twice.
  const auto son = std::chrono::steady_clock::now() + 3s;
  bool bitti = false;
  while (!bitti && std::chrono::steady_clock::now() < son) {
    bitti = ::waitpid(pid_, nullptr, WNOHANG) == pid_;
    if (!bitti) std::this_thread::sleep_for(BEKLEME_ARALIGI);
  }
  ::killpg(pid_, SIGKILL);
  if (!bitti) ::waitpid(pid_, nullptr, 0);

  // What left the group (or outlived it) but carries this run's marker.
  for (int i = 0; i < 60; ++i) {
    // Up to 60 rounds with 50 ms pauses, about three seconds, since a killed process does not
    // vanish at once and may have started another just before.
    cocuklari_topla();
    const auto kalan = isaretli_surecler(ayar_.isaret);
    if (kalan.empty()) break;
    for (pid_t p : kalan) ::kill(p, SIGKILL);
    std::this_thread::sleep_for(BEKLEME_ARALIGI);
  }
  // Collects what ended after the last round's own collection.
  cocuklari_topla();
}

json Surucu::istek(const std::string& yontem, const std::string& yol, const json& govde) {
  // Only POST sends govde. Invalid UTF-8 in it is replaced while dumping, where the default
  // setting would throw.
  httplib::Result r = yontem == "GET"      ? istemci_->Get(yol)
                      : yontem == "DELETE" ? istemci_->Delete(yol)
                                           : istemci_->Post(yol, govde.dump(-1, ' ', false, json::error_handler_t::replace),
                                                            "application/json");
  if (!r) throw std::runtime_error(yontem + " " + yol + ": no answer from WebKitWebDriver");
  json d = json::parse(r->body, nullptr, false);
  if (!d.is_object() || !d.contains("value"))
    throw std::runtime_error(yontem + " " + yol + ": " + std::to_string(r->status) + " " + r->body);
  json deger = d["value"];
  // An object with an "error" member counts as a failure even with status 200, so a script must
  // not return one as its result. Bridge answers are not affected, because cagir nests them under
  // "v" or "e".
  if (r->status != 200 || (deger.is_object() && deger.contains("error")))
    throw std::runtime_error(yontem + " " + yol + ": " + deger.value("error", std::string("?")) + " " +
                             deger.value("message", std::string()));
  return deger;
}

// The script is the body of a function: it reads its inputs from arguments and gives a result only
// through return.
json Surucu::calistir(const std::string& betik, const json& argumanlar) {
  return istek("POST", "/session/" + oturum_ + "/execute/sync", {{"script", betik}, {"args", argumanlar}});
}

// Answers {"v": result} when the command succeeds and {"e": text} when it is rejected. A rejection
// does not throw here, so callers check for "v".
json Surucu::cagir(const std::string& komut, const json& argumanlar) {
  // A rejection with a plain text would not come back as a script result.
  return calistir(
      "const [ad, args] = arguments;"
      "try { return {v: await window.dokvara.invoke(ad, args)}; } catch (e) { return {e: String(e)}; }",
      json::array({komut, argumanlar}));
}

// Tries first and looks at the clock afterwards, so a condition that already holds returns at once
// and even a zero timeout gets one try. The value returned is the script's own, not just true.
json Surucu::bekle(const std::string& betik, std::chrono::milliseconds sure) {
  const auto son = std::chrono::steady_clock::now() + sure;
  std::string son_hata;
  for (;;) {
    try {
      json d = calistir(betik);
      if (dogru_mu(d)) return d;
    } catch (const std::runtime_error& e) {
      son_hata = e.what();  // e.g. a script that read an element not there yet
    }
    if (std::chrono::steady_clock::now() > son) {
      std::string metin;
      // Reading the page may fail as well; the timeout is then still reported, with an empty page
      // text.
      try {
        metin = sayfa_metni();
      } catch (const std::runtime_error&) {
      }
      throw std::runtime_error("timed out waiting for: " + betik + (son_hata.empty() ? "" : "\nlast error: " + son_hata) +
                               "\npage text:\n" + metin);
    }
    std::this_thread::sleep_for(BEKLEME_ARALIGI);
  }
}

// Returns the driver's id for the element, which the click, text and typing requests take. Any
// error from the driver counts as not there yet, so a malformed selector is also reported only
// once the time is up.
std::string Surucu::oge_bul(const std::string& yontem, const std::string& deger, std::chrono::milliseconds sure) {
  const auto son = std::chrono::steady_clock::now() + sure;
  for (;;) {
    try {
      json o = istek("POST", "/session/" + oturum_ + "/element", {{"using", yontem}, {"value", deger}});
      return o.at(OGE_ANAHTARI).get<std::string>();
    } catch (const std::runtime_error&) {
      if (std::chrono::steady_clock::now() > son) {
        throw std::runtime_error("no element " + deger + "\npage text:\n" + sayfa_metni());
      }
    }
    std::this_thread::sleep_for(BEKLEME_ARALIGI);
  }
}

std::string Surucu::bul(const std::string& css, std::chrono::milliseconds sure) {
  return oge_bul("css selector", css, sure);
}

std::string Surucu::bul_xpath(const std::string& xpath, std::chrono::milliseconds sure) {
  return oge_bul("xpath", xpath, sure);
}

void Surucu::tikla(const std::string& oge) {
  // The driver does not scroll an element inside a scrolled box (the
  // sidebar's lower entries on a short window) into view by itself.
  calistir("arguments[0].scrollIntoView({block: 'center', inline: 'nearest'}); return 1;",
           json::array({{{OGE_ANAHTARI, oge}}}));
  // A toast over the element goes by itself: the click is tried again.
  const auto son = std::chrono::steady_clock::now() + 8s;
  for (;;) {
    try {
      istek("POST", "/session/" + oturum_ + "/element/" + oge + "/click");
      return;
    } catch (const std::runtime_error& e) {
      // Only an intercepted click is worth repeating. Any other error is passed on immediately,
      // and so is an interception once the eight seconds are over.
      if (std::string_view(e.what()).find("click intercepted") == std::string_view::npos ||
          std::chrono::steady_clock::now() > son) {
        std::string html;
        // The markup only enriches the message; if it cannot be read, the click's own error is
        // still thrown.
        try {
          html = calistir("return arguments[0].outerHTML.slice(0, 400);", json::array({{{OGE_ANAHTARI, oge}}}))
                     .get<std::string>();
        } catch (const std::runtime_error&) {
        }
        throw std::runtime_error(std::string(e.what()) + "\nthe element: " + html);
      }
    }
    std::this_thread::sleep_for(200ms);
  }
}

// Types into the element without clearing it, so text already in a field stays.
void Surucu::yaz(const std::string& oge, const std::string& metin) {
  istek("POST", "/session/" + oturum_ + "/element/" + oge + "/value", {{"text", metin}});
}

std::string Surucu::metin(const std::string& oge) {
  return istek("GET", "/session/" + oturum_ + "/element/" + oge + "/text").get<std::string>();
}

void Surucu::ctrl_ile(char harf) {
  const std::string ctrl = "\xEE\x80\x89";  // U+E009, Control
  // The key is a single byte, so harf has to be an ASCII character.
  const std::string tus(1, harf);
  // The outer braces make a list with one input source. Its steps run in order, so Control is down
  // before the letter and released after it.
  json tuslar = {{{"type", "key"},
                  {"id", "klavye"},
                  {"actions",
                   {{{"type", "keyDown"}, {"value", ctrl}},
                    {{"type", "keyDown"}, {"value", tus}},
                    {{"type", "keyUp"}, {"value", tus}},
                    {{"type", "keyUp"}, {"value", ctrl}}}}}};
  istek("POST", "/session/" + oturum_ + "/actions", {{"actions", tuslar}});
  // Releases whatever the driver still holds as pressed, so no key state carries over into the
  // next action.
  istek("DELETE", "/session/" + oturum_ + "/actions");
}

// Takes a string because special keys are private-use code points of several UTF-8 bytes, such as
// the three of Escape, "\xEE\x80\x8C".
void Surucu::tus(const std::string& t) {
  json tuslar = {{{"type", "key"},
                  {"id", "klavye"},
                  {"actions", {{{"type", "keyDown"}, {"value", t}}, {{"type", "keyUp"}, {"value", t}}}}}};
  istek("POST", "/session/" + oturum_ + "/actions", {{"actions", tuslar}});
  istek("DELETE", "/session/" + oturum_ + "/actions");
}

std::string Surucu::ekran_goruntusu() {
  const json d = istek("GET", "/session/" + oturum_ + "/screenshot");
  // The driver sends the PNG as Base64 text; the caller gets the raw bytes in a string.
  auto png = base64_coz(d.get<std::string>());
  if (!png) throw std::runtime_error("the screenshot is not Base64");
  return *png;
}

std::string Surucu::sayfa_metni() {
  // innerText gives the text as rendered, without hidden parts, and a page that has no body yet
  // gives an empty string.
  return calistir("return document.body ? document.body.innerText : '';").get<std::string>();
}

}  // namespace dokvara::uctan_uca
