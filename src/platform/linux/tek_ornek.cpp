// The single-instance guard on Linux.
//
// The first instance holds an exclusive flock on <folder>/<id>.lock and
// listens on the Unix socket <folder>/<id>.soket; <folder> is
// $XDG_RUNTIME_DIR, or /tmp/<id>-<uid> (made 0700 and checked to be ours)
// when the session has none. A later start fails to take the lock, connects,
// sends "activate" and ends. The lock file descriptor is O_CLOEXEC, so a
// restart by exec does not inherit it, and the kernel drops the lock when the
// holder dies however it ends.
//
//   tek_ornek_al --lock taken--> first: listens; etkinlestir per "activate"
//                --lock busy---> second: sends "activate", empty koruma
//
// The data folder has a lock of its own (<data folder>/.dokvara.kilit), so
// that programs started with different runtime folders still never open one
// database together.
#include "platform/tek_ornek.h"

#include "temel/is_parcacigi.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace dokvara::platform {

namespace {

constexpr std::string_view MESAJ = "activate";
constexpr int BAGLANMA_DENEMESI = 40;  // x 50 ms: the first may be between flock and listen

std::string sistem_hatasi(const std::string& ne) { return ne + ": " + std::strerror(errno); }

// The folder of the lock and the socket: the session's runtime folder, else a
// private one under /tmp that nobody else can have prepared.
Sonuc<std::string> klasor_bul(std::string_view kimlik) {
  const char* calisma = std::getenv("XDG_RUNTIME_DIR");
  if (calisma != nullptr && calisma[0] == '/') {
    struct stat s;
    if (stat(calisma, &s) == 0 && S_ISDIR(s.st_mode)) return std::string(calisma);
  }
  const std::string klasor = "/tmp/" + std::string(kimlik) + "-" + std::to_string(getuid());
  if (mkdir(klasor.c_str(), 0700) != 0 && errno != EEXIST)
    return hata(sistem_hatasi("tek örnek klasörü oluşturulamadı (" + klasor + ")"));
  struct stat s;
  if (lstat(klasor.c_str(), &s) != 0) return hata(sistem_hatasi("tek örnek klasörü okunamadı"));
  if (!S_ISDIR(s.st_mode) || s.st_uid != getuid() || (s.st_mode & 077) != 0)
    return hata("tek örnek klasörü güvenli değil: " + klasor);
  return klasor;
}

Sonuc<sockaddr_un> soket_adresi(const std::string& yol) {
  sockaddr_un adres{};
  adres.sun_family = AF_UNIX;
  if (yol.size() >= sizeof adres.sun_path) return hata("tek örnek soketinin yolu çok uzun: " + yol);
  std::memcpy(adres.sun_path, yol.c_str(), yol.size() + 1);
  return adres;
}

class TekOrnekLinux final : public TekOrnek {
 public:
  // Takes over the descriptors; the guard's thread starts with dinlemeye_basla.
  TekOrnekLinux(int kilit, int dinleyen, int durdur, std::string soket_yolu)
      : kilit_(kilit), dinleyen_(dinleyen), durdur_(durdur), soket_yolu_(std::move(soket_yolu)) {}
  ~TekOrnekLinux() override {
    if (is_.joinable()) {
      const uint64_t bir = 1;
      (void)!write(durdur_, &bir, sizeof bir);
      is_.join();
    }
    // The socket name goes while the lock is still held, so it never removes
    // a later instance's socket.
    unlink(soket_yolu_.c_str());
    close(dinleyen_);
    close(durdur_);
    close(kilit_);
  }

  // Listens on a thread of its own, calling `etkinlestir` per "activate".
  // Fails when no thread can be made.
  [[nodiscard]] Sonuc<void> dinlemeye_basla(std::function<void()> etkinlestir) {
    // An exception out of the callback ends the listener, and nobody waits
    // for it to report: the lock still holds, so a later start still ends,
    // only without bringing this window forward.
    is_ = TRY(beklenen_is_parcacigi_baslat([this, e = std::move(etkinlestir)] { dinle(e); }, nullptr));
    return {};
  }

