/*
 * Decodes the embedded PNGs through Cairo on first use and keeps the pixels for the rest of the
 * run. iconPictures() cuts each PNG out of the one byte array by its span and passes it to
 * decode(), which reads it through readPng(). iconPicture() searches the same list, which never
 * changes once built, so its pointers stay good.
 */
#include "assets/Icon.h"

#include <cairo.h>

#include <cstddef>
#include <cstring>
#include <utility>

namespace assets {

namespace detail {
// The PNG files one after another, written by cmake/embed-icon.cmake.
extern const uint8_t kIconPngs[];
extern const PngSpan kIconPngSpans[];
extern const size_t kIconPngCount;
}  // namespace detail

namespace {

struct PngReader {
  const uint8_t* at;
  size_t left;
};

cairo_status_t readPng(void* closure, unsigned char* data, unsigned int length) {
  auto* r = static_cast<PngReader*>(closure);
  // Cairo wants exactly `length` bytes or an error, and the test keeps memcpy inside this
  // picture's span.
  if (length > r->left) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, r->at, length);
  r->at += length;
  r->left -= length;
  return CAIRO_STATUS_SUCCESS;
}

// Cairo hands out premultiplied native-endian ARGB words; windows take
// straight alpha, so each colour is divided back out.
IconPixels decode(const uint8_t* png, size_t size) {
  IconPixels icon;
  PngReader reader{png, size};
  cairo_surface_t* s = cairo_image_surface_create_from_png_stream(readPng, &reader);
  // A failed load still returns a surface, in an error state, so it can be queried here and
  // destroyed below. A PNG without alpha loads in another format and leaves the icon empty too.
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS &&
      cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32) {
    cairo_surface_flush(s);
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    icon.width = w;
    icon.height = h;
    icon.rgba.resize(static_cast<size_t>(w) * h * 4);
    uint8_t* out = icon.rgba.data();
    for (int y = 0; y < h; ++y) {
      // Rows are found by the stride in bytes, which may exceed 4 * w.
      const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
      for (int x = 0; x < w; ++x, out += 4) {
        uint32_t p = row[x];
        unsigned a = p >> 24;
        // Adding a / 2 rounds to nearest: c = 64 at a = 128 gives 16384 / 128 = 128. Alpha 0 would
        // divide by zero, and since c <= a the result stays within 255.
        auto straight = [a](unsigned c) -> uint8_t { return a == 0 ? 0 : (c * 255 + a / 2) / a; };
        out[0] = straight((p >> 16) & 0xff);
        out[1] = straight((p >> 8) & 0xff);
        out[2] = straight(p & 0xff);
        out[3] = static_cast<uint8_t>(a);
      }
    }
  }
  cairo_surface_destroy(s);
  return icon;
}

}  // namespace

const std::vector<IconPixels>& iconPictures() {
  static const std::vector<IconPixels> icons = [] {
    std::vector<IconPixels> all;
    for (size_t i = 0; i < detail::kIconPngCount; ++i) {
      const detail::PngSpan& span = detail::kIconPngSpans[i];
      IconPixels icon = decode(detail::kIconPngs + span.offset, span.size);
      if (!icon.rgba.empty()) all.push_back(std::move(icon));
    }
    return all;
  }();
  return icons;
}

const IconPixels* iconPicture(int width) {
  for (const IconPixels& icon : iconPictures())
    if (icon.width == width) return &icon;
  return nullptr;
}

}  // namespace assets
