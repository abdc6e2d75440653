#include "render/Renderer.h"

#include <cairo.h>
#include <pango/pangocairo.h>
#include <pixman.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>

#include "assets/Draw.h"
#include "assets/Fonts.h"
#include "assets/Pictures.h"
#include "render/Text.h"
#include "render/TextFit.h"
#include "runtime/Player.h"

// A frame is drawn in two passes. The first walks the display list and lists
// what it would draw, each item with the box of pixels it covers and what
// decides its look; comparing that list with the last frame's gives the
// damage: the boxes of items that appeared, went or changed. The second pass
// redraws only the damage, compositing the items that reach into it. Every
// picture is drawn once per scale it is shown at and kept; compositing is
// pixman's, straight, since most items are whole-pixel copies.

namespace render {

namespace {

// A picture or a text drawn once, with where its top-left pixel lies from the
// clip's origin, in image pixels.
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
  int rows = 0;  // drawn so far, from the top, while pix is null
};

// Makes a freshly drawn image ready for compositing. An image cairo could
// not make has no pixels to read: it is dropped and shows nothing.
void seal(Cached& c) {
  if (cairo_surface_status(c.surface) != CAIRO_STATUS_SUCCESS || !cairo_image_surface_get_data(c.surface)) {
    cairo_surface_destroy(c.surface);
    c.surface = nullptr;
    c.w = c.h = 0;
    c.failed = true;
    return;
  }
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
  c.pix = pixman_image_create_bits(c.opaque ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8, c.w, c.h, data, stride);
}

// pixman's x * a / 255, rounded as its compositing rounds it.
uint32_t mul8(uint32_t x, uint32_t a) {
  uint32_t t = x * a + 0x80;
  return ((t >> 8) + t) >> 8;
}

// Keeps a sealed text image as its coverage alone when every pixel is
// `rgb` at its alpha, exactly what compositing the colour through that
// coverage gives back; anything else (a colour glyph) stays as it is.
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
      if (row[x] != expected[row[x] >> 24]) {
        cairo_surface_destroy(cover);
        return;
      }
      to[x] = uint8_t(row[x] >> 24);
    }
  }
  cairo_surface_mark_dirty(cover);
  pixman_image_unref(c.pix);
  cairo_surface_destroy(c.surface);
  c.surface = cover;
  c.pix = pixman_image_create_bits(PIXMAN_a8, c.w, c.h, reinterpret_cast<uint32_t*>(out), int(outStride));
  pixman_color_t colour = {uint16_t(r * 257), uint16_t(g * 257), uint16_t(b * 257), 0xffff};
  c.ink = pixman_image_create_solid_fill(&colour);
}

// The image in colour: `pix` itself, or for a text kept as its coverage,
// the colour through it (made once, the pixels the text was drawn with).
pixman_image_t* inColour(const Cached& c) {
  if (!c.ink) return c.pix;
  if (!c.coloured) {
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
  c.pix = c.ink = c.coloured = nullptr;
  c.surface = nullptr;
}

struct TextEntry {
  Cached img;
  PangoLayout* layout = nullptr;
  double left = 0, top = 0;  // where the layout's origin is, in the clip's coordinates
};

// What the walk carries down from a clip to its children.
struct Node {
  cairo_matrix_t m;
  double alpha = 1;
};

// One thing a frame draws: a picture or a field's text (with its caret).
struct Item {
  uint32_t slot = 0;  // the clip's
  int sub = 0;        // 0 its picture, 1 + i its field i
  uint32_t parent = 0;
  int depth = 0;
  const Cached* img = nullptr;
  bool plain = true;  // a whole-pixel copy with the image's top-left at (dx, dy)
  int dx = 0, dy = 0;
  cairo_matrix_t toImage{};  // otherwise: image pixel -> frame pixel
  double alpha = 1;
  pixman_box32_t box{};  // the frame pixels it may touch
  bool caret = false;
  pixman_box32_t caretBox{};
  unsigned color = 0;

  bool looksLike(const Item& o) const {
    auto sameBox = [](const pixman_box32_t& a, const pixman_box32_t& b) {
      return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
    };
    if (img != o.img || plain != o.plain || alpha != o.alpha || parent != o.parent || depth != o.depth ||
        !sameBox(box, o.box) || caret != o.caret)
      return false;
    if (plain ? (dx != o.dx || dy != o.dy)
              : (toImage.xx != o.toImage.xx || toImage.yx != o.toImage.yx || toImage.xy != o.toImage.xy ||
                 toImage.yy != o.toImage.yy || toImage.x0 != o.toImage.x0 || toImage.y0 != o.toImage.y0))
      return false;
    return !caret || (sameBox(caretBox, o.caretBox) && color == o.color);
  }
};

bool axisAligned(const cairo_matrix_t& m) { return m.xy == 0 && m.yx == 0; }

// Entries of the text and scaled-picture caches not used for this many frames are dropped.
constexpr uint64_t kKeep = 60;
constexpr size_t kKeepAtLeast = 64;

// Drawing a picture costs about this much per pixel (the large panels,
// measured): the first band of a picture drawn ahead is sized by it.
constexpr double kMsPerPixel = 0.00015;
// Pictures of fewer stage pixels than this (about 1 ms to draw) are never cut into bands.
constexpr double kBandAbove = 20000;
constexpr int kLeastBandRows = 16;

pixman_color_t premultiplied(unsigned rgb, double alpha) {
  auto ch = [&](int shift) {
    return static_cast<uint16_t>(std::lround(((rgb >> shift) & 0xff) * 257 * alpha));
  };
  return {ch(16), ch(8), ch(0), static_cast<uint16_t>(std::lround(0xffff * alpha))};
}

}  // namespace

