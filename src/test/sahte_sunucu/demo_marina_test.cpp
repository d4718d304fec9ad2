// The demo marina as a newcomer runs it: the program of its own, started,
// stopped and started again with the same state folder. A computer enrolled
// with one run is still known to the next one, with what was changed
// meanwhile, whether the demo was stopped (SIGTERM) or killed a moment after
// the change; --yeni starts from a fresh sample that knows no computer.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "lib/http_istemci.h"
#include "test/dosya_surec.h"

namespace dokvara::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace std::chrono_literals;

// One run of the demo program, ended (SIGKILL) by the destructor if the test
// has not stopped it.
class DemoCalismasi {
 public:
  DemoCalismasi(const fs::path& klasor, const fs::path& durum, bool yeni) {
    fs::remove(klasor / "ortam");
    pid_ = ::fork();
    if (pid_ == 0) {
      std::vector<std::string> a = {DEMO_MARINA, "--klasor", klasor.string(), "--durum", durum.string()};
      if (yeni) a.push_back("--yeni");
      std::vector<char*> argv;
      for (auto& s : a) argv.push_back(s.data());
      argv.push_back(nullptr);
      std::freopen("/dev/null", "w", stdout);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    // The environment file appears once both servers listen.
    for (int i = 0; i < 300 && !fs::exists(klasor / "ortam"); ++i) std::this_thread::sleep_for(20ms);
    std::ifstream g(klasor / "ortam");
    for (std::string satir; std::getline(g, satir);) {
      auto deger = [&](const std::string& ad) -> std::optional<std::string> {
        const std::string on = "export " + ad + "='";
        if (!satir.starts_with(on)) return std::nullopt;
        return satir.substr(on.size(), satir.size() - on.size() - 1);
      };
      if (auto d = deger("SSL_CERT_FILE")) ca_ = *d;
      if (auto d = deger("DOKVARA_DEMO_MARINA_ADRESI")) adres_ = *d;
    }
    HttpAyarlari ayar = varsayilan_http_ayarlari();
    ayar.ca_dosyasi = ca_;
    if (auto i = HttpIstemci::olustur(ayar)) istemci_ = *i;
  }
  ~DemoCalismasi() {
    if (pid_ > 0) durdur(SIGKILL);
  }

  bool hazir() const { return pid_ > 0 && !adres_.empty() && istemci_ != nullptr; }

  // Sends `sinyal` and waits for the program to end; its exit status.
  int durdur(int sinyal) {
    ::kill(pid_, sinyal);
    int durum = 0;
    ::waitpid(pid_, &durum, 0);
    pid_ = -1;
    return WIFEXITED(durum) ? WEXITSTATUS(durum) : -1;
  }

  // A request to the marina server; the status and the parsed body.
  std::pair<long, json> iste(const std::string& yontem, const std::string& yol, const std::string& govde,
                             const std::string& icerik_turu, const std::string& anahtar = {}) {
    std::vector<std::pair<std::string, std::string>> b = {{"Accept", "application/json"}};
    if (!icerik_turu.empty()) b.emplace_back("Content-Type", icerik_turu);
    if (!anahtar.empty()) b.emplace_back("Authorization", "Bearer " + anahtar);
    auto y = istemci_->gonder({.yontem = yontem, .adres = adres_ + yol, .basliklar = b, .govde = govde});
    if (!y) return {0, json()};
    return {y->durum, json::parse(y->govde, nullptr, false)};
  }
  std::pair<long, json> senk(const std::string& yontem, const std::string& yol, const std::string& anahtar,
                             const json& govde = nullptr) {
    return iste(yontem, yol, govde.is_null() ? "" : govde.dump(), govde.is_null() ? "" : "application/json",
                anahtar);
  }

 private:
  pid_t pid_ = -1;
  std::string adres_, ca_;
  std::shared_ptr<HttpIstemci> istemci_;
};

TEST(DemoMarina, AnEnrolledComputerStaysKnownAcrossRunsUntilAFreshStart) {
  std::string sablon = (fs::temp_directory_path() / "dokvara-demo-test-XXXXXX").string();
  ASSERT_NE(::mkdtemp(sablon.data()), nullptr);
  const fs::path kok = sablon, klasor = kok / "calisma", durum = kok / "durum";
  fs::create_directories(klasor);
  const fs::path dosya = durum / "durum.cbor";

  std::string anahtar, uuid, tablo;
  int64_t imlec = 0;
  {
    DemoCalismasi d(klasor, durum, false);
    ASSERT_TRUE(d.hazir());
    ASSERT_TRUE(fs::exists(dosya)) << "the fresh sample is kept from the start";
    EXPECT_EQ(fs::status(dosya).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(durum).permissions() & fs::perms::all, fs::perms::owner_all);

    auto [kd, k] = d.iste("POST", "/api/sync/etkinlestir",
                          "kullanici=ofis&sifre=Marina2026%21&cihaz_uuid=5a1f0c3e-2b4d-4e6f-8a9b-0c1d2e3f4a5b"
                          "&cihaz_adi=Ofis-PC1&platform=linux&surum=1.0.10",
                          "application/x-www-form-urlencoded");
    ASSERT_EQ(kd, 200) << k.dump();
    anahtar = k["anahtar"];
    auto [pd, p] = d.senk("GET", "/api/sync/degisiklikler?sonra=0&limit=1", anahtar);
    ASSERT_EQ(pd, 200);
    tablo = p["degisiklikler"][0]["t"];
    uuid = p["degisiklikler"][0]["u"];
    auto [sd, son] = d.senk("GET", "/api/sync/degisiklikler?sonra=0&limit=1000", anahtar);
    while (son["daha_var"] == true)
      son = d.senk("GET", "/api/sync/degisiklikler?sonra=" + std::to_string(son["imlec"].get<int64_t>()) + "&limit=1000",
                   anahtar).second;
    imlec = son["imlec"];

    // A change, then the demo is killed once its file has been written again.
    const auto once = fs::last_write_time(dosya);
    auto [wd, w] = d.iste("POST", "/demo/web-duzenle",
                          json({{"tablo", tablo}, {"uuid", uuid}, {"alanlar", {{"notes", "ilk çalışmadan"}}}}).dump(),
                          "application/json");
    ASSERT_EQ(wd, 200) << w.dump();
    for (int i = 0; i < 500 && fs::last_write_time(dosya) == once; ++i) std::this_thread::sleep_for(20ms);
    EXPECT_NE(fs::last_write_time(dosya), once) << "a change is kept within a second or so";
    d.durdur(SIGKILL);
  }
  {
    DemoCalismasi d(klasor, durum, false);
    ASSERT_TRUE(d.hazir());
    EXPECT_EQ(d.senk("POST", "/api/sync/nabiz", anahtar, {{"bekleyen", 0}}).first, 200);
    auto [pd, p] = d.senk("GET", "/api/sync/degisiklikler?sonra=" + std::to_string(imlec) + "&limit=1000", anahtar);
    ASSERT_EQ(pd, 200);
    ASSERT_EQ(p["degisiklikler"].size(), 1u) << p.dump();
    EXPECT_EQ(p["degisiklikler"][0]["u"], uuid);
    EXPECT_EQ(p["degisiklikler"][0]["v"]["notes"], "ilk çalışmadan");
    imlec = p["imlec"];

    // A change just before an ordinary stop is kept by the stop itself.
    ASSERT_EQ(d.iste("POST", "/demo/web-duzenle",
                     json({{"tablo", tablo}, {"uuid", uuid}, {"alanlar", {{"notes", "ikinci"}}}}).dump(),
                     "application/json").first,
              200);
    EXPECT_EQ(d.durdur(SIGTERM), 0);
  }
  {
    DemoCalismasi d(klasor, durum, false);
    ASSERT_TRUE(d.hazir());
    auto [pd, p] = d.senk("GET", "/api/sync/degisiklikler?sonra=" + std::to_string(imlec) + "&limit=1000", anahtar);
    ASSERT_EQ(pd, 200);
    ASSERT_EQ(p["degisiklikler"].size(), 1u) << p.dump();
    EXPECT_EQ(p["degisiklikler"][0]["v"]["notes"], "ikinci");
    EXPECT_EQ(d.durdur(SIGTERM), 0);
  }
  {
    DemoCalismasi d(klasor, durum, true);
    ASSERT_TRUE(d.hazir());
    EXPECT_EQ(d.senk("POST", "/api/sync/nabiz", anahtar, {{"bekleyen", 0}}).first, 401)
        << "a fresh sample knows no computer";
    EXPECT_EQ(d.durdur(SIGTERM), 0);
  }
  {
    // What does not read as a kept state is refused, not replaced.
    std::ofstream(dosya, std::ios::trunc) << "bozuk";
    const pid_t pid = ::fork();
    if (pid == 0) {
      std::freopen("/dev/null", "w", stderr);
      ::execl(DEMO_MARINA, DEMO_MARINA, "--klasor", klasor.c_str(), "--durum", durum.c_str(), nullptr);
      ::_exit(127);
    }
    int st = 0;
    ::waitpid(pid, &st, 0);
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 1);
    EXPECT_EQ(oku(dosya), "bozuk");
  }
  std::error_code h;
  fs::remove_all(kok, h);
}

}  // namespace
}  // namespace dokvara::test
