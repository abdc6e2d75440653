#pragma once
// What the window and whoever draws for it share, in neither's types: where
// the window stands, and a frame of pixels to show. The renderer fills a
// frame; the window copies the parts it names to the screen.

#include <cstdint>
#include <span>

namespace platform {

// A rectangle in pixels.
struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};

// The main window as the host declares it.
struct WindowSpec {
  const char* caption;
  int left, top;      // where the outer top-left corner of the frame goes
  int width, height;  // the client area, in window units
};

// A picture for the window: rows top to bottom, four bytes a pixel,
// premultiplied ARGB in native byte order (Cairo's ARGB32), opaque.
struct Frame {
  const uint8_t* pixels = nullptr;
  int width = 0, height = 0;  // in pixels
  int stride = 0;             // bytes from one row to the next
  double scale = 1;           // picture pixels per window unit (2 on a high-density screen)
  // The parts changed since the frame was last shown, in picture pixels; all
  // of it when `whole` is set (after an exposure, a new scale).
  std::span<const Rect> damage;
  bool whole = false;
};

// Pixels a window lends to be drawn into in place, so that no picture is
// kept beside its own: the layout of a Frame, writable. Null pixels: it has
// none to lend (a format other than four bytes a pixel, no surface).
struct Canvas {
  uint8_t* pixels = nullptr;
  int width = 0, height = 0;
  int stride = 0;
};

}  // namespace platform
