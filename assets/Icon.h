#pragma once
// The program's window icon: the pictures of the desktop icons
// (data/bipit.svg) at every size installed, drawn at build time and built
// into the program.

#include <cstddef>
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

// Every size, smallest first; a picture that could not be read is left out.
// Decoded on the first call; the same pixels afterwards.
const std::vector<IconPixels>& iconPictures();

// The picture of the given width, or nullptr when there is none.
const IconPixels* iconPicture(int width);

namespace detail {
struct PngSpan {
  size_t offset, size;
};
}  // namespace detail

}  // namespace assets
