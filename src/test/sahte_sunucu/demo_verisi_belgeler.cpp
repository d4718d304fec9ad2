// The documents and photos of the sample marina that a newcomer opens first:
// a mooring contract as a PDF whose text keeps its Turkish letters, an
// identity card photographed as a JPEG, a signed entry form scanned as a
// PNG, an insurance policy page as a JPEG, and portrait photos of a few
// members. Every picture is drawn here by code (shapes and a small bitmap
// font of our own); the text is ours.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "test/sahte_sunucu/demo_verisi.h"
#include "test/sahte_sunucu/resim.h"
#include "test/sahte_sunucu/yardimci.h"

#include <jpeglib.h>  // last: it needs size_t and FILE declared

namespace dokvara::test {

using nlohmann::json;

namespace {

// Eight-bit channels in the order in which Tuval stores them and jpeg_yaz declares them (JCS_RGB).
struct Renk {
  uint8_t r, g, b;
};

// An RGB picture to draw on; everything outside it, or outside the clip
// box while one is set, is left out.
struct Tuval {
  int g, y;
  // Rows from the top down without padding, three bytes per pixel; jpeg_yaz relies on this when it
  // steps from row to row.
  std::vector<uint8_t> rgb;
  // The right and bottom edges are exclusive. The default of 1 << 20 (1048576) lies far beyond the
  // pictures drawn here, so it means no clipping.
  int kx0 = 0, ky0 = 0, kx1 = 1 << 20, ky1 = 1 << 20;  // the clip box

  // The buffer is sized from the members g and y, which works because they are declared before rgb
  // and so are set first. The clip defaults are also in place before the body runs, as kutu needs
  // them.
  Tuval(int genislik, int yukseklik, Renk zemin) : g(genislik), y(yukseklik), rgb(static_cast<std::size_t>(g) * y * 3) {
    kutu(0, 0, g, y, zemin);
  }
  // Replaces the current clip box rather than intersecting with it, and nothing remembers the old
  // one; kirpma goes back to no clipping at all.
  void kirp(int x, int yy, int en, int boy) { kx0 = x, ky0 = yy, kx1 = x + en, ky1 = yy + boy; }
  void kirpma() { kx0 = 0, ky0 = 0, kx1 = 1 << 20, ky1 = 1 << 20; }
  void nokta(int x, int yy, Renk c) {
    // The one bounds check of the drawing methods: the shapes, lines and letters all end up here,
    // so they may run over an edge without writing outside rgb.
    if (x < 0 || yy < 0 || x >= g || yy >= y || x < kx0 || yy < ky0 || x >= kx1 || yy >= ky1) return;
    // Widened before multiplying so that the index is computed in size_t. In a picture 640 wide,
    // pixel (2, 1) starts at (640 + 2) * 3 = 1926.
    const std::size_t i = (static_cast<std::size_t>(yy) * g + x) * 3;
    rgb[i] = c.r;
    rgb[i + 1] = c.g;
    rgb[i + 2] = c.b;
  }
  void kutu(int x, int yy, int en, int boy, Renk c) {
    // A width or height of zero or less draws nothing.
    for (int j = yy; j < yy + boy; ++j)
      for (int i = x; i < x + en; ++i) nokta(i, j, c);
  }
  void cerceve(int x, int yy, int en, int boy, int kalinlik, Renk c) {
    kutu(x, yy, en, kalinlik, c);
    kutu(x, yy + boy - kalinlik, en, kalinlik, c);
    kutu(x, yy, kalinlik, boy, c);
    kutu(x + en - kalinlik, yy, kalinlik, boy, c);
  }
  // A filled ellipse, or with `ic` > 0 a ring of that many pixels.
  void elips(int cx, int cy, int rx, int ry, Renk c, int ic = 0) {
    // Tests each pixel of the bounding box against the ellipse equation scaled to radius 1. The
    // radii must not be zero, and for a ring `ic` must stay below both of them.
    for (int j = cy - ry; j <= cy + ry; ++j)
      for (int i = cx - rx; i <= cx + rx; ++i) {
        const double dx = double(i - cx) / rx, dy = double(j - cy) / ry, d = dx * dx + dy * dy;
        if (d > 1.0) continue;
        // Leaves out what lies inside a second ellipse with both radii smaller by `ic`. With rx 52
        // and ic 5 the row through the centre is painted from 47 to 52 pixels out on each side.
        if (ic > 0) {
          const double ix = double(i - cx) / (rx - ic), iy = double(j - cy) / (ry - ic);
          if (ix * ix + iy * iy < 1.0) continue;
        }
        nokta(i, j, c);
      }
  }
  // A line `kalinlik` pixels wide from (x0, y0) to (x1, y1).
  void cizgi(double x0, double y0, double x1, double y1, int kalinlik, Renk c) {
    // One step more than the longer axis needs, so neighbouring stamps are less than a pixel apart
    // and leave no gaps, and a line of zero length still has adim 1 and no division by zero. From
    // (32, 0) to (36, 4), adim is 5 and each step moves 0.8 pixels.
    const int adim = static_cast<int>(std::max(std::abs(x1 - x0), std::abs(y1 - y0))) + 1;
    for (int k = 0; k <= adim; ++k) {
      const double t = double(k) / adim;
      // Stamps a square around the point; with width 2 it covers the point's own pixel and the one
      // before it on each axis.
      kutu(static_cast<int>(x0 + (x1 - x0) * t) - kalinlik / 2, static_cast<int>(y0 + (y1 - y0) * t) - kalinlik / 2,
           kalinlik, kalinlik, c);
    }
  }
  // Light grain and an uneven light, as a photograph or a scan has.
  void doku(int guc, uint32_t tohum) {
    // Changes the pixels that are already there and ignores the clip box, so it has to come after
    // all drawing, or later shapes would lie on top without grain.
    for (int j = 0; j < y; ++j)
      for (int i = 0; i < g; ++i) {
        // A linear congruential generator; unsigned arithmetic wraps, so the same seed gives the
        // same grain on every run.
        tohum = tohum * 1664525u + 1013904223u;
        // The top byte gives the noise and the position gives the shade, which grows towards the
        // lower right. With guc 6 the noise runs from -6 to 6, and the shade takes off 0 in the
        // top left corner and 5 in the bottom right of a 640 by 404 picture.
        const int gurultu = static_cast<int>((tohum >> 24) % (2 * guc + 1)) - guc - (i + j) * guc / (g + y);
        for (int k = 0; k < 3; ++k) {
          uint8_t& b = rgb[(static_cast<std::size_t>(j) * g + i) * 3 + k];
          // Added as int and then clamped: in eight bits 255 + 6 would wrap round to 5 and leave
          // dark specks on white. All three channels get the same amount, so the grain adds no
          // colour of its own.
          b = static_cast<uint8_t>(std::clamp(int(b) + gurultu, 0, 255));
        }
      }
  }