struct Renderer::Impl {
  double scale;
  int width, height;
  cairo_surface_t* image;
  uint8_t* canvas = nullptr;  // the pixels lent to draw into, or null: the image's own
  pixman_image_t* frame;      // the image's pixels, for compositing
  std::vector<Rect> damage;
  bool drawn = false;
  bool whole = true;  // the next frame redraws everything
  const rt::Player* lastPlayer = nullptr;
  uint64_t lastChanges = 0;
  uint64_t frames = 0;
  // Pictures at the screen's scale, by id; at other scales (a clip scaled
  // or mirrored), by id and scale.
  std::vector<std::unique_ptr<Cached>> pictures;
  std::map<std::tuple<int, double, double>, Cached> scaled;
  std::unordered_map<std::string, TextEntry> texts;
  std::vector<Node> nodes;
  std::vector<Item> items, lastItems;
  std::vector<int> lastFirst;  // by slot: the clip's first item in lastItems, or -1
  std::vector<char> matched;

  explicit Impl(double s)
      : scale(s),
        width(static_cast<int>(std::lround(kWindowWidth * s))),
        height(static_cast<int>(std::lround(kWindowHeight * s))),
        image(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
        frame(pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height,
                                       reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(image)),
                                       cairo_image_surface_get_stride(image))) {
    pictures.resize(static_cast<size_t>(std::max(0, assets::pictureCount())));
  }

  ~Impl() {
    for (auto& c : pictures)
      if (c) drop(*c);
    for (auto& [k, c] : scaled) drop(c);
    for (auto& [k, t] : texts) release(t);
    pixman_image_unref(frame);
    cairo_surface_destroy(image);
  }

  // The image on `pixels` (stride bytes a row), or on pixels of its own.
  void setImage(uint8_t* pixels, int stride) {
    pixman_image_unref(frame);
    cairo_surface_destroy(image);
    canvas = pixels;
    image = pixels ? cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, width, height, stride)
                   : cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    frame = pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height,
                                     reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(image)),
                                     cairo_image_surface_get_stride(image));
    whole = true;
  }

  static void release(TextEntry& t) {
    drop(t.img);
    if (t.layout) g_object_unref(t.layout);
  }

  // Picture `id` drawn with the clip-to-image scale (sx, sy).
  void drawPicture(Cached& c, rt::PictureId id, double sx, double sy) {
    beginPicture(c, id, sx, sy);
    drawRows(c, id, sx, sy, c.h);
  }

  // Sizes `c` for the picture and makes its (empty) image.
  static void beginPicture(Cached& c, rt::PictureId id, double sx, double sy) {
    assets::Bounds b = assets::bounds(id);
    double x0 = b.x * sx, x1 = (b.x + b.w) * sx, y0 = b.y * sy, y1 = (b.y + b.h) * sy;
    c.ox = static_cast<int>(std::floor(std::min(x0, x1)));
    c.oy = static_cast<int>(std::floor(std::min(y0, y1)));
    c.w = std::max(1, static_cast<int>(std::ceil(std::max(x0, x1))) - c.ox);
    c.h = std::max(1, static_cast<int>(std::ceil(std::max(y0, y1))) - c.oy);
    c.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, c.w, c.h);
    c.rows = 0;
  }

  // Draws the next `n` rows of the picture (a band: a picture larger than a
  // pause is drawn over several), and seals it after its last row.
  static void drawRows(Cached& c, rt::PictureId id, double sx, double sy, int n) {
    n = std::min(n, c.h - c.rows);
    cairo_t* cr = cairo_create(c.surface);
    if (n < c.h) {
      cairo_rectangle(cr, 0, c.rows, c.w, n);
      cairo_clip(cr);
    }
    cairo_translate(cr, -c.ox, -c.oy);
    cairo_scale(cr, sx, sy);
    assets::drawPicture(cr, id);
    cairo_destroy(cr);
    c.rows += n;
    if (c.rows == c.h) seal(c);
  }

  // A mirror image of `base`, pixel for pixel.
  static void mirror(Cached& c, const Cached& base, bool fx, bool fy) {
    if (!base.pix) {
      c.failed = true;
      return;
    }
    c.w = base.w;
    c.h = base.h;
    c.ox = fx ? -(base.ox + base.w) : base.ox;
    c.oy = fy ? -(base.oy + base.h) : base.oy;
    c.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, c.w, c.h);
    cairo_t* cr = cairo_create(c.surface);
    cairo_translate(cr, fx ? c.w : 0, fy ? c.h : 0);
    cairo_scale(cr, fx ? -1 : 1, fy ? -1 : 1);
    cairo_set_source_surface(cr, base.surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_destroy(cr);
    seal(c);
  }

  // Drawing ahead: the pictures of the symbols the player names as coming
  // up, in that order, each found through the frames and placements of its
  // symbol.
  bool fontsLoaded = false;
  rt::Upcoming aheadNames;
  std::vector<rt::PictureId> ahead;
  size_t textsAhead = 0;  // of aheadNames.texts, drawn
  double msPerRow = 0;    // of the picture being drawn in bands, measured
  int drawnInFrames = 0, textsDrawnInFrames = 0;

  static void collect(const rt::Library& lib, const rt::Symbol& s, std::vector<const rt::Symbol*>& seen,
                      std::vector<rt::PictureId>& out) {
    if (std::find(seen.begin(), seen.end(), &s) != seen.end()) return;
    seen.push_back(&s);
    for (const rt::FrameDef& f : s.frames) {
      if (f.picture >= 0 && std::find(out.begin(), out.end(), f.picture) == out.end())
        out.push_back(f.picture);
      for (const rt::Placement& p : f.place)
        if (const rt::Symbol* child = lib.find(p.symbol)) collect(lib, *child, seen, out);
    }
  }

  // Pictures neither coming up nor on the image are let go: the one-shot
  // screens' once they have gone. True when any was.
  bool evictAllBut(const std::vector<rt::PictureId>& keep) {
    bool any = false;
    std::vector<const Cached*> shown;
    for (const Item& it : lastItems) shown.push_back(it.img);
    std::sort(shown.begin(), shown.end());
    for (size_t id = 0; id < pictures.size(); ++id) {
      auto& c = pictures[id];
      if (!c || std::binary_search(shown.begin(), shown.end(), c.get())) continue;
      if (std::find(keep.begin(), keep.end(), static_cast<rt::PictureId>(id)) != keep.end()) continue;
      drop(*c);
      c.reset();
      any = true;
    }
    return any;
  }

  // The heap keeps the pages of freed pictures resident; a change of screen
  // frees and draws megabytes, so they are handed back to the system before
  // the next screen's pictures are drawn and again once they are.
  bool trimWhenDrawn = false;
  static void trimHeap() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
  }

  bool prepare(double ms) {
    using Clock = std::chrono::steady_clock;
    using Ms = std::chrono::duration<double, std::milli>;
    const auto end = Clock::now() + Ms(ms);
    if (!fontsLoaded) {
      // The first pause: nothing else is waiting yet.
      assets::loadFonts();
      fontsLoaded = true;
    }
    if (!lastPlayer || !lastPlayer->upcoming || !lastPlayer->library()) return false;
    rt::Upcoming up = lastPlayer->upcoming();
    const rt::Library& lib = *lastPlayer->library();
    if (up != aheadNames) {
      aheadNames = std::move(up);
      ahead.clear();
      std::vector<const rt::Symbol*> seen;
      for (const std::string& n : aheadNames.symbols)
        if (const rt::Symbol* sym = lib.find(n)) collect(lib, *sym, seen, ahead);
      if (evictAllBut(ahead)) {
        trimHeap();
        trimWhenDrawn = true;
      }
      textsAhead = 0;
    }
    for (rt::PictureId id : ahead) {
      if (static_cast<size_t>(id) >= pictures.size()) continue;
      auto& c = pictures[id];
      if (c && (c->pix || c->failed)) continue;
      if (!c) {
        c = std::make_unique<Cached>();
        beginPicture(*c, id, scale, scale);
        msPerRow = c->w * kMsPerPixel;
      }
      while (!c->pix && !c->failed) {
        auto start = Clock::now();
        double left = Ms(end - start).count();
        if (left <= 0) return true;
        // A band redraws the whole picture's outline under its clip, so a
        // thin one costs nearly as much as a thick one.
        int rows = std::max(static_cast<int>(kLeastBandRows * scale),
                            static_cast<int>(left / std::max(msPerRow, 1e-6)));
        // Small pictures are drawn whole: cairo composites glyphs cut by a
        // band edge a little differently, and they fit any pause anyway.
        assets::Bounds b = assets::bounds(id);
        if (b.w * b.h < kBandAbove) rows = c->h;
        int before = c->rows;
        drawRows(*c, id, scale, scale, rows);
        double took = Ms(Clock::now() - start).count();
        msPerRow = std::max(msPerRow * 0.5, took / std::max(1, c->rows - before));
      }
    }
    // Then the texts, each one piece: a field's text is cached by what it shows.
    for (; textsAhead < aheadNames.texts.size(); ++textsAhead) {
      if (Clock::now() >= end) return true;
      const rt::Upcoming::Text& t = aheadNames.texts[textsAhead];
      const rt::Symbol* sym = lib.find(t.symbol);
      if (!sym) continue;
      for (const rt::TextField& f : sym->fields)
        if (f.var == t.var) fieldImage(f, displayText(t.text), 0, false);
    }
    if (trimWhenDrawn) {
      trimHeap();
      trimWhenDrawn = false;
    }
    return false;
  }

  const Cached* picture(rt::PictureId id, double sx, double sy) {
    if (id < 0) return nullptr;
    if (sx == scale && sy == scale) {
      if (static_cast<size_t>(id) >= pictures.size()) return nullptr;
      auto& c = pictures[id];
      if (!c) {
        c = std::make_unique<Cached>();
        drawPicture(*c, id, sx, sy);
        ++drawnInFrames;
      } else if (!c->pix && !c->failed) {
        // Begun ahead, not finished: the rest now.
        drawRows(*c, id, sx, sy, c->h);
        ++drawnInFrames;
      }
      return c.get();
    }
    if (static_cast<size_t>(id) >= pictures.size()) return nullptr;
    Cached& c = scaled[{id, sx, sy}];
    if (!c.surface && !c.failed) {
      if (std::abs(sx) == scale && std::abs(sy) == scale)
        mirror(c, *picture(id, scale, scale), sx < 0, sy < 0);
      else
        drawPicture(c, id, sx, sy);
    }
    c.used = frames;
    return &c;
  }

  // An item for a cached image shown under the clip transform `m` (clip to
  // stage); the image's pixel (0, 0) is its (ox, oy) in clip pixels at the
  // image's own scale `s`.
  bool place(Item& it, const Cached& c, const cairo_matrix_t& m, bool prescaled) {
    it.img = &c;
    if (!c.pix) {
      it.box = {width, height, 0, 0};  // empty: a caret may still add its own box
      return false;
    }
    if (prescaled || (m.xx == 1 && m.yy == 1 && axisAligned(m))) {
      // Whole pixels: a plain copy, no resampling.
      it.plain = true;
      it.dx = static_cast<int>(std::lround(m.x0 * scale)) + c.ox;
      it.dy = static_cast<int>(std::lround(m.y0 * scale)) + c.oy;
      it.box = {it.dx, it.dy, it.dx + c.w, it.dy + c.h};
    } else {
      it.plain = false;
      cairo_matrix_t px, dev = m, s;
      cairo_matrix_init_translate(&px, c.ox / scale, c.oy / scale);
      cairo_matrix_scale(&px, 1 / scale, 1 / scale);
      cairo_matrix_init_scale(&s, scale, scale);
      cairo_matrix_multiply(&dev, &m, &s);
      cairo_matrix_multiply(&it.toImage, &px, &dev);
      double x0 = 1e18, y0 = 1e18, x1 = -1e18, y1 = -1e18;
      for (auto [u, v] :
           {std::pair{0.0, 0.0}, {double(c.w), 0.0}, {0.0, double(c.h)}, {double(c.w), double(c.h)}}) {
        cairo_matrix_transform_point(&it.toImage, &u, &v);
        x0 = std::min(x0, u), y0 = std::min(y0, v), x1 = std::max(x1, u), y1 = std::max(y1, v);
      }
      // One pixel more each side for the filter.
      it.box = {static_cast<int>(std::floor(x0)) - 1, static_cast<int>(std::floor(y0)) - 1,
                static_cast<int>(std::ceil(x1)) + 1, static_cast<int>(std::ceil(y1)) + 1};
    }
    return it.box.x2 > 0 && it.box.y2 > 0 && it.box.x1 < width && it.box.y1 < height;
  }

  static std::string fieldKey(const rt::TextField& f, const std::string& text, double scroll) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "%g %g %g %g %d %g %06x %d %d %d %g|", f.x, f.y, f.w, f.h,
                  static_cast<int>(f.font), f.size, f.color & 0xffffff, static_cast<int>(f.align), f.bold,
                  f.multiline, scroll);
    return buf + text;
  }

  static PangoLayout* layoutField(cairo_t* cr, const rt::TextField& f, const std::string& text) {
    PangoLayout* layout = assets::newLayout(cr);
    PangoFontDescription* fd = assets::newFontDescription(f.font, f.size, f.bold);
    pango_layout_set_font_description(layout, fd);
    pango_font_description_free(fd);
    if (f.multiline) {
      pango_layout_set_width(layout, static_cast<int>(std::max(1.0, f.w - 4) * PANGO_SCALE));
      pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
      pango_layout_set_alignment(layout, f.align == rt::Align::Center  ? PANGO_ALIGN_CENTER
                                         : f.align == rt::Align::Right ? PANGO_ALIGN_RIGHT
                                                                       : PANGO_ALIGN_LEFT);
    } else {
      pango_layout_set_single_paragraph_mode(layout, TRUE);
      // A name longer than its field ends in an ellipsis at the edge, not in
      // half a letter; a line being typed scrolls instead, and centred texts
      // (a speed cell's figure, wider than its field) overhang both sides.
      if (!f.input && f.align == rt::Align::Left) {
        pango_layout_set_width(layout, static_cast<int>(std::max(1.0, f.w - 4) * PANGO_SCALE));
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
      }
    }
    // Plain text: a name like "<b>x</b>" shows its brackets.
    pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
    alignAsItsColumn(layout, f);
    return layout;
  }

  // The field's text drawn into its own image, cached by what it shows.
  TextEntry& fieldImage(const rt::TextField& f, const std::string& text, double scroll, bool inFrame = true) {
    std::string key = fieldKey(f, text, scroll);
    auto it = texts.find(key);
    if (it != texts.end()) {
      it->second.img.used = frames;
      return it->second;
    }
    if (inFrame) ++textsDrawnInFrames;
    TextEntry t;
    t.img.used = frames;
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* sc = cairo_create(scratch);
    cairo_scale(sc, scale, scale);
    t.layout = layoutField(sc, f, text);
    render::fitToField(t.layout, f, scale);
    cairo_destroy(sc);
    cairo_surface_destroy(scratch);

    PangoRectangle ink, logical;
    pango_layout_get_extents(t.layout, &ink, &logical);
    double lw = logical.width / double(PANGO_SCALE), lh = logical.height / double(PANGO_SCALE);
    t.left = f.x + 2 - scroll;
    if (!f.multiline) {
      double room = f.w - 4;
      if (f.align == rt::Align::Center) t.left += (room - lw) / 2;
      if (f.align == rt::Align::Right) t.left += room - lw;
    }
    t.top = f.y + 2;
    // The field's box clips its text; it grows downwards to show a full line,
    // and upwards for marks above the line (the ring of an "Å" at 16 px).
    double boxH = std::max(f.h, lh + 4);
    double boxTop = std::min(f.y, t.top + ink.y / double(PANGO_SCALE));
    t.img.ox = static_cast<int>(std::floor(f.x * scale));
    t.img.oy = static_cast<int>(std::floor(boxTop * scale));
    t.img.w = std::max(1, static_cast<int>(std::ceil((f.x + f.w) * scale)) - t.img.ox);
    t.img.h = std::max(1, static_cast<int>(std::ceil((f.y + boxH) * scale)) - t.img.oy);
    t.img.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, t.img.w, t.img.h);
    cairo_t* cr = cairo_create(t.img.surface);
    cairo_translate(cr, -t.img.ox, -t.img.oy);
    cairo_scale(cr, scale, scale);
    cairo_set_source_rgb(cr, ((f.color >> 16) & 0xff) / 255.0, ((f.color >> 8) & 0xff) / 255.0,
                         (f.color & 0xff) / 255.0);
    cairo_move_to(cr, t.left, t.top);
    pango_cairo_update_layout(cr, t.layout);
    pango_cairo_show_layout(cr, t.layout);
    cairo_destroy(cr);
    seal(t.img);
    keepCoverageOnly(t.img, f.color);
    return texts.emplace(std::move(key), t).first->second;
  }

  // The items of a field's text and caret, if it shows anything.
  bool fieldItem(Item& it, const rt::Clip& c, const rt::TextField& f, const rt::Focus& focus, const Node& n) {
    bool focused = focus.clip.get() == &c && focus.field == &f;
    std::string raw = c.self.var(f.var).toText();
    if (raw.empty() && !focused) return false;
    size_t caret = focused ? std::min(focus.caret, raw.size()) : 0;
    std::string text = displayText(raw, &caret);
    double scroll = 0;
    if (focused && !f.multiline) {
      // Keep the caret in view in a line longer than the field.
      TextEntry& plain = fieldImage(f, text, 0);
      PangoRectangle pos;
      caretAt(plain.layout, caret, pos);
      double cx = pos.x / double(PANGO_SCALE);
      if (cx > f.w - 6) scroll = std::ceil(cx - (f.w - 6));
    }
    TextEntry& t = fieldImage(f, text, scroll);
    t.img.used = frames;
    bool inside = place(it, t.img, n.m, false);
    it.caret = focused;
    if (!focused) return inside;
    PangoRectangle pos;
    caretAt(t.layout, caret, pos);
    double x = t.left + pos.x / double(PANGO_SCALE), y = t.top + pos.y / double(PANGO_SCALE);
    double h = pos.height > 0 ? pos.height / double(PANGO_SCALE) : f.size * 1.2;
    // One pixel of the screen wide, on whole pixels.
    double x0 = x, y0 = y, x1 = x, y1 = y + h;
    cairo_matrix_transform_point(&n.m, &x0, &y0);
    cairo_matrix_transform_point(&n.m, &x1, &y1);
    int cx = static_cast<int>(std::lround(std::min(x0, x1) * scale));
    it.caretBox = {cx, static_cast<int>(std::lround(std::min(y0, y1) * scale)), cx + 1,
                   static_cast<int>(std::lround(std::max(y0, y1) * scale))};
    it.color = f.color;
    it.box.x1 = std::min(it.box.x1, it.caretBox.x1);
    it.box.y1 = std::min(it.box.y1, it.caretBox.y1);
    it.box.x2 = std::max(it.box.x2, it.caretBox.x2);
    it.box.y2 = std::max(it.box.y2, it.caretBox.y2);
    return it.box.x2 > 0 && it.box.y2 > 0 && it.box.x1 < width && it.box.y1 < height;
  }

  // Pass one: what the stage shows now, in drawing order.
  void list(const rt::Player& player) {
    items.clear();
    const rt::Focus& focus = player.focus();
    player.forEachDrawn([&](rt::Clip& c) -> bool {
      if (!c.visible) return false;
      Node n;
      const rt::Clip* parent = c.parent.get();
      if (parent && parent->self.slot() < nodes.size()) {
        n = nodes[parent->self.slot()];
      } else {
        cairo_matrix_init_identity(&n.m);
      }
      cairo_matrix_translate(&n.m, c.x, c.y);
      cairo_matrix_scale(&n.m, c.xscale / 100, c.yscale / 100);
      if (c.symbol) n.alpha *= c.symbol->alpha;
      uint32_t slot = c.self.slot();
      if (slot >= nodes.size()) nodes.resize(slot + 1);
      nodes[slot] = n;
      if (c.xscale == 0 || c.yscale == 0 || n.alpha <= 0) return false;
      Item it;
      it.slot = slot;
      it.parent = parent ? parent->self.slot() : ~0u;
      it.depth = c.depth;
      it.alpha = std::min(1.0, n.alpha);
      if (const rt::FrameDef* fd = c.frameDef(); fd && fd->picture != rt::kNoPicture && fd->picture >= 0) {
        // Scaled or mirrored clips get the picture drawn at their own scale.
        bool aligned = axisAligned(n.m);
        const Cached* pic = aligned ? picture(fd->picture, n.m.xx * scale, n.m.yy * scale)
                                    : picture(fd->picture, scale, scale);
        if (pic) {
          cairo_matrix_t at = n.m;
          if (aligned) at.xx = at.yy = 1;
          if (place(it, *pic, at, aligned)) items.push_back(it);
        }
      }
      if (c.symbol)
        for (size_t i = 0; i < c.symbol->fields.size(); ++i) {
          Item ft = it;
          ft.sub = static_cast<int>(i) + 1;
          if (fieldItem(ft, c, c.symbol->fields[i], focus, n)) items.push_back(ft);
        }
      return true;
    });
  }

  // The boxes of what changed between lastItems and items.
  void diff(pixman_region32_t& dmg) {
    matched.assign(lastItems.size(), 0);
    for (const Item& it : items) {
      const Item* was = nullptr;
      if (it.slot < lastFirst.size() && lastFirst[it.slot] >= 0)
        for (size_t k = size_t(lastFirst[it.slot]); k < lastItems.size() && lastItems[k].slot == it.slot; ++k)
          if (lastItems[k].sub == it.sub && !matched[k]) {
            matched[k] = 1;
            was = &lastItems[k];
            break;
          }
      if (was && was->looksLike(it)) continue;
      pixman_region32_union_rect(&dmg, &dmg, it.box.x1, it.box.y1, it.box.x2 - it.box.x1,
                                 it.box.y2 - it.box.y1);
      if (was)
        pixman_region32_union_rect(&dmg, &dmg, was->box.x1, was->box.y1, was->box.x2 - was->box.x1,
                                   was->box.y2 - was->box.y1);
    }
    for (size_t k = 0; k < lastItems.size(); ++k)
      if (!matched[k]) {
        const pixman_box32_t& b = lastItems[k].box;
        pixman_region32_union_rect(&dmg, &dmg, b.x1, b.y1, b.x2 - b.x1, b.y2 - b.y1);
      }
  }

  void composite(const Item& it) {
    pixman_image_t* mask = nullptr;
    if (it.alpha < 1) {
      pixman_color_t a = {0, 0, 0, static_cast<uint16_t>(std::lround(0xffff * it.alpha))};
      mask = pixman_image_create_solid_fill(&a);
    }
    pixman_image_t* src = it.img->pix;
    pixman_op_t op = it.img->opaque && !mask ? PIXMAN_OP_SRC : PIXMAN_OP_OVER;
    if (src && it.img->ink && (mask || !it.plain)) src = inColour(*it.img);
    if (!src) {
      // An image that could not be made: only a caret shows.
    } else if (it.img->ink && src == it.img->pix) {
      // A text: its colour through its coverage.
      pixman_image_composite32(PIXMAN_OP_OVER, it.img->ink, src, frame, 0, 0, 0, 0, it.dx, it.dy, it.img->w,
                               it.img->h);
    } else if (it.plain) {
      pixman_image_composite32(op, src, mask, frame, 0, 0, 0, 0, it.dx, it.dy, it.img->w, it.img->h);
    } else {
      cairo_matrix_t inv = it.toImage;
      if (cairo_matrix_invert(&inv) == CAIRO_STATUS_SUCCESS) {
        pixman_transform_t t = {
            {{pixman_double_to_fixed(inv.xx), pixman_double_to_fixed(inv.xy), pixman_double_to_fixed(inv.x0)},
             {pixman_double_to_fixed(inv.yx), pixman_double_to_fixed(inv.yy), pixman_double_to_fixed(inv.y0)},
             {0, 0, pixman_fixed_1}}};
        pixman_image_set_transform(src, &t);
        pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        // Outside the picture there is nothing, not its edge pixels repeated.
        pixman_image_set_repeat(src, PIXMAN_REPEAT_NONE);
        pixman_image_composite32(PIXMAN_OP_OVER, src, mask, frame, it.box.x1, it.box.y1, 0, 0, it.box.x1,
                                 it.box.y1, it.box.x2 - it.box.x1, it.box.y2 - it.box.y1);
        pixman_image_set_transform(src, nullptr);
        pixman_image_set_filter(src, PIXMAN_FILTER_NEAREST, nullptr, 0);
      }
    }
    if (mask) pixman_image_unref(mask);
    if (it.caret) {
      pixman_color_t col = premultiplied(it.color, it.alpha);
      pixman_rectangle16_t r = {static_cast<int16_t>(it.caretBox.x1), static_cast<int16_t>(it.caretBox.y1),
                                static_cast<uint16_t>(it.caretBox.x2 - it.caretBox.x1),
                                static_cast<uint16_t>(it.caretBox.y2 - it.caretBox.y1)};
      pixman_image_fill_rectangles(PIXMAN_OP_OVER, frame, &col, 1, &r);
    }
  }

  // Returns false when nothing on the image changed.
  bool draw(const rt::Player& player) {
    ++frames;
    list(player);
    pixman_region32_t dmg;
    if (whole) {
      pixman_region32_init_rect(&dmg, 0, 0, width, height);
    } else {
      pixman_region32_init(&dmg);
      diff(dmg);
      pixman_region32_intersect_rect(&dmg, &dmg, 0, 0, width, height);
    }
    whole = false;
    int n = 0;
    const pixman_box32_t* boxes = pixman_region32_rectangles(&dmg, &n);
    damage.clear();
    for (int i = 0; i < n; ++i)
      damage.push_back(Rect{boxes[i].x1, boxes[i].y1, boxes[i].x2 - boxes[i].x1, boxes[i].y2 - boxes[i].y1});
    if (n > 0) {
      // Pass two: the damage, black first, then what reaches into it.
      cairo_surface_flush(image);
      pixman_image_set_clip_region32(frame, &dmg);
      pixman_color_t black = {0, 0, 0, 0xffff};
      pixman_image_fill_boxes(PIXMAN_OP_SRC, frame, &black, n, boxes);
      // The stage is one pixel narrower than the window: what reaches past it
      // is cut off, and the spare column stays black.
      pixman_region32_t onStage;
      pixman_region32_init(&onStage);
      pixman_region32_intersect_rect(&onStage, &dmg, 0, 0,
                                     static_cast<int>(std::lround(rt::kStageWidth * scale)), height);
      pixman_image_set_clip_region32(frame, &onStage);
      for (const Item& it : items)
        if (pixman_region32_contains_rectangle(&onStage, &it.box) != PIXMAN_REGION_OUT) composite(it);
      pixman_image_set_clip_region32(frame, nullptr);
      pixman_region32_fini(&onStage);
      cairo_surface_mark_dirty(image);
    }
    pixman_region32_fini(&dmg);

    // This frame's items are the next one's reference.
    for (const Item& it : lastItems)
      if (it.slot < lastFirst.size()) lastFirst[it.slot] = -1;
    std::swap(items, lastItems);
    for (size_t k = 0; k < lastItems.size(); ++k) {
      uint32_t s = lastItems[k].slot;
      if (s >= lastFirst.size()) lastFirst.resize(s + 1, -1);
      if (lastFirst[s] < 0) lastFirst[s] = static_cast<int>(k);
    }
    evict();
    return n > 0;
  }

  void evict() {
    if (texts.size() > kKeepAtLeast)
      for (auto it = texts.begin(); it != texts.end();) {
        if (it->second.img.used + kKeep < frames) {
          release(it->second);
          it = texts.erase(it);
        } else {
          ++it;
        }
      }
    if (scaled.size() > kKeepAtLeast)
      for (auto it = scaled.begin(); it != scaled.end();) {
        if (it->second.used + kKeep < frames) {
          drop(it->second);
          it = scaled.erase(it);
        } else {
          ++it;
        }
      }
  }
};

