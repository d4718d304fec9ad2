#include "platform/tek_ornek.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace dokvara::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Counts activations and lets a test wait for them.
struct Sayac {
  std::mutex m;
  std::condition_variable cv;
  int n = 0;
  std::function<void()> geri() {
    return [this] {
      std::lock_guard<std::mutex> k(m);
      ++n;
      cv.notify_all();
    };
  }
  bool bekle(int hedef, std::chrono::milliseconds sure = 3s) {
    std::unique_lock<std::mutex> k(m);
    return cv.wait_for(k, sure, [&] { return n >= hedef; });
  }
  int deger() {
    std::lock_guard<std::mutex> k(m);
    return n;
  }
};

class TekOrnekTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* ust = std::getenv("TEK_ORNEK_COCUK")) {
      // A child: the parent's session folder, left for the parent to remove.
      setenv("XDG_RUNTIME_DIR", ust, 1);
      return;
    }
    char sablon[] = "/tmp/tek-ornek-test-XXXXXX";
    ASSERT_NE(mkdtemp(sablon), nullptr);
    klasor_ = sablon;
    setenv("XDG_RUNTIME_DIR", klasor_.c_str(), 1);
  }
  void TearDown() override {
    if (!klasor_.empty()) fs::remove_all(klasor_);
  }

  // Runs this test binary again with only `test` selected, the same
  // XDG_RUNTIME_DIR and the child switch set; returns its exit status.
  int cocuk(const char* test) {
    const std::string filtre = std::string("--gtest_filter=") + test;
    char* argv[] = {const_cast<char*>("/proc/self/exe"), const_cast<char*>(filtre.c_str()), nullptr};
    setenv("TEK_ORNEK_COCUK", klasor_.c_str(), 1);
    pid_t pid;
    const int r = posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv, environ);
    unsetenv("TEK_ORNEK_COCUK");
    if (r != 0) return -1;
    int durum = 0;
    waitpid(pid, &durum, 0);
    return WIFEXITED(durum) ? WEXITSTATUS(durum) : -1;
  }

  fs::path klasor_;
};

TEST_F(TekOrnekTest, SecondStartActivatesTheFirstOnce) {
  Sayac ilk_sayac, ikinci_sayac;
  auto ilk = tek_ornek_al("tr.dokvara.test", ilk_sayac.geri());
  ASSERT_TRUE(ilk) << ilk.error();
  ASSERT_TRUE(ilk->koruma);

  auto ikinci = tek_ornek_al("tr.dokvara.test", ikinci_sayac.geri());
  ASSERT_TRUE(ikinci) << ikinci.error();
  EXPECT_FALSE(ikinci->koruma);
  ASSERT_TRUE(ilk_sayac.bekle(1));
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(ilk_sayac.deger(), 1);
  EXPECT_EQ(ikinci_sayac.deger(), 0);

  // Another program id is another instance.
  auto baska = tek_ornek_al("tr.dokvara.baska", nullptr);
  ASSERT_TRUE(baska);
  EXPECT_TRUE(baska->koruma);

  // Once the first has gone, the next start is first again, and is reached.
  ilk->koruma.reset();
  Sayac yeni_sayac;
  auto yeni = tek_ornek_al("tr.dokvara.test", yeni_sayac.geri());
  ASSERT_TRUE(yeni);
  ASSERT_TRUE(yeni->koruma);
  auto sonraki = tek_ornek_al("tr.dokvara.test", nullptr);
  ASSERT_TRUE(sonraki);
  EXPECT_FALSE(sonraki->koruma);
  EXPECT_TRUE(yeni_sayac.bekle(1));
}

// The child half of the next test: another process, the same session.
TEST_F(TekOrnekTest, CocukIkinciBaslangic) {
  if (!std::getenv("TEK_ORNEK_COCUK")) GTEST_SKIP() << "runs as a child of SecondProcessActivatesTheFirst";
  auto r = tek_ornek_al("tr.dokvara.test", nullptr);
  if (!r) std::_Exit(3);
  std::_Exit(r->koruma ? 4 : 0);
}

TEST_F(TekOrnekTest, SecondProcessActivatesTheFirst) {
  if (std::getenv("TEK_ORNEK_COCUK")) GTEST_SKIP();
  Sayac sayac;
  auto ilk = tek_ornek_al("tr.dokvara.test", sayac.geri());
  ASSERT_TRUE(ilk && ilk->koruma);
  EXPECT_EQ(cocuk("TekOrnekTest.CocukIkinciBaslangic"), 0);
  EXPECT_TRUE(sayac.bekle(1));
}

// A program started while we hold the guard (the updater's restart execs the
// same way) must not keep the lock alive after we let it go.
TEST_F(TekOrnekTest, LockIsNotInheritedAcrossExec) {
  auto ilk = tek_ornek_al("tr.dokvara.test", nullptr);
  ASSERT_TRUE(ilk && ilk->koruma);
  pid_t uyuyan;
  char* argv[] = {const_cast<char*>("sleep"), const_cast<char*>("5"), nullptr};
  ASSERT_EQ(posix_spawnp(&uyuyan, "sleep", nullptr, nullptr, argv, environ), 0);

  ilk->koruma.reset();
  auto yeni = tek_ornek_al("tr.dokvara.test", nullptr);
  kill(uyuyan, SIGKILL);
  waitpid(uyuyan, nullptr, 0);
  ASSERT_TRUE(yeni) << yeni.error();
  EXPECT_TRUE(yeni->koruma);
}

