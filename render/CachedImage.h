#pragma once
// A picture or a text drawn once and kept, ready for compositing: what the
// picture cache and the text images hold and the display list shows.

#include <cairo.h>
#include <pixman.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace render {

// A large picture on a large screen kept as runs of equal pixels, row by
// row: the panels are mostly flat colour, so a tenth of the bytes or less.
struct Runs {
  std::vector<uint32_t> pixel;     // premultiplied ARGB of each run
  std::vector<uint16_t> start;     // the column where each run starts
  std::vector<uint32_t> rowStart;  // each row's first run; one more at the end
  int width = 0;

  // Appends `n` rows of `w` pixels, `stride` pixels apart.
  void append(const uint32_t* rows, int w, int n, size_t stride);
  // Rows [y0, y0 + n) of columns [x0, x0 + w) into `out`, `stride` pixels a row.
  void unpack(int x0, int y0, int w, int n, uint32_t* out, size_t stride) const;
  // The same rectangle composited over `out` as pixman's OVER composites
  // it, to the bit; clear runs cost nothing and opaque ones a copy.
  void over(int x0, int y0, int w, int n, uint32_t* out, size_t stride) const;
  size_t bytes() const;

 private:
  // Calls fill(pixel, first pixel of `out`, count) for each run's part in the rectangle.
  template <class Fill>
  void each(int x0, int y0, int w, int n, uint32_t* out, size_t stride, Fill fill) const;
};

// Where its top-left pixel lies from the clip's origin, in image pixels.
struct Cached {
  cairo_surface_t* surface = nullptr;
  pixman_image_t* pix = nullptr;  // the same pixels, for compositing
  // A text is one colour: then pix holds only its coverage (A8, a quarter of
  // the bytes) and `ink` the colour; `coloured` is the image in colour, made
  // only for a text shown faded or transformed.
  pixman_image_t* ink = nullptr;
  mutable pixman_image_t* coloured = nullptr;
  int ox = 0, oy = 0, w = 0, h = 0;
  bool opaque = false;  // every pixel fully covered: a plain copy will do
  bool failed = false;  // cairo could not make the image (too large): nothing to show, nor to retry
  uint64_t used = 0;
  int rows = 0;  // drawn so far, from the top, while not ready()
  // Packed instead of surface and pix (opaque then says whether every run is).
  std::unique_ptr<Runs> runs;
  bool packing = false;  // drawn into `runs`, band by band

  bool ready() const { return pix || (runs && !packing); }
};

// Makes a freshly drawn image ready for compositing. An image cairo could
// not make has no pixels to read: it is dropped and shows nothing.
void seal(Cached& c);

// Keeps a sealed text image as its coverage alone when every pixel is
// `rgb` at its alpha, exactly what compositing the colour through that
// coverage gives back; anything else (a colour glyph) stays as it is.
void keepCoverageOnly(Cached& c, unsigned rgb);

// The image in colour: `pix` itself, or for a text kept as its coverage,
// the colour through it (made once, the pixels the text was drawn with).
pixman_image_t* inColour(const Cached& c);

// Packed `c` as an image of its own, for what needs one whole (a mirror).
cairo_surface_t* unpacked(const Cached& c);

// Lets go of every image `c` holds.
void drop(Cached& c);

// The bytes of pixels `c` holds.
size_t bytesOf(const Cached& c);

}  // namespace render
