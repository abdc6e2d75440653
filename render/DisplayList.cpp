#include "render/DisplayList.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "render/PictureCache.h"
#include "render/Text.h"
#include "render/TextFit.h"
#include "render/TextImages.h"
#include "runtime/Player.h"

namespace render {

namespace {

// A packed picture is unpacked at most this many pixels at a time.
constexpr int kStripPixels = 1 << 16;

bool axisAligned(const cairo_matrix_t& m) { return m.xy == 0 && m.yx == 0; }

bool sameBox(const pixman_box32_t& a, const pixman_box32_t& b) {
  return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
}

void addBox(pixman_region32_t& r, const pixman_box32_t& b) {
  pixman_region32_union_rect(&r, &r, b.x1, b.y1, b.x2 - b.x1, b.y2 - b.y1);
}

pixman_color_t premultiplied(unsigned rgb, double alpha) {
  auto ch = [&](int shift) {
    return static_cast<uint16_t>(std::lround(((rgb >> shift) & 0xff) * 257 * alpha));
  };
  return {ch(16), ch(8), ch(0), static_cast<uint16_t>(std::lround(0xffff * alpha))};
}

}  // namespace

bool DisplayList::Item::looksLike(const Item& o) const {
  if (img != o.img || plain != o.plain || alpha != o.alpha || parent != o.parent || depth != o.depth ||
      !sameBox(box, o.box) || caret != o.caret)
    return false;
  if (plain ? (dx != o.dx || dy != o.dy)
            : (toImage.xx != o.toImage.xx || toImage.yx != o.toImage.yx || toImage.xy != o.toImage.xy ||
               toImage.yy != o.toImage.yy || toImage.x0 != o.toImage.x0 || toImage.y0 != o.toImage.y0))
    return false;
  return !caret || (sameBox(caretBox, o.caretBox) && color == o.color);
}

DisplayList::DisplayList(double scale, int width, int height, PictureCache& pictures, TextImages& texts)
    : scale_(scale), width_(width), height_(height), pictures_(pictures), texts_(texts) {}

namespace {

std::vector<const Cached*> imagesOf(const std::vector<DisplayList::Item>& items) {
  std::vector<const Cached*> out;
  out.reserve(items.size());
  for (const DisplayList::Item& it : items) out.push_back(it.img);
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

std::vector<const Cached*> DisplayList::shown() const { return imagesOf(lastItems_); }
std::vector<const Cached*> DisplayList::listed() const { return imagesOf(items_); }

// An item for a cached image shown under the clip transform `m` (clip to
// stage); the image's pixel (0, 0) is its (ox, oy) in clip pixels at the
// image's own scale.
bool DisplayList::place(Item& it, const Cached& c, const cairo_matrix_t& m, bool prescaled) const {
  it.img = &c;
  if (!c.ready()) {
    it.box = {width_, height_, 0, 0};  // empty: a caret may still add its own box
    return false;
  }
  if (prescaled || (m.xx == 1 && m.yy == 1 && axisAligned(m))) {
    // Whole pixels: a plain copy, no resampling.
    it.plain = true;
    it.dx = static_cast<int>(std::lround(m.x0 * scale_)) + c.ox;
    it.dy = static_cast<int>(std::lround(m.y0 * scale_)) + c.oy;
    it.box = {it.dx, it.dy, it.dx + c.w, it.dy + c.h};
  } else {
    it.plain = false;
    cairo_matrix_t px, dev = m, s;
    cairo_matrix_init_translate(&px, c.ox / scale_, c.oy / scale_);
    cairo_matrix_scale(&px, 1 / scale_, 1 / scale_);
    cairo_matrix_init_scale(&s, scale_, scale_);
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
  return it.box.x2 > 0 && it.box.y2 > 0 && it.box.x1 < width_ && it.box.y1 < height_;
}

// The items of a field's text and caret, if it shows anything.
bool DisplayList::fieldItem(Item& it, const rt::Clip& c, const rt::TextField& f, const rt::Focus& focus,
                            const Node& n) {
  bool focused = focus.clip.get() == &c && focus.field == &f;
  std::string raw = c.self.var(f.var).toText();
  if (raw.empty() && !focused) return false;
  size_t caret = focused ? std::min(focus.caret, raw.size()) : 0;
  std::string text = displayText(raw, &caret);
  double scroll = 0;
  if (focused && !f.multiline) {
    // Keep the caret in view in a line longer than the field.
    TextImage& plain = texts_.get(f, text, 0, frame_);
    PangoRectangle pos;
    caretAt(plain.layout, caret, pos);
    double cx = pos.x / double(PANGO_SCALE);
    if (cx > f.w - 6) scroll = std::ceil(cx - (f.w - 6));
  }
  TextImage& t = texts_.get(f, text, scroll, frame_);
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
  int cx = static_cast<int>(std::lround(std::min(x0, x1) * scale_));
  it.caretBox = {cx, static_cast<int>(std::lround(std::min(y0, y1) * scale_)), cx + 1,
                 static_cast<int>(std::lround(std::max(y0, y1) * scale_))};
  it.color = f.color;
  it.box.x1 = std::min(it.box.x1, it.caretBox.x1);
  it.box.y1 = std::min(it.box.y1, it.caretBox.y1);
  it.box.x2 = std::max(it.box.x2, it.caretBox.x2);
  it.box.y2 = std::max(it.box.y2, it.caretBox.y2);
  return it.box.x2 > 0 && it.box.y2 > 0 && it.box.x1 < width_ && it.box.y1 < height_;
}

// Pass one: what the stage shows now, in drawing order.
void DisplayList::list(const rt::Player& player) {
  items_.clear();
  const rt::Focus& focus = player.focus();
  player.forEachDrawn([&](rt::Clip& c) -> bool {
    if (!c.visible) return false;
    Node n;
    const rt::Clip* parent = c.parent.get();
    if (parent && parent->self.slot() < nodes_.size()) {
      n = nodes_[parent->self.slot()];
    } else {
      cairo_matrix_init_identity(&n.m);
    }
    cairo_matrix_translate(&n.m, c.x, c.y);
    cairo_matrix_scale(&n.m, c.xscale / 100, c.yscale / 100);
    if (c.symbol) n.alpha *= c.symbol->alpha;
    uint32_t slot = c.self.slot();
    if (slot >= nodes_.size()) nodes_.resize(slot + 1);
    nodes_[slot] = n;
    if (c.xscale == 0 || c.yscale == 0 || n.alpha <= 0) return false;
    Item it;
    it.slot = slot;
    it.parent = parent ? parent->self.slot() : ~0u;
    it.depth = c.depth;
    it.alpha = std::min(1.0, n.alpha);
    if (const rt::FrameDef* fd = c.frameDef(); fd && fd->picture != rt::kNoPicture && fd->picture >= 0) {
      // Scaled or mirrored clips get the picture drawn at their own scale.
      bool aligned = axisAligned(n.m);
      const Cached* pic = aligned ? pictures_.get(fd->picture, n.m.xx * scale_, n.m.yy * scale_, frame_)
                                  : pictures_.get(fd->picture, scale_, scale_, frame_);
      if (pic) {
        cairo_matrix_t at = n.m;
        if (aligned) at.xx = at.yy = 1;
        if (place(it, *pic, at, aligned)) items_.push_back(it);
      }
    }
    if (c.symbol)
      for (size_t i = 0; i < c.symbol->fields.size(); ++i) {
        Item ft = it;
        ft.sub = static_cast<int>(i) + 1;
        if (fieldItem(ft, c, c.symbol->fields[i], focus, n)) items_.push_back(ft);
      }
    return true;
  });
}

// The boxes of what changed between lastItems_ and items_.
void DisplayList::diff(pixman_region32_t& dmg) {
  matched_.assign(lastItems_.size(), 0);
  for (const Item& it : items_) {
    const Item* was = nullptr;
    if (it.slot < lastFirst_.size() && lastFirst_[it.slot] >= 0)
      for (size_t k = size_t(lastFirst_[it.slot]); k < lastItems_.size() && lastItems_[k].slot == it.slot;
           ++k)
        if (lastItems_[k].sub == it.sub && !matched_[k]) {
          matched_[k] = 1;
          was = &lastItems_[k];
          break;
        }
    if (was && was->looksLike(it)) continue;
    addBox(dmg, it.box);
    if (was) addBox(dmg, was->box);
  }
  for (size_t k = 0; k < lastItems_.size(); ++k)
    if (!matched_[k]) addBox(dmg, lastItems_[k].box);
}

// A packed picture, unpacked a strip at a time where `clip` lets it show.
void DisplayList::compositePacked(const Item& it, pixman_image_t* target, pixman_region32_t& clip,
                                  pixman_image_t* mask) {
  const Cached& c = *it.img;
  pixman_op_t op = c.opaque && !mask ? PIXMAN_OP_SRC : PIXMAN_OP_OVER;
  if (!it.plain) {
    // Scaled as a whole (never, in the game's movie): unpacked whole.
    cairo_surface_t* s = unpacked(c);
    Cached whole;
    whole.surface = s;
    whole.w = c.w, whole.h = c.h, whole.ox = c.ox, whole.oy = c.oy;
    seal(whole);
    Item as = it;
    as.img = &whole;
    if (whole.pix) composite(as, target, clip, mask);
    drop(whole);
    return;
  }
  pixman_region32_t reach;
  pixman_region32_init_rect(&reach, it.dx, it.dy, unsigned(c.w), unsigned(c.h));
  pixman_region32_intersect(&reach, &reach, &clip);
  int n = 0;
  const pixman_box32_t* boxes = pixman_region32_rectangles(&reach, &n);
  if (!mask && pixman_image_get_format(target) == PIXMAN_a8r8g8b8) {
    // Straight into place: the runs of an opaque picture are its pixels,
    // and a panel's clear and opaque runs need no blending.
    uint32_t* to = pixman_image_get_data(target);
    const size_t stride = size_t(pixman_image_get_stride(target)) / 4;
    for (int i = 0; i < n; ++i) {
      const pixman_box32_t& b = boxes[i];
      uint32_t* at = to + size_t(b.y1) * stride + size_t(b.x1);
      if (op == PIXMAN_OP_SRC)
        c.runs->unpack(b.x1 - it.dx, b.y1 - it.dy, b.x2 - b.x1, b.y2 - b.y1, at, stride);
      else
        c.runs->over(b.x1 - it.dx, b.y1 - it.dy, b.x2 - b.x1, b.y2 - b.y1, at, stride);
    }
    pixman_region32_fini(&reach);
    return;
  }
  for (int i = 0; i < n; ++i) {
    const pixman_box32_t& b = boxes[i];
    const int w = b.x2 - b.x1;
    const int strip = std::max(1, kStripPixels / std::max(1, w));
    scratch_.resize(size_t(w) * size_t(std::min(strip, b.y2 - b.y1)));
    for (int y = b.y1; y < b.y2; y += strip) {
      const int h = std::min(strip, b.y2 - y);
      c.runs->unpack(b.x1 - it.dx, y - it.dy, w, h, scratch_.data(), size_t(w));
      pixman_image_t* src =
          pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, scratch_.data(), w * int(sizeof(uint32_t)));
      pixman_image_composite32(op, src, mask, target, 0, 0, 0, 0, b.x1, y, w, h);
      pixman_image_unref(src);
    }
  }
  pixman_region32_fini(&reach);
}

void DisplayList::composite(const Item& it, pixman_image_t* target, pixman_region32_t& clip,
                            pixman_image_t* given) {
  pixman_image_t* mask = given;
  if (!mask && it.alpha < 1) {
    pixman_color_t a = {0, 0, 0, static_cast<uint16_t>(std::lround(0xffff * it.alpha))};
    mask = pixman_image_create_solid_fill(&a);
  }
  if (it.img->runs) {
    compositePacked(it, target, clip, mask);
    if (mask && mask != given) pixman_image_unref(mask);
    composeCaret(it, target);
    return;
  }
  pixman_image_t* src = it.img->pix;
  pixman_op_t op = it.img->opaque && !mask ? PIXMAN_OP_SRC : PIXMAN_OP_OVER;
  if (src && it.img->ink && (mask || !it.plain)) src = inColour(*it.img);
  if (!src) {
    // An image that could not be made: only a caret shows.
  } else if (it.img->ink && src == it.img->pix) {
    // A text: its colour through its coverage.
    pixman_image_composite32(PIXMAN_OP_OVER, it.img->ink, src, target, 0, 0, 0, 0, it.dx, it.dy, it.img->w,
                             it.img->h);
  } else if (it.plain) {
    pixman_image_composite32(op, src, mask, target, 0, 0, 0, 0, it.dx, it.dy, it.img->w, it.img->h);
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
      pixman_image_composite32(PIXMAN_OP_OVER, src, mask, target, it.box.x1, it.box.y1, 0, 0, it.box.x1,
                               it.box.y1, it.box.x2 - it.box.x1, it.box.y2 - it.box.y1);
      pixman_image_set_transform(src, nullptr);
      pixman_image_set_filter(src, PIXMAN_FILTER_NEAREST, nullptr, 0);
    }
  }
  if (mask && mask != given) pixman_image_unref(mask);
  composeCaret(it, target);
}

void DisplayList::composeCaret(const Item& it, pixman_image_t* target) {
  if (it.caret) {
    pixman_color_t col = premultiplied(it.color, it.alpha);
    pixman_rectangle16_t r = {static_cast<int16_t>(it.caretBox.x1), static_cast<int16_t>(it.caretBox.y1),
                              static_cast<uint16_t>(it.caretBox.x2 - it.caretBox.x1),
                              static_cast<uint16_t>(it.caretBox.y2 - it.caretBox.y1)};
    pixman_image_fill_rectangles(PIXMAN_OP_OVER, target, &col, 1, &r);
  }
}

bool DisplayList::draw(const rt::Player& player, pixman_image_t* target, bool whole, uint64_t frame,
                       std::vector<platform::Rect>& damage) {
  frame_ = frame;
  list(player);
  if (pictures_.unfinished()) {
    // Put off: the last frame stays, and its items the reference.
    damage.clear();
    return false;
  }
  pixman_region32_t dmg;
  if (whole) {
    pixman_region32_init_rect(&dmg, 0, 0, width_, height_);
  } else {
    pixman_region32_init(&dmg);
    diff(dmg);
    pixman_region32_intersect_rect(&dmg, &dmg, 0, 0, width_, height_);
  }
  int n = 0;
  const pixman_box32_t* boxes = pixman_region32_rectangles(&dmg, &n);
  damage.clear();
  for (int i = 0; i < n; ++i)
    damage.push_back(
        platform::Rect{boxes[i].x1, boxes[i].y1, boxes[i].x2 - boxes[i].x1, boxes[i].y2 - boxes[i].y1});
  if (n > 0) {
    // Pass two: the damage, black first, then what reaches into it.
    // Black only where no large opaque picture will cover it: on a large
    // screen a full-stage picture makes that megabytes. Small pictures are
    // left to paint over the black, as cutting each out costs more.
    constexpr int64_t kCoversMuch = 256 * 256;
    pixman_region32_t bare;
    pixman_region32_init(&bare);
    pixman_region32_copy(&bare, &dmg);
    for (const Item& it : items_)
      if (it.plain && it.img->opaque && it.alpha >= 1 && !it.img->ink && it.img->ready() &&
          int64_t(it.box.x2 - it.box.x1) * (it.box.y2 - it.box.y1) >= kCoversMuch) {
        pixman_region32_t covered;
        pixman_region32_init_rect(&covered, it.box.x1, it.box.y1, unsigned(it.box.x2 - it.box.x1),
                                  unsigned(it.box.y2 - it.box.y1));
        pixman_region32_subtract(&bare, &bare, &covered);
        pixman_region32_fini(&covered);
      }
    int bareCount = 0;
    const pixman_box32_t* bareBoxes = pixman_region32_rectangles(&bare, &bareCount);
    pixman_image_set_clip_region32(target, &dmg);
    pixman_color_t black = {0, 0, 0, 0xffff};
    if (bareCount > 0) pixman_image_fill_boxes(PIXMAN_OP_SRC, target, &black, bareCount, bareBoxes);
    pixman_region32_fini(&bare);
    // The stage is one pixel narrower than the window: what reaches past it
    // is cut off, and the spare column stays black.
    pixman_region32_t onStage;
    pixman_region32_init(&onStage);
    pixman_region32_intersect_rect(&onStage, &dmg, 0, 0,
                                   static_cast<int>(std::lround(rt::kStageWidth * scale_)), height_);
    pixman_image_set_clip_region32(target, &onStage);
    for (const Item& it : items_)
      if (pixman_region32_contains_rectangle(&onStage, &it.box) != PIXMAN_REGION_OUT)
        composite(it, target, onStage);
    pixman_image_set_clip_region32(target, nullptr);
    pixman_region32_fini(&onStage);
  }
  pixman_region32_fini(&dmg);

  // This frame's items are the next one's reference.
  for (const Item& it : lastItems_)
    if (it.slot < lastFirst_.size()) lastFirst_[it.slot] = -1;
  std::swap(items_, lastItems_);
  for (size_t k = 0; k < lastItems_.size(); ++k) {
    uint32_t s = lastItems_[k].slot;
    if (s >= lastFirst_.size()) lastFirst_.resize(s + 1, -1);
    if (lastFirst_[s] < 0) lastFirst_[s] = static_cast<int>(k);
  }
  return n > 0;
}

}  // namespace render
