#include "platform/surec.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace dokvara::platform {

namespace fs = std::filesystem;

Sonuc<void> surec_yeniden_baslat(const fs::path& program, const std::vector<std::string>& argumanlar) {
  if (argumanlar.empty()) return hata(std::string(YENIDEN_BASLATILAMADI) + "argüman yok");
  // Nothing of this process but stdin, stdout and stderr reaches the new one.
  if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
    // Kernels before 5.11: mark the open descriptors one by one.
    std::error_code h;
    for (const auto& g : fs::directory_iterator("/proc/self/fd", h)) {
      int fd = -1;
      const std::string ad = g.path().filename().string();
      if (std::from_chars(ad.data(), ad.data() + ad.size(), fd).ec != std::errc() || fd < 3) continue;
      const int bayrak = ::fcntl(fd, F_GETFD);
      if (bayrak >= 0) ::fcntl(fd, F_SETFD, bayrak | FD_CLOEXEC);
    }
  }
  std::vector<char*> argv;
  for (const std::string& a : argumanlar) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::fflush(nullptr);  // what this run has written so far is not lost
  ::execv(program.c_str(), argv.data());
  return hata(std::string(YENIDEN_BASLATILAMADI) + std::strerror(errno));
}

}  // namespace dokvara::platform
