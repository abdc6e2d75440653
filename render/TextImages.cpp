#include "render/TextImages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "assets/Fonts.h"
#include "render/Text.h"
#include "render/TextFit.h"

namespace render {

namespace {

// Texts not used for this many frames are dropped, once there are more than a few.
constexpr uint64_t kKeep = 60;
constexpr size_t kKeepAtLeast = 64;

std::string fieldKey(const rt::TextField& f, const std::string& text, double scroll) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "%g %g %g %g %d %g %06x %d %d %d %g|", f.x, f.y, f.w, f.h,
                static_cast<int>(f.font), f.size, f.color & 0xffffff, static_cast<int>(f.align), f.bold,
                f.multiline, scroll);
  return buf + text;
}

PangoLayout* layoutField(cairo_t* cr, const rt::TextField& f, const std::string& text) {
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

void release(TextImage& t) {
  drop(t.img);
  if (t.layout) g_object_unref(t.layout);
}

}  // namespace

TextImages::~TextImages() {
  for (auto& [k, t] : texts_) release(t);
}

TextImage& TextImages::get(const rt::TextField& f, const std::string& text, double scroll, uint64_t frame,
                           bool inFrame) {
  std::string key = fieldKey(f, text, scroll);
  auto it = texts_.find(key);
  if (it != texts_.end()) {
    it->second.img.used = frame;
    return it->second;
  }
  if (inFrame) ++drawnInFrames_;
  TextImage t;
  t.img.used = frame;
  cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* sc = cairo_create(scratch);
  cairo_scale(sc, scale_, scale_);
  t.layout = layoutField(sc, f, text);
  render::fitToField(t.layout, f, scale_);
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
  t.img.ox = static_cast<int>(std::floor(f.x * scale_));
  t.img.oy = static_cast<int>(std::floor(boxTop * scale_));
  t.img.w = std::max(1, static_cast<int>(std::ceil((f.x + f.w) * scale_)) - t.img.ox);
  t.img.h = std::max(1, static_cast<int>(std::ceil((f.y + boxH) * scale_)) - t.img.oy);
  t.img.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, t.img.w, t.img.h);
  cairo_t* cr = cairo_create(t.img.surface);
  cairo_translate(cr, -t.img.ox, -t.img.oy);
  cairo_scale(cr, scale_, scale_);
  cairo_set_source_rgb(cr, ((f.color >> 16) & 0xff) / 255.0, ((f.color >> 8) & 0xff) / 255.0,
                       (f.color & 0xff) / 255.0);
  cairo_move_to(cr, t.left, t.top);
  pango_cairo_update_layout(cr, t.layout);
  pango_cairo_show_layout(cr, t.layout);
  cairo_destroy(cr);
  seal(t.img);
  keepCoverageOnly(t.img, f.color);
  return texts_.emplace(std::move(key), std::move(t)).first->second;
}

void TextImages::expect(std::vector<rt::Upcoming::Text> texts) {
  ahead_ = std::move(texts);
  aheadDrawn_ = 0;
}

bool TextImages::drawAhead(const rt::Library& lib, Clock::time_point end, uint64_t frame) {
  // Each text is one piece: a field's text is cached by what it shows.
  for (; aheadDrawn_ < ahead_.size(); ++aheadDrawn_) {
    if (Clock::now() >= end) return true;
    const rt::Upcoming::Text& t = ahead_[aheadDrawn_];
    const rt::Symbol* sym = lib.find(t.symbol);
    if (!sym) continue;
    for (const rt::TextField& f : sym->fields)
      if (f.var == t.var) get(f, displayText(t.text), 0, frame, false);
  }
  return false;
}

void TextImages::evictUnused(uint64_t frame) {
  if (texts_.size() <= kKeepAtLeast) return;
  for (auto it = texts_.begin(); it != texts_.end();) {
    if (it->second.img.used + kKeep < frame) {
      release(it->second);
      it = texts_.erase(it);
    } else {
      ++it;
    }
  }
}

size_t TextImages::bytes() const {
  size_t n = 0;
  for (const auto& [k, t] : texts_) n += bytesOf(t.img);
  return n;
}

}  // namespace render
