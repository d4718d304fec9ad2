#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#include "platform/dosya_yoneticisi.h"

namespace dokvara::platform {

Sonuc<bool> yeni_dosya_yaz(const std::filesystem::path& yol, std::span<const uint8_t> veri) {
  // O_EXCL with O_CREAT fails on any existing name, a dangling link included;
  // O_NOFOLLOW says the same for the last component in words.
  int fd = ::open(yol.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (errno == EEXIST) return false;
    return hata(::strerror(errno));
  }
  auto vazgec = [&](int e) -> Sonuc<bool> {
    ::close(fd);
    ::unlink(yol.c_str());
    return hata(::strerror(e));
  };
  std::size_t yazilan = 0;
  while (yazilan < veri.size()) {
    ssize_t n = ::write(fd, veri.data() + yazilan, veri.size() - yazilan);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return vazgec(errno);
    yazilan += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) {
    const int e = errno;
    ::unlink(yol.c_str());
    return hata(::strerror(e));
  }
  return true;
}

}  // namespace dokvara::platform
