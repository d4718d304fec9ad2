#include "platform/surec.h"

#include <fcntl.h>

#include <string>

#include <gtest/gtest.h>

#include "test/dosya_surec.h"

namespace dokvara::platform {
namespace {

using test::cocukta;

TEST(YenidenBaslat, ExecsWithTheArgumentsAndPassesOnNoDescriptor) {
  // An open descriptor without close-on-exec, as a library might leave one:
  // the new program must not find it.
  const int durum = cocukta([] {
    const int fd = ::open("/dev/null", O_RDONLY);
    if (fd < 3) return 98;
    auto s = surec_yeniden_baslat("/bin/sh", {"sh", "-c", "[ -e /proc/self/fd/$1 ] && exit 3; [ \"$2\" = 'ş b' ] || exit 4; exit 7",
                                              "sh", std::to_string(fd), "ş b"});
    return s ? 0 : 99;
  });
  EXPECT_EQ(durum, 7);

  EXPECT_EQ(cocukta([] {
              auto s = surec_yeniden_baslat("/yok/dokvara", {"dokvara"});
              return !s && s.error().starts_with("Program yeniden başlatılamadı: ") ? 0 : 1;
            }),
            0);
  // Without even argv[0], nothing is exec'd and the process goes on.
  auto bos = surec_yeniden_baslat("/bin/sh", {});
  ASSERT_FALSE(bos);
  EXPECT_TRUE(bos.error().starts_with(YENIDEN_BASLATILAMADI)) << bos.error();
}

}  // namespace
}  // namespace dokvara::platform