Renderer::Renderer(double scale) : impl_(std::make_unique<Impl>(scale)) {
  cairo_t* cr = cairo_create(impl_->image);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(impl_->image);
}

Renderer::~Renderer() = default;

bool Renderer::render(const rt::Player& player) {
  Impl& m = *impl_;
  if (m.lastPlayer != &player) m.whole = true;
  if (m.drawn && !m.whole && m.lastChanges == player.changes()) {
    m.damage.clear();
    return false;
  }
  bool changed = m.draw(player);
  m.drawn = true;
  m.lastPlayer = &player;
  m.lastChanges = player.changes();
  return changed;
}

void Renderer::invalidate() { impl_->whole = true; }

bool Renderer::drawInto(const platform::Canvas& c) {
  Impl& m = *impl_;
  bool fits =
      c.pixels && c.width == m.width && c.height == m.height && c.stride >= m.width * 4 && c.stride % 4 == 0;
  uint8_t* pixels = fits ? c.pixels : nullptr;
  if (pixels == m.canvas && (!pixels || c.stride == stride())) return false;
  m.setImage(pixels, fits ? c.stride : 0);
  return true;
}

bool Renderer::prepare(double ms) { return impl_->prepare(ms); }

const std::vector<Rect>& Renderer::damage() const { return impl_->damage; }
const uint8_t* Renderer::pixels() const { return cairo_image_surface_get_data(impl_->image); }
int Renderer::width() const { return impl_->width; }
int Renderer::height() const { return impl_->height; }
int Renderer::stride() const { return cairo_image_surface_get_stride(impl_->image); }
double Renderer::scale() const { return impl_->scale; }

