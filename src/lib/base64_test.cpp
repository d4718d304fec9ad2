// Standard Base64 both ways: the encoder against RFC 4648's vectors and the
// library's constant-time encoder over every tail length and a large buffer;
// the strict decoder reads back what the encoder wrote.
#include "lib/base64.h"

#include <sodium.h>

#include <string>

#include <gtest/gtest.h>

namespace dokvara {
namespace {

std::string kutuphane_ile(const std::string& bayt) {
  std::string s(sodium_base64_ENCODED_LEN(bayt.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(s.data(), s.size(), reinterpret_cast<const unsigned char*>(bayt.data()), bayt.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  s.pop_back();
  return s;
}

TEST(Base64, RfcVectors) {
  const std::pair<const char*, const char*> durumlar[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},
                                                          {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
                                                          {"foobar", "Zm9vYmFy"}};
  for (const auto& [bayt, metin] : durumlar) {
    EXPECT_EQ(base64_yaz(bayt), metin) << bayt;
    EXPECT_EQ(base64_coz(metin), bayt) << metin;
  }
}

TEST(Base64, EveryByteAndEveryTailAsTheLibraryWritesIt) {
  std::string bayt;
  for (int i = 0; i < 3 * 256 + 2; ++i) bayt += static_cast<char>((i * 167) & 0xFF);
  for (std::size_t n = 0; n <= bayt.size(); n += (n < 64 ? 1 : 97)) {
    const std::string parca = bayt.substr(0, n);
    ASSERT_EQ(base64_yaz(parca), kutuphane_ile(parca)) << n;
    ASSERT_EQ(base64_coz(base64_yaz(parca)), parca) << n;
  }
  std::string buyuk(3 * 1024 * 1024 + 1, '\0');
  for (std::size_t i = 0; i < buyuk.size(); ++i) buyuk[i] = static_cast<char>((i * 2654435761u) >> 13);
  EXPECT_TRUE(base64_yaz(buyuk) == kutuphane_ile(buyuk));
}

}  // namespace
}  // namespace dokvara
