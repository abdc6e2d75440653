/*
 * Gives the picture code its colour, path and text helpers on top of Cairo and Pango. A single
 * line of text goes through layLine, which picks a font size and a horizontal squeeze for the room
 * given; lineLeft then turns the anchor into a left edge, and the layout is painted, shadow first.
 * Paragraphs are never squeezed: they shrink by being wrapped again at smaller sizes. A text given
 * a limited room is also reported through noteTextFit. A layout belongs to whoever asked for it,
 * who must unreference it after its last use.
 */
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

#include "assets/Art.h"
#include "assets/Draw.h"
#include "assets/Fonts.h"

namespace assets::art {

namespace {
double channel(unsigned rgb, int shift) { return ((rgb >> shift) & 0xff) / 255.0; }
}  // namespace

void setColor(cairo_t* cr, unsigned rgb, double alpha) {
  cairo_set_source_rgba(cr, channel(rgb, 16), channel(rgb, 8), channel(rgb, 0), alpha);
}

void addStop(cairo_pattern_t* p, double at, unsigned rgb, double alpha) {
  cairo_pattern_add_color_stop_rgba(p, at, channel(rgb, 16), channel(rgb, 8), channel(rgb, 0), alpha);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // A radius above half the shorter side would make the corners overlap: h = 10 with r = 14 is
  // drawn with r = 5.
  r = std::min({r, w / 2, h / 2});
  // Without a new subpath the first arc would be joined by a line to the current point. The shape
  // is only added to the path; the caller fills or strokes it.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

unsigned mix(unsigned a, unsigned b, double t) {
  unsigned out = 0;
  for (int shift : {16, 8, 0}) {
    // A t outside 0 to 1 overshoots, and the clamp below keeps that from spilling into the
    // neighbouring channel. White to black at t = 0.5 gives 127.5 a channel, rounded to 128, so
    // 0x808080.
    double v = channel(a, shift) * (1 - t) + channel(b, shift) * t;
    out |= static_cast<unsigned>(std::lround(std::clamp(v, 0.0, 1.0) * 255)) << shift;
  }
  return out;
}

unsigned shade(unsigned rgb, double k) { return k >= 0 ? mix(rgb, 0xffffff, k) : mix(rgb, 0x000000, -k); }

namespace {

struct Line {
  PangoLayout* layout;
  // width is already squeezed, ready for anchoring; squeeze is the x scale that the painter still
  // has to apply. height is never scaled.
  double width, height, squeeze;
  double dy;  // how far down the line moves to keep its middle where it was at full size
};

PangoLayout* layoutAt(cairo_t* cr, const std::string& text, const TextStyle& st, double px) {
  PangoLayout* layout = newLayout(cr);
  PangoFontDescription* fd = newFontDescription(st.role, px, st.bold);
  pango_layout_set_font_description(layout, fd);
  pango_font_description_free(fd);
  pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
  return layout;
}

PangoRectangle logicalOf(PangoLayout* layout) {
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  return logical;
}

// The line at its own size, narrowed to maxWidth (when > 0) down to
// kNarrowest, or at the largest size that fits so narrowed.
Line layLine(cairo_t* cr, const std::string& text, const TextStyle& st, double maxWidth) {
  PangoLayout* layout = layoutAt(cr, text, st, st.px);
  PangoRectangle full = logicalOf(layout);
  double w = full.width / double(PANGO_SCALE), h = full.height / double(PANGO_SCALE);
  double px = st.px, dy = 0;
  if (maxWidth > 0 && w * kNarrowest > maxWidth) {
    auto narrowest = [&](double size) {
      PangoLayout* l = layoutAt(cr, text, st, size);
      double out = logicalOf(l).width / double(PANGO_SCALE) * kNarrowest;
      g_object_unref(l);
      return out;
    };
    px = largestFittingSize(narrowest, st.px, st.px * kSmallestTextShare, maxWidth);
    g_object_unref(layout);
    layout = layoutAt(cr, text, st, px);
    PangoRectangle fitted = logicalOf(layout);
    w = fitted.width / double(PANGO_SCALE);
    // Half of the height lost: a line that shrinks from 40 to 30 px moves down 5.
    dy = (h - fitted.height / double(PANGO_SCALE)) / 2;
    h = fitted.height / double(PANGO_SCALE);
  }
  double squeeze = maxWidth > 0 && w > maxWidth ? maxWidth / w : 1;
  if (maxWidth > 0) noteTextFit({text, st.px, px, w * squeeze, maxWidth, squeeze});
  return {layout, w * squeeze, h, squeeze, dy};
}

// A soft shadow: the text a few times, faintly, around a point down and
// right, or all round for a halo.
template <class Paint>
void paintShadow(cairo_t* cr, const TextStyle& st, Paint&& paint) {
  if (st.shadow <= 0) return;
  // The copies are opaque black inside a group, and the shadow's opacity is applied once to the
  // whole; painted directly, overlapping copies would add up to darker patches.
  cairo_push_group(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  if (st.halo) {
    for (int i = 0; i < 8; ++i) paint(1.3 * std::cos(i * M_PI / 4), 1.3 * std::sin(i * M_PI / 4) + 0.5);
  } else {
    for (auto [dx, dy] : {std::pair{1.0, 1.0}, {1.5, 1.5}, {0.5, 1.5}}) paint(dx, dy);
  }
  // The group becomes the source, so the caller must set the text's colour after this call.
  cairo_pop_group_to_source(cr);
  cairo_paint_with_alpha(cr, st.shadow);
}

double lineLeft(const Line& line, double x, Anchor anchor) {
  switch (anchor) {
    case Anchor::Left:
      return x + 2;
    case Anchor::Center:
      return x - line.width / 2;
    case Anchor::Right:
      break;
  }
  return x - line.width;
}

}  // namespace

double drawText(cairo_t* cr, const std::string& text, const TextStyle& st, double x, double y, Anchor anchor,
                double maxWidth) {
  Line line = layLine(cr, text, st, maxWidth);
  double left = lineLeft(line, x, anchor);
  auto paint = [&](double dx, double dy) {
    cairo_save(cr);
    // The move comes before the scale, so the offsets stay in unscaled pixels and only the glyphs
    // are narrowed.
    cairo_translate(cr, left + dx, y + 2 + line.dy + dy);
    cairo_scale(cr, line.squeeze, 1);
    pango_cairo_show_layout(cr, line.layout);
    cairo_restore(cr);
  };
  paintShadow(cr, st, paint);
  setColor(cr, st.color);
  paint(0, 0);
  g_object_unref(line.layout);
  return line.width;
}

double drawParagraph(cairo_t* cr, const std::string& text, const TextStyle& st, double x, double y,
                     double width, Anchor anchor, double maxHeight) {
  auto layoutAtSize = [&](double px) {
    PangoLayout* layout = layoutAt(cr, text, st, px);
    // Leaves 2 px free on both sides, matching the 2 px offset at which the layout is painted.
    pango_layout_set_width(layout, static_cast<int>((width - 4) * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_alignment(layout, anchor == Anchor::Center  ? PANGO_ALIGN_CENTER
                                       : anchor == Anchor::Right ? PANGO_ALIGN_RIGHT
                                                                 : PANGO_ALIGN_LEFT);
    return layout;
  };
  double px = st.px;
  if (maxHeight > 0) {
    // Each trial size is laid out afresh, since smaller text may also wrap into fewer lines. If
    // even the smallest size is too tall, the paragraph is drawn at that size and runs past
    // maxHeight.
    auto height = [&](double size) {
      PangoLayout* l = layoutAtSize(size);
      double out = logicalOf(l).height / double(PANGO_SCALE);
      g_object_unref(l);
      return out;
    };
    px = largestFittingSize(height, st.px, st.px * kSmallestTextShare, maxHeight);
  }
  PangoLayout* layout = layoutAtSize(px);
  auto paint = [&](double dx, double dy) {
    cairo_save(cr);
    cairo_translate(cr, x + 2 + dx, y + 2 + dy);
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
  };
  paintShadow(cr, st, paint);
  setColor(cr, st.color);
  paint(0, 0);
  double drawn = logicalOf(layout).height / double(PANGO_SCALE);
  if (maxHeight > 0) noteTextFit({text, st.px, px, drawn, maxHeight});
  g_object_unref(layout);
  return drawn;
}

LetterSpan firstLetter(cairo_t* cr, const std::string& text, const TextStyle& st, double x, double y,
                       double maxWidth) {
  Line line = layLine(cr, text, st, maxWidth);
  double left = lineLeft(line, x, Anchor::Left);
  PangoRectangle pos;
  pango_layout_index_to_pos(line.layout, 0, &pos);
  double baseline = pango_layout_get_baseline(line.layout) / double(PANGO_SCALE);
  // Repeats the offsets of drawText: x values are squeezed with the line, while the baseline needs
  // only the 2 px and dy.
  LetterSpan out{left + pos.x / double(PANGO_SCALE) * line.squeeze,
                 left + (pos.x + pos.width) / double(PANGO_SCALE) * line.squeeze, y + 2 + line.dy + baseline};
  g_object_unref(line.layout);
  return out;
}

}  // namespace assets::art
