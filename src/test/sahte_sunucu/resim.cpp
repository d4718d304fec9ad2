/*
 * Builds PNG files in memory, byte by byte, and paints the one scene that is encoded with them.
 * tekne_png fills a pixel buffer and hands it to png_yaz, which puts a filter byte before each
 * row, wraps the rows in a zlib stream and appends the chunks in the order IHDR, IDAT, IEND. The
 * helpers append to a string passed in by reference, so the order of calls is the order of bytes
 * in the file.
 */
#include "test/sahte_sunucu/resim.h"

#include <algorithm>
#include <array>

namespace dokvara::test {

namespace {

uint32_t crc32(const std::string& veri, std::size_t bas) {
  // The table is built on the first call and shared by later ones; initialisation of a local
  // static is thread-safe.
  static const std::array<uint32_t, 256> tablo = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = bas; i < veri.size(); ++i) c = tablo[(c ^ static_cast<uint8_t>(veri[i])) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void be32(std::string& s, uint32_t n) {
  for (int k = 3; k >= 0; --k) s += static_cast<char>((n >> (8 * k)) & 0xFF);
}

void parca(std::string& png, const char* tur, const std::string& veri) {
  be32(png, static_cast<uint32_t>(veri.size()));
  // The checksum covers the type and the data but not the length, so the start is taken after the
  // length has been written.
  const std::size_t bas = png.size();
  png += tur;
  png += veri;
  be32(png, crc32(png, bas));
}

// A zlib stream of stored (uncompressed) deflate blocks.
std::string zlib_sakla(const std::string& ham) {
  std::string z = "\x78\x01";
  std::size_t i = 0;
  // The body runs once even for empty input, since a deflate stream needs a final block.
  do {
    // A stored block's length field has 16 bits, hence the cap. The boat's 200 rows of 961 bytes
    // make 192200 bytes: two blocks of 65535 and a last one of 61130, which alone has the final
    // flag.
    const std::size_t n = std::min<std::size_t>(65535, ham.size() - i);
    z += static_cast<char>(i + n == ham.size() ? 1 : 0);
    z += static_cast<char>(n & 0xFF);
    z += static_cast<char>(n >> 8);
    // The length is followed by its one's complement, low byte first as well.
    z += static_cast<char>(~n & 0xFF);
    z += static_cast<char>((~n >> 8) & 0xFF);
    z.append(ham, i, n);
    i += n;
  } while (i < ham.size());
  uint32_t a = 1, b = 0;
  // Adler-32 of the raw data, not of the blocks; unlike the block lengths it is stored high byte
  // first.
  for (char ch : ham) {
    a = (a + static_cast<uint8_t>(ch)) % 65521;
    b = (b + a) % 65521;
  }
  be32(z, (b << 16) | a);
  return z;
}

struct Renk {
  uint8_t r, g, b;
};

}  // namespace

std::string png_yaz(int genislik, int yukseklik, const std::vector<uint8_t>& rgb) {
  std::string png = "\x89PNG\r\n\x1a\n";
  std::string ihdr;
  be32(ihdr, static_cast<uint32_t>(genislik));
  be32(ihdr, static_cast<uint32_t>(yukseklik));
  // The explicit length keeps the zero bytes, at which a plain literal would end.
  ihdr += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter method, no interlace
  parca(png, "IHDR", ihdr);
  std::string satirlar;
  for (int y = 0; y < yukseklik; ++y) {
    satirlar += '\0';  // filter: none
    // `rgb` must hold at least width x height x 3 bytes; the size is not checked here.
    satirlar.append(reinterpret_cast<const char*>(rgb.data()) + static_cast<std::size_t>(y) * genislik * 3,
                    static_cast<std::size_t>(genislik) * 3);
  }
  parca(png, "IDAT", zlib_sakla(satirlar));
  parca(png, "IEND", "");
  return png;
}

std::string tekne_png(int ton) {
  constexpr int G = 320, Y = 200;
  const Renk yelkenler[] = {{0x15, 0x97, 0xB5}, {0xC8, 0x9A, 0x52}, {0x12, 0x70, 0x46}, {0x5b, 0x3f, 0xc0},
                            {0xa8, 0x40, 0x2f}};
  const Renk gok{0xcf, 0xe8, 0xf5}, deniz{0x1d, 0x5f, 0xa8}, govde{0xff, 0xff, 0xff}, fok{0xf4, 0xf4, 0xf4};
  // The second remainder brings negative tones into range: -1 gives -1, then 4, the last colour.
  const Renk yelken = yelkenler[((ton % 5) + 5) % 5];
  std::vector<uint8_t> rgb(static_cast<std::size_t>(G) * Y * 3);
  for (int y = 0; y < Y; ++y) {
    for (int x = 0; x < G; ++x) {
      // Shapes are tested from back to front and a later match overwrites the colour, so the mast
      // covers the edge of the sail at x 160.
      Renk c = y < 130 ? gok : deniz;
      // Hull: a trapezoid from y 125 to 150, narrowing towards the keel.
      if (y >= 125 && y < 150) {
        // The inset grows by one pixel a row: x 75 to 245 at y 125, but 99 to 221 at y 149.
        const int iceri = (y - 125);
        if (x >= 75 + iceri && x <= 245 - iceri) c = govde;
      }
      // Main sail: a triangle left of the mast at x 160, from y 30 to 120.
      if (y >= 30 && y < 120 && x <= 160 && x >= 160 - (y - 30) * 60 / 90) c = yelken;
      // Jib: a smaller triangle right of the mast.
      if (y >= 40 && y < 120 && x > 165 && x <= 165 + (y - 40) * 50 / 80) c = fok;
      // Mast.
      if (x >= 160 && x <= 163 && y >= 25 && y < 125) c = {0x55, 0x45, 0x35};
      const std::size_t i = (static_cast<std::size_t>(y) * G + x) * 3;
      rgb[i] = c.r;
      rgb[i + 1] = c.g;
      rgb[i + 2] = c.b;
    }
  }
  return png_yaz(G, Y, rgb);
}

}  // namespace dokvara::test
