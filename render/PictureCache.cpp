#include "render/PictureCache.h"

#include <algorithm>
#include <cmath>

#include "assets/Draw.h"
#include "assets/Pictures.h"
#include "platform/Geometry.h"
#include "runtime/Player.h"

namespace render {

namespace {

// Pictures at other scales not used for this many frames are dropped.
constexpr uint64_t kKeep = 60;
constexpr size_t kKeepAtLeast = 64;

// Drawing a picture costs about this much per pixel (the large panels,
// measured): the first band of a picture drawn ahead is sized by it.
constexpr double kMsPerPixel = 0.00015;
// Pictures of fewer stage pixels than this (about 1 ms to draw) are never cut into bands.
constexpr double kBandAbove = 20000;
constexpr int kLeastBandRows = 16;
// On large screens (scale above 2) the panels (the pictures kept packed)
// are drawn ahead only while the cache holds less than this share of the
// frame's own bytes: those of the screen and of what comes next, not of
// the screens beyond. The rest are drawn once the screen before theirs
// comes, or in the pauses their first frame waits for. Blocks, bolts and
// buttons are always drawn ahead: a game shows them without warning.
constexpr double kAheadShareOfFrame = 0.3;
// A packed picture is drawn this many rows at a time at most.
constexpr int kPackBandRows = 128;
// On large screens (scale above 2) a picture of more bytes than this is
// kept packed: the panels and buttons, not the blocks, which a burst
// composites by the hundred.
constexpr size_t kPackAbove = size_t(64) << 10;

// Sizes `c` for the picture drawn at (sx, sy) and makes its (empty) image,
// or its (empty) runs when `pack`.
void beginPicture(Cached& c, rt::PictureId id, double sx, double sy, bool pack = false) {
  assets::Bounds b = assets::bounds(id);
  double x0 = b.x * sx, x1 = (b.x + b.w) * sx, y0 = b.y * sy, y1 = (b.y + b.h) * sy;
  c.ox = static_cast<int>(std::floor(std::min(x0, x1)));
  c.oy = static_cast<int>(std::floor(std::min(y0, y1)));
  c.w = std::max(1, static_cast<int>(std::ceil(std::max(x0, x1))) - c.ox);
  c.h = std::max(1, static_cast<int>(std::ceil(std::max(y0, y1))) - c.oy);
  c.rows = 0;
  if (pack) {
    c.runs = std::make_unique<Runs>();
    c.packing = true;
    c.opaque = true;
  } else {
    c.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, c.w, c.h);
  }
}

// The next `n` rows of a packed picture, each band drawn into an image of
// its own and packed: the picture is never whole beside its runs.
void packRows(Cached& c, rt::PictureId id, double sx, double sy, int n) {
  while (n > 0) {
    const int band = std::min(n, kPackBandRows);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, c.w, band);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS || !cairo_image_surface_get_data(s)) {
      cairo_surface_destroy(s);
      c.runs.reset();
      c.packing = false;
      c.w = c.h = 0;
      c.failed = true;
      return;
    }
    cairo_t* cr = cairo_create(s);
    cairo_translate(cr, -c.ox, -c.oy - c.rows);
    cairo_scale(cr, sx, sy);
    assets::drawPicture(cr, id);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    const auto* px = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s));
    const size_t stride = size_t(cairo_image_surface_get_stride(s)) / 4;
    for (int y = 0; y < band && c.opaque; ++y)
      for (int x = 0; x < c.w; ++x)
        if ((px[size_t(y) * stride + size_t(x)] >> 24) != 0xff) {
          c.opaque = false;
          break;
        }
    c.runs->append(px, c.w, band, stride);
    cairo_surface_destroy(s);
    c.rows += band;
    n -= band;
  }
  if (c.rows == c.h) {
    c.packing = false;
    c.runs->pixel.shrink_to_fit();
    c.runs->start.shrink_to_fit();
    c.runs->rowStart.shrink_to_fit();
  }
}

