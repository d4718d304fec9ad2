#include "platform/dosya.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace dokvara::platform {

namespace fs = std::filesystem;

namespace {

Sonuc<void> sistem_hatasi(int hata_no) { return hata(std::string(std::strerror(hata_no))); }

bool tam_yaz(int fd, std::string_view veri) {
  while (!veri.empty()) {
    const ssize_t n = ::write(fd, veri.data(), veri.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    veri.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

Sonuc<void> dosya_atomik_yaz(const fs::path& yol, std::string_view bayt, fs::perms kip) {
  const fs::path klasor = yol.has_parent_path() ? yol.parent_path() : fs::path(".");
  // Hidden, so that a temporary a crash left behind does not look like a file
  // of the program's.
  std::string gecici = (klasor / ("." + yol.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkostemp(gecici.data(), O_CLOEXEC);
  if (fd < 0) return sistem_hatasi(errno);
  auto vazgec = [&](int hata_no, bool acik) {
    if (acik) ::close(fd);
    ::unlink(gecici.c_str());
    return sistem_hatasi(hata_no);
  };
  if (!tam_yaz(fd, bayt)) return vazgec(errno, true);
  if (::fchmod(fd, static_cast<mode_t>(kip) & 07777) != 0) return vazgec(errno, true);
  if (::fsync(fd) != 0) return vazgec(errno, true);
  // close() reports a late write failure.
  if (::close(fd) != 0) return vazgec(errno, false);
  if (::rename(gecici.c_str(), yol.c_str()) != 0) return vazgec(errno, false);

  // The rename is durable only once the folder is synced. Some file systems
  // cannot sync a folder (EINVAL): the file is in place then, and that is as
  // far as they go.
  const int kfd = ::open(klasor.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (kfd < 0) return sistem_hatasi(errno);
  const int s = ::fsync(kfd);
  const int e = errno;
  ::close(kfd);
  if (s != 0 && e != EINVAL) return sistem_hatasi(e);
  return {};
}

}  // namespace dokvara::platform