Renderer::Stats Renderer::stats() const {
  Stats st;
  st.drawnInFrames = impl_->drawnInFrames;
  st.textsDrawnInFrames = impl_->textsDrawnInFrames;
  auto bytes = [](const Cached& c) {
    return (c.surface ? size_t(c.h) * size_t(cairo_image_surface_get_stride(c.surface)) : 0) +
           (c.coloured ? size_t(c.h) * size_t(pixman_image_get_stride(c.coloured)) : 0);
  };
  for (const auto& c : impl_->pictures)
    if (c) {
      st.cached += c->pix ? 1 : 0;
      st.cachedBytes += bytes(*c);
    }
  for (const auto& [k, c] : impl_->scaled) st.cachedBytes += bytes(c);
  for (const auto& [k, t] : impl_->texts) st.cachedBytes += bytes(t.img);
  return st;
}

bool Renderer::holds(int id) const {
  return id >= 0 && static_cast<size_t>(id) < impl_->pictures.size() && impl_->pictures[id] &&
         impl_->pictures[id]->pix;
}

platform::Frame Renderer::frame(bool whole) const {
  return platform::Frame{.pixels = pixels(),
                         .width = width(),
                         .height = height(),
                         .stride = stride(),
                         .scale = scale(),
                         .damage = impl_->damage,
                         .whole = whole};
}

bool Renderer::writePng(const std::string& path) const {
  return cairo_surface_write_to_png(impl_->image, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace render
