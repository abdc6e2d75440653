#pragma once
// A PNG file read back through Cairo, for the tests that look at pictures.

#include <cairo.h>

#include <cstdint>
#include <filesystem>

namespace testpng {

struct Png {
  cairo_surface_t* s = nullptr;
  explicit Png(const std::filesystem::path& path) : s(cairo_image_surface_create_from_png(path.c_str())) {}
  ~Png() { cairo_surface_destroy(s); }
  Png(const Png&) = delete;
  Png& operator=(const Png&) = delete;
  bool ok() const { return cairo_surface_status(s) == CAIRO_STATUS_SUCCESS; }
  int width() const { return cairo_image_surface_get_width(s); }
  int height() const { return cairo_image_surface_get_height(s); }
  uint32_t at(int x, int y) const {
    return *reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) +
                                              y * cairo_image_surface_get_stride(s) + x * 4);
  }
  // Red, green, blue for c = 0, 1, 2.
  int channel(int x, int y, int c) const { return at(x, y) >> (16 - 8 * c) & 0xff; }
  int brightness(int x, int y) const { return channel(x, y, 0) + channel(x, y, 1) + channel(x, y, 2); }
};

}  // namespace testpng