  void yazi(int x, int yy, const std::string& metin, int olcek, Renk c);
};

// A 5x7 bitmap font of capitals, digits and a few signs; Turkish capitals are
// their base letter with a mark above or below.
const std::map<char32_t, std::array<uint8_t, 7>>& yazi_tipi() {
  // Each letter is seven rows from top to bottom, and in each row the low five bits are the
  // columns, with 0x10 the leftmost. Only base letters belong here, since Tuval::yazi adds the
  // Turkish marks itself. Built once, at the first call.
  static const std::map<char32_t, std::array<uint8_t, 7>> t = {
      {U'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {U'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
      {U'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {U'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
      {U'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {U'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
      {U'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {U'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
      {U'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {U'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
      {U'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {U'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
      {U'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {U'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
      {U'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {U'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
      {U'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {U'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
      {U'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {U'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
      {U'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {U'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
      {U'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {U'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
      {U'Y', {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}}, {U'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
      {U'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {U'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
      {U'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {U'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
      {U'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {U'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
      {U'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {U'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
      {U'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {U'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
      {U'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}}, {U':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}},
      {U'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}}, {U'/', {0x01, 0x01, 0x02, 0x04, 0x08, 0x10, 0x10}},
      {U'(', {0x02, 0x04, 0x08, 0x08, 0x08, 0x04, 0x02}}, {U')', {0x08, 0x04, 0x02, 0x02, 0x02, 0x04, 0x08}},
      {U',', {0x00, 0x00, 0x00, 0x00, 0x0C, 0x04, 0x08}}, {U' ', {0, 0, 0, 0, 0, 0, 0}},
  };
  return t;
}

// The next code point of UTF-8 `s` at `i` (advanced past it).
char32_t kod_noktasi(const std::string& s, std::size_t& i) {
  // The caller must make sure that `i` is inside the string. The text is taken to be valid UTF-8;
  // malformed bytes are not reported.
  const auto b = static_cast<uint8_t>(s[i++]);
  if (b < 0x80) return b;
  // The number of continuation bytes, told from the lead byte.
  const int ek = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
  // Keeps only the payload bits of the lead byte: five, four or three of them for one, two or
  // three following bytes.
  char32_t c = b & (0x3F >> ek);
  // Appends six bits per following byte and stops at the end of a string that is cut short. İ is
  // the bytes C4 B0: 0xC4 leaves 4, and (4 << 6) | 0x30 gives 0x130.
  for (int k = 0; k < ek && i < s.size(); ++k) c = (c << 6) | (static_cast<uint8_t>(s[i++]) & 0x3F);
  return c;
}

// Capitals the Turkish way: i → İ, ı → I.
char32_t buyuk_harf(char32_t c) {
  switch (c) {
    case U'i': return U'İ';
    case U'ı': return U'I';
    case U'ç': return U'Ç';
    case U'ğ': return U'Ğ';
    case U'ö': return U'Ö';
    case U'ş': return U'Ş';
    case U'ü': return U'Ü';
    // Capitals, digits and signs pass through unchanged.
    default: return c >= U'a' && c <= U'z' ? c - 32 : c;
  }
}

// Draws from left to right, with (x, yy) the top left corner of the first base letter, not of its
// mark. Marks reach two rows above yy and cedillas go below the seventh row, so lines of text need
// that room between them. There is no wrapping; what passes the edge is cut off by nokta.
void Tuval::yazi(int x, int yy, const std::string& metin, int olcek, Renk c) {
  enum Isaret { Yok, Nokta, IkiNokta, Kavis, Cengel };
  for (std::size_t i = 0; i < metin.size();) {
    char32_t h = buyuk_harf(kod_noktasi(metin, i));
    Isaret isaret = Yok;
    // Splits a Turkish capital into a base letter that the font has and a mark to be drawn
    // separately.
    switch (h) {
      case U'Ç': h = U'C', isaret = Cengel; break;
      case U'Ş': h = U'S', isaret = Cengel; break;
      case U'Ğ': h = U'G', isaret = Kavis; break;
      case U'İ': h = U'I', isaret = Nokta; break;
      case U'Ö': h = U'O', isaret = IkiNokta; break;
      case U'Ü': h = U'U', isaret = IkiNokta; break;
      default: break;
    }
    // A character missing from the font leaves a blank of normal width, because x still advances
    // below.
    auto bul = yazi_tipi().find(h);
    if (bul != yazi_tipi().end())
      for (int sat = 0; sat < 7; ++sat)
        for (int sut = 0; sut < 5; ++sut)
          if (bul->second[sat] & (0x10 >> sut)) kutu(x + sut * olcek, yy + sat * olcek, olcek, olcek, c);
    // The mark above starts two rows up and is at most one row high at the scales used here, so a
    // gap stays between it and the letter.
    const int ust = yy - 2 * olcek, alt = yy + 7 * olcek;
    if (isaret == Nokta) kutu(x + 2 * olcek, ust, olcek, olcek, c);
    if (isaret == IkiNokta) kutu(x + 1 * olcek, ust, olcek, olcek, c), kutu(x + 3 * olcek, ust, olcek, olcek, c);
    if (isaret == Kavis) kutu(x + 1 * olcek, ust, 3 * olcek, olcek / 2 + 1, c);
    if (isaret == Cengel) kutu(x + 2 * olcek, alt, olcek, olcek, c), kutu(x + 1 * olcek, alt + olcek, olcek, olcek / 2 + 1, c);
    // Five columns and one of spacing: at scale 2 each character takes 12 pixels. The step is per
    // code point, so a two-byte Turkish letter is no wider than others.
    x += 6 * olcek;
  }
}

// A baseline JPEG of the picture.
std::string jpeg_yaz(const Tuval& t, int kalite) {
  jpeg_compress_struct c;
  jpeg_error_mgr hata;
  // The error manager must be set before jpeg_create_compress. The standard one prints a message
  // and ends the process on a fatal error, so no failure comes back to the caller.
  c.err = jpeg_std_error(&hata);
  jpeg_create_compress(&c);
  // A null buffer of size 0 makes jpeg_mem_dest allocate one and enlarge it as needed; it then
  // belongs to this function.
  unsigned char* tampon = nullptr;
  unsigned long boyut = 0;
  jpeg_mem_dest(&c, &tampon, &boyut);
  c.image_width = static_cast<JDIMENSION>(t.g);
  c.image_height = static_cast<JDIMENSION>(t.y);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  // Comes after in_color_space, from which the defaults choose the file's colour space, and before
  // the quality, whose tables it would otherwise overwrite.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, kalite, TRUE);
  jpeg_start_compress(&c, TRUE);
  // next_scanline is advanced by jpeg_write_scanlines, so the loop needs no counter of its own.
  while (c.next_scanline < c.image_height) {
    // JSAMPROW is not a pointer to const, but the compressor only reads the row.
    JSAMPROW satir = const_cast<uint8_t*>(t.rgb.data()) + static_cast<std::size_t>(c.next_scanline) * t.g * 3;
    jpeg_write_scanlines(&c, &satir, 1);
  }
  // Flushes the last bytes and sets the final `tampon` and `boyut`; neither may be used before
  // this.
  jpeg_finish_compress(&c);
  std::string jpeg(reinterpret_cast<const char*>(tampon), boyut);
  jpeg_destroy_compress(&c);
  // Destroying the compressor does not release the memory destination's buffer. The string above
  // has already copied it.
  std::free(tampon);
  return jpeg;
}

const Renk MUREKKEP{0x1f, 0x2a, 0x44}, GRI{0x8a, 0x90, 0x9c}, BEYAZ{0xff, 0xff, 0xff}, LACIVERT{0x1b, 0x3a, 0x6b},
    KIRMIZI{0xc0, 0x2b, 0x2b}, MAVI_MUREKKEP{0x23, 0x47, 0xb0};

// A head and shoulders against a plain background.
void portre(Tuval& t, int x, int y, int en, int boy, Renk zemin, Renk ten, Renk sac, Renk giysi) {
  // The shoulders reach below the frame on purpose: in the identity card's box, which ends at y
  // 290, their ellipse goes down to 340 and must not spill onto the card.
  t.kirp(x, y, en, boy);
  t.kutu(x, y, en, boy, zemin);
  const int cx = x + en / 2;
  t.elips(cx, y + boy * 95 / 100, en * 45 / 100, boy * 32 / 100, giysi);
  t.kutu(cx - en / 12, y + boy * 52 / 100, en / 6, boy / 6, ten);
  // The hair goes under the face: its ellipse is larger and sits higher, so the face painted next
  // leaves a rim of it. In a 240 pixel square the hair starts at y 34 and the face at y 50.
  t.elips(cx, y + boy * 38 / 100, en * 22 / 100, boy * 24 / 100, sac);
  t.elips(cx, y + boy * 42 / 100, en * 19 / 100, boy * 21 / 100, ten);
  // Lifts clipping altogether, so a clip box set by the caller does not survive this call.
  t.kirpma();
}

// A signature: a few loops of a pen.
void imza(Tuval& t, int x, int y, int en, Renk c) {
  double ox = x, oy = y;
  // Sixty short strokes, each starting where the last one ended, follow the sum of two sine waves.
  // The pen strays at most 16 pixels above or below `y`.
  for (int k = 1; k <= 60; ++k) {
    const double a = k / 60.0;
    const double nx = x + a * en, ny = y - std::sin(a * 14.0) * 10 - std::sin(a * 5.0) * 6;
    t.cizgi(ox, oy, nx, ny, 2, c);
    ox = nx, oy = ny;
  }
  // The stroke under the name, rising slightly to the right.
  t.cizgi(x + en * 0.1, y + 8, x + en * 0.9, y + 4, 2, c);
}

std::string kimlik_jpeg(const json& uye) {
  Tuval t(640, 404, {0x6b, 0x5f, 0x52});  // the desk it was photographed on
  t.kutu(24, 22, 592, 360, {0xe4, 0xee, 0xf3});
  t.kutu(24, 22, 592, 58, KIRMIZI);
  t.yazi(44, 36, "TÜRKİYE CUMHURİYETİ", 3, BEYAZ);
  t.yazi(430, 44, "KİMLİK KARTI", 2, BEYAZ);
  portre(t, 48, 100, 150, 190, {0xcf, 0xd9, 0xe0}, {0xe8, 0xbe, 0x9a}, {0x3b, 0x2a, 0x20}, LACIVERT);
  struct Alan {
    const char* etiket;
    std::string deger;
  } alanlar[] = {{"T.C. KİMLİK NO", metin(uye, "tc_kimlik")},
                 {"SOYADI", metin(uye, "last_name")},
                 {"ADI", metin(uye, "first_name")},
                 {"DOĞUM TARİHİ", metin(uye, "birth_date")}};
  int y = 104;
  for (const Alan& a : alanlar) {
    t.yazi(226, y, a.etiket, 1, GRI);
    // Fourteen pixels down leaves room for both marks: a cedilla in the label ends at y + 9, and a
    // dot above the value starts at y + 10.
    t.yazi(226, y + 14, a.deger, 2, MUREKKEP);
    y += 46;
  }
  t.yazi(48, 318, "SERİ NO: A07" + metin(uye, "member_no"), 2, MUREKKEP);
  imza(t, 440, 330, 140, MUREKKEP);
  // Last, so that the desk, the card and the writing share one grain. The fixed seed keeps the
  // picture the same for the same member data.
  t.doku(6, 11);
  return jpeg_yaz(t, 88);
}

// `bitis` is printed as given, so the caller has to pass the same date as the document record's
// expiry.
std::string police_jpeg(const json& uye, const json& tekne, const std::string& bitis) {
  Tuval t(600, 820, {0x55, 0x5a, 0x60});
  t.kutu(30, 26, 540, 768, {0xfb, 0xfa, 0xf5});
  t.kutu(30, 26, 540, 70, LACIVERT);
  t.yazi(56, 44, "DENİZ SİGORTA", 3, BEYAZ);
  t.yazi(56, 74, "YAT VE TEKNE POLİÇESİ", 1, BEYAZ);
  struct Satir {
    const char* etiket;
    std::string deger;
  } satirlar[] = {{"POLİÇE NO", "DS-2026-" + metin(uye, "member_no") + "41"},
                  {"SİGORTALI", metin(uye, "first_name") + " " + metin(uye, "last_name")},
                  {"TEKNE", metin(tekne, "name")},
                  {"BAYRAK", "TÜRK"},
                  {"TEMİNAT", "KASKO VE MALİ SORUMLULUK"},
                  {"BİTİŞ", bitis}};
  int y = 130;
  for (const Satir& s : satirlar) {
    t.yazi(56, y, s.etiket, 2, GRI);
    t.yazi(250, y, s.deger, 2, MUREKKEP);
    t.kutu(56, y + 24, 488, 1, {0xd5, 0xd3, 0xcc});
    y += 44;
  }
  // Grey bars stand in for the small print; every fourth one is shorter, like the last line of a
  // paragraph.
  for (int k = 0; k < 14; ++k) t.kutu(56, 420 + k * 18, k % 4 == 3 ? 300 : 488, 6, {0xc9, 0xcc, 0xd2});
  t.elips(450, 720, 52, 52, {0x3b, 0x5c, 0xb8}, 5);
  t.yazi(418, 714, "ONAY", 2, {0x3b, 0x5c, 0xb8});
  imza(t, 80, 730, 180, MAVI_MUREKKEP);
  t.doku(8, 23);
  return jpeg_yaz(t, 84);
}

std::string giris_formu_png(const json& uye, const std::string& tam_ad) {
  Tuval t(420, 594, BEYAZ);
  // At scale 1 a character takes 6 pixels, so 60 of them end at 30 + 360 = 390, level with the
  // rule under the heading.
  t.yazi(30, 34, tam_ad, 1, LACIVERT);  // up to 60 characters
  t.yazi(30, 64, "MARİNA GİRİŞ FORMU", 2, MUREKKEP);
  t.kutu(30, 88, 360, 2, MUREKKEP);
  struct Alan {
    const char* etiket;
    std::string deger;
  } alanlar[] = {{"ÜYE NO", metin(uye, "member_no")},
                 {"ADI SOYADI", metin(uye, "first_name") + " " + metin(uye, "last_name")},
                 {"TELEFON", metin(uye, "phone")},
                 {"ADRES", metin(uye, "address")},
                 {"İLÇE / İL", metin(uye, "district") + " / " + metin(uye, "city")}};
  int y = 110;
  for (const Alan& a : alanlar) {
    t.yazi(30, y, a.etiket, 1, GRI);
    t.yazi(130, y, a.deger, 1, MAVI_MUREKKEP);
    t.kutu(128, y + 11, 262, 1, GRI);
    y += 30;
  }
  const char* maddeler[] = {"MARİNA KURALLARINI OKUDUM.", "TEKNEMİN SİGORTASI GEÇERLİDİR.",
                            "KİŞİSEL VERİLERİMİN İŞLENMESİNE ONAY VERİYORUM."};
  y += 10;
  for (const char* m : maddeler) {
    t.cerceve(30, y - 2, 12, 12, 1, MUREKKEP);
    // The tick is two strokes that meet at (36, y + 8); the second one ends at the top right
    // corner of the box.
    t.cizgi(32, y + 4, 36, y + 8, 2, MAVI_MUREKKEP);
    t.cizgi(36, y + 8, 42, y - 2, 2, MAVI_MUREKKEP);
    t.yazi(52, y, m, 1, MUREKKEP);
    y += 26;
  }
  t.yazi(30, 470, "İMZA", 1, GRI);
  imza(t, 40, 510, 150, MAVI_MUREKKEP);
  t.elips(320, 505, 50, 50, KIRMIZI, 4);
  t.yazi(289, 499, "OFİS", 2, KIRMIZI);
  t.doku(5, 37);
  return png_yaz(t.g, t.y, t.rgb);
}

// `sira` must not be negative, as it indexes the tables. Looks repeat after four: 1 and 5 get the
// same colours and differ only in their grain.
std::string uye_fotografi(int sira) {
  const Renk zeminler[] = {{0xd8, 0xe6, 0xef}, {0xef, 0xe2, 0xd0}, {0xdf, 0xea, 0xdc}, {0xe6, 0xdd, 0xee}};
  const Renk tenler[] = {{0xf0, 0xc8, 0xa4}, {0xd9, 0xa8, 0x7e}, {0xe8, 0xbe, 0x9a}, {0xc6, 0x93, 0x6b}};
  const Renk saclar[] = {{0x2e, 0x22, 0x1c}, {0x6b, 0x4a, 0x2b}, {0x9a, 0x9a, 0x9a}, {0x1c, 0x1c, 0x1c}};
  const Renk giysiler[] = {LACIVERT, {0x2f, 0x6f, 0x5e}, {0x8c, 0x3b, 0x3b}, {0x4a, 0x4f, 0x5a}};
  Tuval t(240, 240, BEYAZ);
  // The hair table is read one place further on than the others, so a row's entries need not match
  // across the tables.
  portre(t, 0, 0, 240, 240, zeminler[sira % 4], tenler[sira % 4], saclar[(sira + 1) % 4], giysiler[sira % 4]);
  t.doku(4, 50u + static_cast<uint32_t>(sira));
  return jpeg_yaz(t, 86);
}

// Text for the PDF's string: Helvetica in WinAnsi, with the Turkish letters
// that WinAnsi lacks given codes 128-133 (the font's /Differences below).
std::string pdf_yazisi(const std::string& s) {
  std::string o;
  for (std::size_t i = 0; i < s.size();) {
    const char32_t c = kod_noktasi(s, i);
    unsigned kod = 0;
    switch (c) {
      case U'ğ': kod = 128; break;
      case U'Ğ': kod = 129; break;
      case U'ı': kod = 130; break;
      case U'İ': kod = 131; break;
      case U'ş': kod = 132; break;
      case U'Ş': kod = 133; break;
      // For these letters the WinAnsi code equals the Unicode code point, so ç (U+00E7) is 231.
      case U'ç': case U'Ç': case U'ö': case U'Ö': case U'ü': case U'Ü': kod = static_cast<unsigned>(c); break;
      case U'·': kod = 0xB7; break;
      // Any other character outside ASCII becomes a question mark, so new contract text may need a
      // new case here.
      default: kod = c < 0x80 ? static_cast<unsigned>(c) : '?';
    }
    // Unescaped, these would end or nest the PDF string, or start an escape.
    if (kod == '(' || kod == ')' || kod == '\\') o += '\\';
    if (kod >= 0x80) {
      char t[8];
      // Three octal digits each time, so that a digit following in the text is not read as part of
      // the code: ğ is 128 and becomes \200. That is five bytes with the terminator.
      std::snprintf(t, sizeof t, "\\%03o", kod);
      o += t;
    } else {
      o += static_cast<char>(kod);
    }
  }
  return o;
}

// A one-page contract: a title, paragraphs wrapped at about 88 characters,
// and the two signature places.
std::string sozlesme_pdf(const std::string& tam_ad, const std::string& uye, const std::string& tekne,
                         const std::string& yer, const std::string& tarih) {
  const std::vector<std::string> paragraflar = {
      "Bu sözleşme " + tam_ad + " (Marina) ile " + uye + " (Üye) arasında, " + tarih +
          " tarihinde, aşağıdaki koşullarla yapılmıştır.",
      "1. Konu. Marina, Üye'nin " + tekne + " adlı teknesine " + yer +
          " bağlama yerini bir yıl süreyle tahsis eder.",
      "2. Ücret. Yıllık bağlama ücreti her ayın ilk iş günü, on iki eşit taksitte ödenir. Geciken ödemeye "
      "aylık gecikme bedeli uygulanır.",
      "3. Sigorta. Üye, teknesinin kasko ve mali sorumluluk sigortasını sözleşme boyunca geçerli tutar ve "
      "poliçenin bir örneğini ofise verir.",
      "4. Güvenlik. Tekneye yakıt ikmali yalnız akaryakıt iskelesinde yapılır; iskelede açık ateş yakılmaz.",
      "5. Süre. Sözleşme, taraflardan biri bitişten otuz gün önce yazılı bildirimde bulunmadıkça bir yıl "
      "daha uzar.",
  };
  std::vector<std::string> satirlar;
  for (const std::string& p : paragraflar) {
    std::string satir, kelime;
    std::size_t uzunluk = 0;
    auto ekle = [&](const std::string& k) {
      std::size_t n = 0;
      // Counts characters and not bytes by skipping UTF-8 continuation bytes; otherwise lines with
      // many Turkish letters would break early.
      for (unsigned char ch : k) n += (ch & 0xC0) != 0x80;
      // `uzunluk` counts one space for every word. At 80, a word of 7 letters gives 88 and still
      // fits, while one of 8 gives 89 and starts a new line. The check for an empty line lets an
      // overlong word stand alone without a blank line before it.
      if (uzunluk + n + 1 > 88 && !satir.empty()) {
        satirlar.push_back(satir);
        satir.clear();
        uzunluk = 0;
      }
      satir += (satir.empty() ? "" : " ") + k;
      uzunluk += n + 1;
    };
    // Going byte by byte is fine here, since no byte of a multi-byte UTF-8 character equals a
    // space.
    for (char ch : p) {
      if (ch == ' ') {
        ekle(kelime);
        kelime.clear();
      } else {
        kelime += ch;
      }
    }
    // The last word has no space after it, so it is added here.
    ekle(kelime);
    satirlar.push_back(satir);
    // An empty string marks the gap between paragraphs; the layout below moves down 8 points for
    // it instead of 15.
    satirlar.push_back("");
  }
  std::string icerik = "BT /F1 18 Tf 60 770 Td (" + pdf_yazisi("BAĞLAMA SÖZLEŞMESİ") + ") Tj ET\n";
  icerik += "BT /F1 10 Tf 60 750 Td (" + pdf_yazisi(tam_ad) + ") Tj ET\n";
  // PDF coordinates grow upwards from the foot of the page, so going down the page means
  // subtracting.
  int y = 715;
  for (const std::string& s : satirlar) {
    // Every line is its own text object, so its Td counts from the page origin and not from the
    // line before.
    if (!s.empty()) icerik += "BT /F1 10 Tf 60 " + std::to_string(y) + " Td (" + pdf_yazisi(s) + ") Tj ET\n";
    y -= s.empty() ? 8 : 15;
  }
  y -= 40;
  // Two thin rules for the signatures, from x 60 to 240 and from 340 to 520; the captions start at
  // the same x values.
  icerik += "0.4 w 60 " + std::to_string(y) + " m 240 " + std::to_string(y) + " l S 340 " + std::to_string(y) +
            " m 520 " + std::to_string(y) + " l S\n";
  icerik += "BT /F1 10 Tf 60 " + std::to_string(y - 14) + " Td (" + pdf_yazisi("Marina adına") + ") Tj ET\n";
  icerik += "BT /F1 10 Tf 340 " + std::to_string(y - 14) + " Td (" + pdf_yazisi("Üye · " + uye) + ") Tj ET\n";
  // The names in /Differences take the codes from 128 upwards in the order listed, which must
  // match the cases in pdf_yazisi: gbreve is 128 and Scedilla 133.
  return tek_sayfa_pdf(icerik,
                       "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding << /Type /Encoding "
                       "/BaseEncoding /WinAnsiEncoding /Differences [128 /gbreve /Gbreve /dotlessi /Idotaccent "
                       "/scedilla /Scedilla] >> >>");
}

}  // namespace

// Each document is drawn first and then stored twice: as a member_documents row in `v` and as
// bytes in `dosyalar`, linked by the row's uuid. Members and boats must already have their ids and
// uuids, and fixed positions are used, so at least six members and three boats are needed.
void demo_belgelerini_ekle(MarinaVerisi& v, const std::vector<json>& uyeler, const std::vector<json>& tekneler,
                           const std::string& tam_ad, std::vector<std::pair<std::string, SahteDosya>>& dosyalar) {
  const Kaynak ilk{"ilk", {}};
  // `incelendi` false: the member sent it from the web panel and the office
  // has yet to review it, so it shows on the documents page's first tab.
  auto belge = [&](int u, const char* kategori, const char* baslik, const char* ad, const char* mime,
                   std::string icerik, int bitis, int yas, bool gorunur, json tekne_id, bool incelendi) {
    // The size is taken here, before the bytes are moved into `dosyalar` below. A `bitis` of 0
    // stores no expiry date, `yas` is the age of the upload in days, and a reviewed document gets
    // a review time half an hour after its upload.
    json kayit = v.ekle("member_documents",
                        {{"member_id", uyeler[u]["id"]},
                         {"boat_id", std::move(tekne_id)},
                         {"kategori", kategori},
                         {"baslik", baslik},
                         {"orijinal_ad", ad},
                         {"mime", mime},
                         {"boyut", icerik.size()},
                         {"yukleyen_tur", incelendi ? "ofis" : "uye"},
                         {"uyeye_gorunur", gorunur},
                         {"gecerlilik_bitis", bitis != 0 ? json(gun_sonra(bitis)) : json()},
                         {"notlar", nullptr},
                         {"created_at", gun_sonra(-yas) + " 11:00:00"},
                         {"incelendi_at", incelendi ? json(gun_sonra(-yas) + " 11:30:00") : json()}},
                        ilk);
    // The key needs the uuid from the record returned by ekle, so the row has to be added before
    // the file.
    dosyalar.push_back({"evrak:" + metin(kayit, "uuid"), {mime, std::move(icerik)}});
  };
  auto ad_soyad = [&](int u) { return metin(uyeler[u], "first_name") + " " + metin(uyeler[u], "last_name"); };

  // The dates agree with the text: signed 35 days ago and ending in 330 days makes the one year
  // the contract speaks of.
  belge(1, "sozlesme", "Bağlama sözleşmesi 2026", "baglama-sozlesmesi-2026.pdf", "application/pdf",
        sozlesme_pdf(tam_ad, ad_soyad(1), metin(tekneler[1], "name"), "A-12", gun_sonra(-35)), 330, 35, true,
        tekneler[1]["id"], true);
  belge(1, "kimlik", "Kimlik kartı (fotoğraf)", "kimlik-karti.jpg", "image/jpeg", kimlik_jpeg(uyeler[1]), 0, 35,
        false, json(), true);
  belge(2, "giris_formu", "İmzalı giriş formu (tarama)", "giris-formu-tarama.png", "image/png",
        giris_formu_png(uyeler[2], tam_ad), 0, 3, true, json(), false);
  // 160 is given twice, for the date printed on the policy and for the record's expiry; change
  // both together.
  belge(2, "sigorta", "Kasko poliçesi (fotoğraf)", "kasko-policesi.jpg", "image/jpeg",
        police_jpeg(uyeler[2], tekneler[2], gun_sonra(160)), 160, 1, true, tekneler[2]["id"], false);

  // Portraits of a few members, served as each member's photo.
  for (int u : {1, 2, 3, 5}) {
    const std::string yol = "uyeler/" + metin(uyeler[u], "member_no") + "/foto.jpg";
    // Only the record in `v` gets the path; the `uyeler` passed in stays as it was. The path is
    // built from member_no, while the file is listed under the uuid.
    v.guncelle("members", metin(uyeler[u], "uuid"), {{"photo_path", yol}}, ilk);
    dosyalar.push_back({"uye:" + metin(uyeler[u], "uuid"), {"image/jpeg", uye_fotografi(u)}});
  }
}

}  // namespace dokvara::test