// Draws the next `n` rows of the picture (a band: a picture larger than a
// pause is drawn over several), and seals it after its last row.
void drawRows(Cached& c, rt::PictureId id, double sx, double sy, int n) {
  n = std::min(n, c.h - c.rows);
  if (c.packing) {
    packRows(c, id, sx, sy, n);
    return;
  }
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

void drawPicture(Cached& c, rt::PictureId id, double sx, double sy) {
  beginPicture(c, id, sx, sy);
  drawRows(c, id, sx, sy, c.h);
}

// A mirror image of `base`, pixel for pixel.
void mirror(Cached& c, const Cached& base, bool fx, bool fy) {
  if (!base.ready()) {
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
  cairo_surface_t* from = base.runs ? unpacked(base) : cairo_surface_reference(base.surface);
  cairo_set_source_surface(cr, from, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(from);
  seal(c);
}

void collect(const rt::Library& lib, const rt::Symbol& s, std::vector<const rt::Symbol*>& seen,
             std::vector<rt::PictureId>& out) {
  if (std::find(seen.begin(), seen.end(), &s) != seen.end()) return;
  seen.push_back(&s);
  for (const rt::FrameDef& f : s.frames) {
    if (f.picture >= 0 && std::find(out.begin(), out.end(), f.picture) == out.end()) out.push_back(f.picture);
    for (const rt::Placement& p : f.place)
      if (const rt::Symbol* child = lib.find(p.symbol)) collect(lib, *child, seen, out);
  }
}

}  // namespace

PictureCache::PictureCache(double scale, std::optional<size_t> packAbove)
    : scale_(scale),
      packAbove_(packAbove.value_or(scale > 2 ? kPackAbove : SIZE_MAX)),
      aheadBudget_(scale > 2 ? size_t(kAheadShareOfFrame * 4 * geometry::kWindowWidth *
                                      geometry::kWindowHeight * scale * scale)
                             : SIZE_MAX) {
  pictures_.resize(static_cast<size_t>(std::max(0, assets::pictureCount())));
}

PictureCache::~PictureCache() {
  for (auto& c : pictures_)
    if (c) drop(*c);
  for (auto& [k, c] : scaled_) drop(c);
}

const Cached* PictureCache::get(rt::PictureId id, double sx, double sy, uint64_t frame) {
  if (id < 0 || static_cast<size_t>(id) >= pictures_.size()) return nullptr;
  if (sx == scale_ && sy == scale_) {
    auto& c = pictures_[id];
    if (c && (c->ready() || c->failed)) return c.get();
    if (!c) {
      c = std::make_unique<Cached>();
      beginPicture(*c, id, sx, sy, packs(id));
      msPerRow_ = c->w * kMsPerPixel;
    }
    // Begun ahead and not finished, or not begun: the rest now, or as much
    // of it as the frame has time for.
    if (!deadline_) {
      drawRows(*c, id, sx, sy, c->h - c->rows);
    } else if (!drawUntil(*c, id, *deadline_, false)) {
      if (std::find(unfinished_.begin(), unfinished_.end(), id) == unfinished_.end())
        unfinished_.push_back(id);
      return c.get();
    }
    ++drawnInFrames_;
    return c.get();
  }
  Cached& c = scaled_[{id, sx, sy}];
  if (!c.surface && !c.failed) {
    if (std::abs(sx) == scale_ && std::abs(sy) == scale_)
      mirror(c, *get(id, scale_, scale_, frame), sx < 0, sy < 0);
    else
      drawPicture(c, id, sx, sy);
  }
  c.used = frame;
  return &c;
}

bool PictureCache::expect(const rt::Library& lib, const std::vector<std::string>& symbols,
                          const std::vector<const Cached*>& shown) {
  ahead_.clear();
  std::vector<const rt::Symbol*> seen;
  for (const std::string& n : symbols)
    if (const rt::Symbol* sym = lib.find(n)) collect(lib, *sym, seen, ahead_);
  bool any = false;
  for (size_t id = 0; id < pictures_.size(); ++id) {
    auto& c = pictures_[id];
    if (!c || std::binary_search(shown.begin(), shown.end(), c.get())) continue;
    if (std::find(ahead_.begin(), ahead_.end(), static_cast<rt::PictureId>(id)) != ahead_.end()) continue;
    drop(*c);
    c.reset();
    any = true;
  }
  return any;
}

bool PictureCache::drawUntil(Cached& c, rt::PictureId id, Clock::time_point end, bool drew) {
  using Ms = std::chrono::duration<double, std::milli>;
  // A band redraws the whole picture's outline under its clip, so a thin
  // one costs nearly as much as a thick one.
  const int leastRows = static_cast<int>(kLeastBandRows * scale_);
  while (!c.ready() && !c.failed) {
    auto start = Clock::now();
    double left = Ms(end - start).count();
    // Once this slice has drawn, a band that would not fit waits for the next.
    if (left <= 0 || (drew && left < leastRows * msPerRow_)) return false;
    int rows = std::max(leastRows, static_cast<int>(left / std::max(msPerRow_, 1e-6)));
    // Small pictures are drawn whole: cairo composites glyphs cut by a
    // band edge a little differently, and they fit any pause anyway. On a
    // large screen the bound is of its pixels there.
    assets::Bounds b = assets::bounds(id);
    if (b.w * b.h * (scale_ > 2 ? scale_ * scale_ : 1) < kBandAbove) rows = c.h;
    int before = c.rows;
    drawRows(c, id, scale_, scale_, rows);
    drew = true;
    double took = Ms(Clock::now() - start).count();
    msPerRow_ = std::max(msPerRow_ * 0.5, took / std::max(1, c.rows - before));
  }
  return true;
}

bool PictureCache::drawAhead(Clock::time_point end) {
  // What a frame waits for first, then what comes next.
  bool drew = false;
  for (auto* list : {&unfinished_, &ahead_})
    for (rt::PictureId id : *list) {
      if (static_cast<size_t>(id) >= pictures_.size()) continue;
      auto& c = pictures_[id];
      if (c && (c->ready() || c->failed)) continue;
      if (!c && list == &ahead_ && packs(id) && bytes() >= aheadBudget_) continue;
      if (!c) {
        c = std::make_unique<Cached>();
        beginPicture(*c, id, scale_, scale_, packs(id));
        msPerRow_ = c->w * kMsPerPixel;
      }
      const int before = c->rows;
      if (!drawUntil(*c, id, end, drew)) return true;
      drew |= c->rows != before || c->ready();
    }
  return false;
}

void PictureCache::evictUnused(uint64_t frame) {
  if (scaled_.size() <= kKeepAtLeast) return;
  for (auto it = scaled_.begin(); it != scaled_.end();) {
    if (it->second.used + kKeep < frame) {
      drop(it->second);
      it = scaled_.erase(it);
    } else {
      ++it;
    }
  }
}

bool PictureCache::packs(rt::PictureId id) const {
  const assets::Bounds b = assets::bounds(id);
  // Runs start at 16-bit columns.
  return (b.w * scale_ + 1) * (b.h * scale_ + 1) * 4 > double(packAbove_) && b.w * scale_ < 65000;
}

bool PictureCache::holds(int id) const {
  return id >= 0 && static_cast<size_t>(id) < pictures_.size() && pictures_[id] && pictures_[id]->ready();
}

int PictureCache::cached() const {
  int n = 0;
  for (const auto& c : pictures_) n += c && c->ready() ? 1 : 0;
  return n;
}

size_t PictureCache::bytes() const {
  size_t n = 0;
  for (const auto& c : pictures_)
    if (c) n += bytesOf(*c);
  for (const auto& [k, c] : scaled_) n += bytesOf(c);
  return n;
}

}  // namespace render
