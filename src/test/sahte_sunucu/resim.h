// Small pictures drawn by code for the demo marina's boat photos: a PNG
// encoder (uncompressed deflate blocks, so no library is needed) and a boat
// scene in a few colours.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dokvara::test {

// An 8-bit RGB PNG of `genislik` x `yukseklik` pixels; `rgb` holds three
// bytes per pixel, row by row.
std::string png_yaz(int genislik, int yukseklik, const std::vector<uint8_t>& rgb);

// A boat under sail on the sea, its sail in one of five colours by `ton`.
std::string tekne_png(int ton);

}  // namespace dokvara::test