 private:
  void dinle(const std::function<void()>& etkinlestir) {
    for (;;) {
      pollfd p[2] = {{dinleyen_, POLLIN, 0}, {durdur_, POLLIN, 0}};
      if (poll(p, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (p[1].revents != 0) return;
      const int baglanti = accept4(dinleyen_, nullptr, nullptr, SOCK_CLOEXEC);
      if (baglanti < 0) continue;
      if (istek_oku(baglanti) && etkinlestir) etkinlestir();
      close(baglanti);
    }
  }

  // True when the peer is this user and sent "activate". A peer that sends
  // nothing is dropped after a second, so it cannot hold the guard's thread.
  static bool istek_oku(int baglanti) {
    ucred kim{};
    socklen_t boy = sizeof kim;
    if (getsockopt(baglanti, SOL_SOCKET, SO_PEERCRED, &kim, &boy) != 0 || kim.uid != getuid())
      return false;
    timeval sure{1, 0};
    setsockopt(baglanti, SOL_SOCKET, SO_RCVTIMEO, &sure, sizeof sure);
    char tampon[32];
    std::size_t alinan = 0;
    while (alinan < sizeof tampon) {
      const ssize_t n = recv(baglanti, tampon + alinan, sizeof tampon - alinan, 0);
      if (n <= 0) break;
      alinan += static_cast<std::size_t>(n);
    }
    return std::string_view(tampon, alinan) == MESAJ;
  }

  int kilit_, dinleyen_, durdur_;
  std::string soket_yolu_;
  std::thread is_;
};

// The second start: tell the first to come forward. Best effort: when the
// first instance cannot be reached (it is ending, or hangs), this start still
// ends, so two instances never run at once.
void etkinlestirme_gonder(const sockaddr_un& adres) {
  for (int deneme = 0; deneme < BAGLANMA_DENEMESI; ++deneme) {
    const int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return;
    if (connect(s, reinterpret_cast<const sockaddr*>(&adres), sizeof adres) == 0) {
      (void)!send(s, MESAJ.data(), MESAJ.size(), MSG_NOSIGNAL);
      shutdown(s, SHUT_WR);
      // Wait until the first instance has read it and closed.
      timeval sure{2, 0};
      setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &sure, sizeof sure);
      char c;
      while (recv(s, &c, 1, 0) > 0) {
      }
      close(s);
      return;
    }
    close(s);
    usleep(50 * 1000);
  }
}

// The data folder's lock: the descriptor, closed (and the lock dropped)
// with the guard.
class VeriKilidi final : public TekOrnek {
 public:
  explicit VeriKilidi(int fd) : fd_(fd) {}
  ~VeriKilidi() override {
    if (fd_ >= 0) close(fd_);
  }

 private:
  int fd_;
};

constexpr const char* VERI_KILIDI = ".dokvara.kilit";

}  // namespace

Sonuc<std::unique_ptr<TekOrnek>> veri_kilidi_al(const std::filesystem::path& veri_klasoru) {
  std::error_code e;
  std::filesystem::create_directories(veri_klasoru, e);  // a failure shows in the open below
  const std::string yol = (veri_klasoru / VERI_KILIDI).string();
  const int fd = open(yol.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    if (errno == ENOENT || errno == EROFS || errno == EACCES || errno == EPERM || errno == ENOSPC)
      return std::unique_ptr<TekOrnek>(std::make_unique<VeriKilidi>(-1));
    return hata(sistem_hatasi("veri klasörünün kilidi açılamadı (" + yol + ")"));
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int neden = errno;
    close(fd);
    if (neden == EWOULDBLOCK) return hata(VERI_KLASORU_KULLANIMDA);
    errno = neden;
    return hata(sistem_hatasi("veri klasörünün kilidi alınamadı"));
  }
  return std::unique_ptr<TekOrnek>(std::make_unique<VeriKilidi>(fd));
}

Sonuc<TekOrnekSonucu> tek_ornek_al(std::string_view kimlik, std::function<void()> etkinlestir) {
  const std::string klasor = TRY(klasor_bul(kimlik));
  const std::string kilit_yolu = klasor + "/" + std::string(kimlik) + ".lock";
  const std::string soket_yolu = klasor + "/" + std::string(kimlik) + ".soket";
  const sockaddr_un adres = TRY(soket_adresi(soket_yolu));

  const int kilit = open(kilit_yolu.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (kilit < 0) return hata(sistem_hatasi("tek örnek kilidi açılamadı (" + kilit_yolu + ")"));
  if (flock(kilit, LOCK_EX | LOCK_NB) != 0) {
    const int neden = errno;
    close(kilit);
    if (neden != EWOULDBLOCK) {
      errno = neden;
      return hata(sistem_hatasi("tek örnek kilidi alınamadı"));
    }
    etkinlestirme_gonder(adres);
    return TekOrnekSonucu{};
  }

  // First instance. A socket left by an instance that died is ours to replace.
  unlink(soket_yolu.c_str());
  const int dinleyen = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (dinleyen < 0) {
    close(kilit);
    return hata(sistem_hatasi("tek örnek soketi oluşturulamadı"));
  }
  if (bind(dinleyen, reinterpret_cast<const sockaddr*>(&adres), sizeof adres) != 0 ||
      listen(dinleyen, 4) != 0) {
    const std::string metin = sistem_hatasi("tek örnek soketi dinlenemedi (" + soket_yolu + ")");
    close(dinleyen);
    close(kilit);
    return hata(metin);
  }
  const int durdur = eventfd(0, EFD_CLOEXEC);
  if (durdur < 0) {
    const std::string metin = sistem_hatasi("tek örnek olay tanımlayıcısı oluşturulamadı");
    unlink(soket_yolu.c_str());
    close(dinleyen);
    close(kilit);
    return hata(metin);
  }
  // From here the guard owns the descriptors: a failure releases them with it.
  auto koruma = std::make_unique<TekOrnekLinux>(kilit, dinleyen, durdur, soket_yolu);
  if (auto s = koruma->dinlemeye_basla(std::move(etkinlestir)); !s)
    return hata("tek örnek dinleyicisi başlatılamadı: " + s.error());
  TekOrnekSonucu sonuc;
  sonuc.koruma = std::move(koruma);
  return sonuc;
}

}  // namespace dokvara::platform
