/*
 * Turns drawn cairo surfaces into forms that composite cheaply: full pixels, coverage with a
 * single colour, or rows of equal-pixel runs. A surface goes through seal() first, which wraps its
 * memory in a pixman image; keepCoverageOnly() may then swap both for a smaller pair. Runs are
 * filled band by band with append() and read back through each(), which unpack() and over() share.
 * The pixman image borrows the surface's memory, so the two must be replaced and released
 * together.
 */
#include "render/CachedImage.h"

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace render {

namespace {

// pixman's x * a / 255, rounded as its compositing rounds it.
uint32_t mul8(uint32_t x, uint32_t a) {
  // Rounded division by 255 without dividing, for x and a up to 255: 200 * 128 + 128 = 25728, plus
  // its own high byte 100 is 25828, shifted down gives 100 (exactly 100.39).
  uint32_t t = x * a + 0x80;
  return ((t >> 8) + t) >> 8;
}

}  // namespace

void seal(Cached& c) {
  if (cairo_surface_status(c.surface) != CAIRO_STATUS_SUCCESS || !cairo_image_surface_get_data(c.surface)) {
    cairo_surface_destroy(c.surface);
    c.surface = nullptr;
    c.w = c.h = 0;
    c.failed = true;
    return;
  }
  // Pending cairo drawing must reach memory before the pixels are read directly.
  cairo_surface_flush(c.surface);
  auto* data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(c.surface));
  int stride = cairo_image_surface_get_stride(c.surface);
  c.opaque = true;
  for (int y = 0; y < c.h && c.opaque; ++y) {
    const uint32_t* row = data + size_t(y) * size_t(stride / 4);
    for (int x = 0; x < c.w; ++x)
      if ((row[x] >> 24) != 0xff) {
        c.opaque = false;
        break;
      }
  }
  // pixman neither copies nor frees these bits, so the surface must outlive pix.
  c.pix = pixman_image_create_bits(c.opaque ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8, c.w, c.h, data, stride);
}

void keepCoverageOnly(Cached& c, unsigned rgb) {
  if (!c.pix || c.opaque) return;
  cairo_surface_t* cover = cairo_image_surface_create(CAIRO_FORMAT_A8, c.w, c.h);
  uint8_t* out = cairo_image_surface_get_data(cover);
  if (cairo_surface_status(cover) != CAIRO_STATUS_SUCCESS || !out) {
    cairo_surface_destroy(cover);
    return;
  }
  const auto* data = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(c.surface));
  size_t stride = size_t(cairo_image_surface_get_stride(c.surface)) / 4;
  size_t outStride = size_t(cairo_image_surface_get_stride(cover));
  const uint32_t r = (rgb >> 16) & 0xff, g = (rgb >> 8) & 0xff, b = rgb & 0xff;
  uint32_t expected[256];  // the pixel of each alpha
  for (uint32_t a = 0; a < 256; ++a) expected[a] = a << 24 | mul8(r, a) << 16 | mul8(g, a) << 8 | mul8(b, a);
  for (int y = 0; y < c.h; ++y) {
    const uint32_t* row = data + size_t(y) * stride;
    uint8_t* to = out + size_t(y) * outStride;
    for (int x = 0; x < c.w; ++x) {
      // One stray pixel ends the attempt; c has not been changed yet, so it stays whole.
      if (row[x] != expected[row[x] >> 24]) {
        cairo_surface_destroy(cover);
        return;
      }
      to[x] = uint8_t(row[x] >> 24);
    }
  }
  cairo_surface_mark_dirty(cover);
  // The old pix reads the old surface's memory, so it goes first.
  pixman_image_unref(c.pix);
  cairo_surface_destroy(c.surface);
  c.surface = cover;
  c.pix = pixman_image_create_bits(PIXMAN_a8, c.w, c.h, reinterpret_cast<uint32_t*>(out), int(outStride));
  // Times 257 widens 8 bits to 16 exactly: 0xff becomes 0xffff.
  pixman_color_t colour = {uint16_t(r * 257), uint16_t(g * 257), uint16_t(b * 257), 0xffff};
  c.ink = pixman_image_create_solid_fill(&colour);
}

// Bands must share one width, since each() ends a row's last run there. A row A A B B B adds
// pixels A, B with starts 0, 2. Starts are 16-bit, so a row can have at most 65536 columns.
void Runs::append(const uint32_t* rows, int w, int n, size_t stride) {
  if (rowStart.empty()) rowStart.push_back(0);
  width = w;
  for (int y = 0; y < n; ++y) {
    const uint32_t* row = rows + size_t(y) * stride;
    for (int x = 0; x < w;) {
      int e = x + 1;
      while (e < w && row[e] == row[x]) ++e;
      pixel.push_back(row[x]);
      start.push_back(uint16_t(x));
      x = e;
    }
    rowStart.push_back(uint32_t(pixel.size()));
  }
}

// The rectangle is not clipped here: it must lie within the stored rows and columns.
template <class Fill>
void Runs::each(int x0, int y0, int w, int n, uint32_t* out, size_t stride, Fill fill) const {
  for (int y = 0; y < n; ++y) {
    uint32_t* to = out + size_t(y) * stride;
    const size_t first = rowStart[size_t(y0) + size_t(y)], end = rowStart[size_t(y0) + size_t(y) + 1];
    // The run that holds x0: the last to start at or before it.
    size_t k =
        size_t(std::upper_bound(start.begin() + long(first), start.begin() + long(end), x0) - start.begin()) -
        1;
    for (int x = x0; x < x0 + w; ++k) {
      // A row's last run has no successor, so it ends at width. With starts 0, 2, width 5, x0 = 3
      // and w = 2, k is run 1 and two pixels are filled.
      const int next = std::min(x0 + w, k + 1 < end ? int(start[k + 1]) : width);
      fill(pixel[k], to + (x - x0), next - x);
      x = next;
    }
  }
}