// A stranger's bytes on the socket neither activate the window nor hold up a
// real second start behind them.
TEST_F(TekOrnekTest, OnlyTheActivateMessageCounts) {
  Sayac sayac;
  auto ilk = tek_ornek_al("tr.dokvara.test", sayac.geri());
  ASSERT_TRUE(ilk && ilk->koruma);
  const std::string yol = (klasor_ / "tr.dokvara.test.soket").string();

  auto baglan = [&] {
    const int s = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strcpy(a.sun_path, yol.c_str());
    EXPECT_EQ(connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    return s;
  };
  for (const char* metin : {"activat", "activate\n", "ACTIVATE", "activateactivate"}) {
    const int s = baglan();
    EXPECT_GT(send(s, metin, std::strlen(metin), 0), 0);
    shutdown(s, SHUT_WR);
    char c;
    while (recv(s, &c, 1, 0) > 0) {
    }
    close(s);
  }
  const int sessiz = baglan();  // connects and says nothing
  const auto bas = std::chrono::steady_clock::now();
  auto ikinci = tek_ornek_al("tr.dokvara.test", nullptr);
  ASSERT_TRUE(ikinci);
  EXPECT_FALSE(ikinci->koruma);
  EXPECT_TRUE(sayac.bekle(1));
  EXPECT_LT(std::chrono::steady_clock::now() - bas, 2500ms);
  EXPECT_EQ(sayac.deger(), 1);
  close(sessiz);
}

TEST_F(TekOrnekTest, WithoutRuntimeFolderUsesAPrivateTmpFolder) {
  unsetenv("XDG_RUNTIME_DIR");
  const std::string kimlik = "tr.dokvara.test-" + std::to_string(getpid());
  const fs::path yedek = "/tmp/" + kimlik + "-" + std::to_string(getuid());
  fs::remove_all(yedek);
  {
    auto r = tek_ornek_al(kimlik, nullptr);
    ASSERT_TRUE(r) << r.error();
    EXPECT_TRUE(r->koruma);
    struct stat s;
    ASSERT_EQ(lstat(yedek.c_str(), &s), 0);
    EXPECT_TRUE(S_ISDIR(s.st_mode));
    EXPECT_EQ(s.st_mode & 0777, 0700u);
  }
  fs::remove_all(yedek);

  // A folder someone else could have prepared is refused: open to others, or
  // a link to elsewhere.
  ASSERT_EQ(mkdir(yedek.c_str(), 0755), 0);
  chmod(yedek.c_str(), 0755);
  EXPECT_FALSE(tek_ornek_al(kimlik, nullptr));
  fs::remove_all(yedek);
  fs::create_directory_symlink(klasor_, yedek);
  EXPECT_FALSE(tek_ornek_al(kimlik, nullptr));
  fs::remove(yedek);
}

}  // namespace
}  // namespace dokvara::platform

namespace dokvara::platform {
namespace {

// The child of TheDataFolderHasAGuardOfItsOwn: started with a runtime folder
// of its own, it passes the session's guard as a first instance, and the
// data's guard then stops it.
TEST_F(TekOrnekTest, CocukAyniVeriBaskaOturum) {
  const char* ust = std::getenv("TEK_ORNEK_COCUK");
  if (!ust) GTEST_SKIP() << "runs as a child of TheDataFolderHasAGuardOfItsOwn";
  char sablon[] = "/tmp/tek-ornek-cocuk-XXXXXX";
  ASSERT_NE(mkdtemp(sablon), nullptr);
  setenv("XDG_RUNTIME_DIR", sablon, 1);
  auto oturum = tek_ornek_al("tr.dokvara.deneme", nullptr);
  const bool ilk = oturum && oturum->koruma != nullptr;
  oturum = {};
  fs::remove_all(sablon);
  ASSERT_TRUE(ilk);
  auto veri = veri_kilidi_al(fs::path(ust) / "veri");
  ASSERT_FALSE(veri.has_value());
  EXPECT_EQ(veri.error(), VERI_KLASORU_KULLANIMDA);
}

TEST_F(TekOrnekTest, TheDataFolderHasAGuardOfItsOwn) {
  if (std::getenv("TEK_ORNEK_COCUK")) GTEST_SKIP();
  const fs::path veri = klasor_ / "veri";
  {
    auto kilit = veri_kilidi_al(veri);
    ASSERT_TRUE(kilit.has_value()) << kilit.error();
    EXPECT_TRUE(fs::is_directory(veri));
    // Another program on the same data, whatever its runtime folder.
    EXPECT_EQ(cocuk("TekOrnekTest.CocukAyniVeriBaskaOturum"), 0);
    auto ikinci = veri_kilidi_al(veri);
    ASSERT_FALSE(ikinci.has_value());
    EXPECT_EQ(ikinci.error(), VERI_KLASORU_KULLANIMDA);
  }
  // Released with its holder.
  EXPECT_TRUE(veri_kilidi_al(veri).has_value());
}

}  // namespace
}  // namespace dokvara::platform
