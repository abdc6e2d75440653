#pragma once
// The program's window icon: the 48 x 48 picture of the desktop icons
// (data/bipit.svg), drawn at build time and built into the program.

#include <cstdint>
#include <vector>

namespace assets {

struct IconPixels {
  int width = 0;
  int height = 0;
  // Rows top to bottom, four bytes a pixel in the order R, G, B, A, with
  // straight (not premultiplied) alpha: the layout of SDL_PIXELFORMAT_RGBA32,
  // pitch 4 * width. Empty when the picture could not be read.
  std::vector<uint8_t> rgba;
};

// Decoded on the first call; the same pixels afterwards.
const IconPixels& iconPixels();

}  // namespace assets