void Runs::unpack(int x0, int y0, int w, int n, uint32_t* out, size_t stride) const {
  each(x0, y0, w, n, out, stride, [](uint32_t p, uint32_t* d, int len) { std::fill_n(d, len, p); });
}

namespace {

// `src` over `dst`, both premultiplied: pixman's two channels at a time,
// with its rounding of dst * (255 - alpha) / 255 and its saturating sum.
uint32_t overPixel(uint32_t src, uint32_t dst) {
  const uint32_t ia = 0xff - (src >> 24);
  // Each channel has 16 bits to itself; 255 * 255 + 128 still fits, so nothing carries into its
  // neighbour.
  uint32_t rb = (dst & 0xff00ff) * ia + 0x800080;
  rb = ((rb + ((rb >> 8) & 0xff00ff)) >> 8) & 0xff00ff;
  uint32_t ag = ((dst >> 8) & 0xff00ff) * ia + 0x800080;
  ag = ((ag + ((ag >> 8) & 0xff00ff)) >> 8) & 0xff00ff;
  rb += src & 0xff00ff;
  ag += (src >> 8) & 0xff00ff;
  // A sum above 255 sets bit 8 of its lane, turning 0x100 into 0xff, which fills the channel;
  // otherwise 0x100 is masked away.
  rb = (rb | (0x1000100 - ((rb >> 8) & 0xff00ff))) & 0xff00ff;
  ag = (ag | (0x1000100 - ((ag >> 8) & 0xff00ff))) & 0xff00ff;
  return rb | ag << 8;
}

// `src` over `n` pixels from `d`: four at a time where SSE2 is there, with
// the same arithmetic as overPixel (pixman's own SSE2 path).
void overRun(uint32_t src, uint32_t* d, int n) {
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i s = _mm_set1_epi32(int(src));
  const __m128i ia = _mm_set1_epi16(short(0xff - (src >> 24)));
  const __m128i half = _mm_set1_epi16(0x80);
  auto scale = [&](__m128i x) {  // 16-bit lanes: x * ia / 255, rounded
    __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, ia), half);
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
  };
  // Unaligned loads and stores, as a run may begin at any column.
  for (; n >= 4; n -= 4, d += 4) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
    __m128i lo = scale(_mm_unpacklo_epi8(v, zero)), hi = scale(_mm_unpackhi_epi8(v, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_adds_epu8(_mm_packus_epi16(lo, hi), s));
  }
#endif
  // The last 0 to 3 pixels, or the whole run without SSE2.
  for (; n > 0; --n, ++d) *d = overPixel(src, *d);
}

}  // namespace

void Runs::over(int x0, int y0, int w, int n, uint32_t* out, size_t stride) const {
  each(x0, y0, w, n, out, stride, [](uint32_t p, uint32_t* d, int len) {
    if (p >> 24 == 0xff)
      std::fill_n(d, len, p);
    else if (p != 0)
      overRun(p, d, len);
  });
}

size_t Runs::bytes() const {
  // Capacity, not size: the memory really held.
  return pixel.capacity() * sizeof(uint32_t) + start.capacity() * sizeof(uint16_t) +
         rowStart.capacity() * sizeof(uint32_t);
}

// The caller owns the result and must check its status: a failed surface is returned as it is, and
// without runs the image stays clear.
cairo_surface_t* unpacked(const Cached& c) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, c.w, c.h);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS || !c.runs) return s;
  cairo_surface_flush(s);
  c.runs->unpack(0, 0, c.w, c.h, reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s)),
                 size_t(cairo_image_surface_get_stride(s)) / 4);
  cairo_surface_mark_dirty(s);
  return s;
}

pixman_image_t* inColour(const Cached& c) {
  if (!c.ink) return c.pix;
  if (!c.coloured) {
    // Given no bits, pixman allocates its own, kept in c until drop(). On failure this returns
    // null and the next call tries again.
    c.coloured = pixman_image_create_bits(PIXMAN_a8r8g8b8, c.w, c.h, nullptr, 0);
    if (c.coloured)
      pixman_image_composite32(PIXMAN_OP_SRC, c.ink, c.pix, c.coloured, 0, 0, 0, 0, 0, 0, c.w, c.h);
  }
  return c.coloured;
}

void drop(Cached& c) {
  if (c.pix) pixman_image_unref(c.pix);
  if (c.ink) pixman_image_unref(c.ink);
  if (c.coloured) pixman_image_unref(c.coloured);
  if (c.surface) cairo_surface_destroy(c.surface);
  // Cleared pointers make a second drop() harmless and ready() false.
  c.pix = c.ink = c.coloured = nullptr;
  c.surface = nullptr;
  c.runs.reset();
}

size_t bytesOf(const Cached& c) {
  // pix is left out because it shares the surface's memory.
  return (c.runs ? c.runs->bytes() : 0) +
         (c.surface ? size_t(c.h) * size_t(cairo_image_surface_get_stride(c.surface)) : 0) +
         (c.coloured ? size_t(c.h) * size_t(pixman_image_get_stride(c.coloured)) : 0);
}

}  // namespace render
