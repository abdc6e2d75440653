// The pieces of play: blocks and their bursts, the digits of the displays and
// the lightning bolt.

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "assets/Art.h"
#include "assets/Fonts.h"

namespace assets::art {

namespace {

// Cairo's rotations take radians, the geometry gives degrees.
constexpr double kDeg = M_PI / 180;

// The 23 x 24 block picture, bevelled and glossy. Its bottom row lies below
// the 23 x 23 square it is seen through. `k` scales how strong the shading is.
void paintFace(cairo_t* cr, unsigned fill, double k = 1) {
  constexpr double w = 23, h = 24, b = 3;
  // The source set on the context keeps its own reference to the gradient, so the pattern can be
  // destroyed right after the fill.
  cairo_pattern_t* body = cairo_pattern_create_linear(0, 0, 0, h);
  addStop(body, 0, shade(fill, 0.22 * k));
  addStop(body, 0.55, fill);
  addStop(body, 1, shade(fill, -0.25 * k));
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_set_source(cr, body);
  cairo_fill(cr);
  cairo_pattern_destroy(body);

  // Fills a closed polygon through the given points. The four bevels below meet along the corner
  // diagonals and are lit from above: top brightest, then left, with right and bottom darkened.
  auto band = [&](std::initializer_list<std::pair<double, double>> pts, unsigned rgb, double a) {
    bool first = true;
    for (auto [x, y] : pts) {
      if (first)
        cairo_move_to(cr, x, y);
      else
        cairo_line_to(cr, x, y);
      first = false;
    }
    cairo_close_path(cr);
    setColor(cr, rgb, a);
    cairo_fill(cr);
  };
  band({{0, 0}, {w, 0}, {w - b, b}, {b, b}}, shade(fill, 0.55 * k), 0.9);
  band({{0, 0}, {b, b}, {b, h - b}, {0, h}}, shade(fill, 0.3 * k), 0.9);
  band({{w, 0}, {w, h}, {w - b, h - b}, {w - b, b}}, shade(fill, -0.35 * k), 0.9);
  band({{0, h}, {b, h - b}, {w - b, h - b}, {w, h}}, shade(fill, -0.5 * k), 0.9);

  // Gloss on the upper left of the face.
  cairo_save(cr);
  cairo_translate(cr, 9, 7.5);
  // Flattens the circle of radius 7 into an ellipse 7 px by 4.2 px in radius. The gradient is
  // squashed with it and reaches zero at its edge, so the gloss has no outline.
  cairo_scale(cr, 1, 0.6);
  cairo_pattern_t* gloss = cairo_pattern_create_radial(0, 0, 0, 0, 0, 7);
  cairo_pattern_add_color_stop_rgba(gloss, 0, 1, 1, 1, 0.55);
  cairo_pattern_add_color_stop_rgba(gloss, 1, 1, 1, 1, 0);
  cairo_arc(cr, 0, 0, 7, 0, 2 * M_PI);
  cairo_set_source(cr, gloss);
  cairo_fill(cr);
  cairo_pattern_destroy(gloss);
  cairo_restore(cr);

  // A dark rim keeps neighbouring blocks apart.
  cairo_rectangle(cr, 0.5, 0.5, w - 1, h - 1);
  setColor(cr, shade(fill, -0.6 * k), 0.85);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

// What paintFace() needs to show a block colour: `fill` is the corrected colour, which usually
// differs from blockColor(), and `k` the strength of the shading.
struct Face {
  unsigned fill;
  double k;
};

// The fill and shading that make the visible square average out at the
// block's colour. Bright colours cannot take the full shading (their
// highlights would have to go past white), so it is softened until they fit.
Face calibratedFace(int color) {
  // Calibrating means painting and measuring the face up to 30 times, so the result is kept per
  // colour. `color` indexes these tables directly and must be 0 to kBlockColors - 1, which the id
  // range in drawPicture() ensures.
  static Face cache[kBlockColors] = {};
  static bool known[kBlockColors] = {};
  if (known[color]) return cache[color];
  unsigned target = blockColor(color);
  double want[3];
  for (int c = 0; c < 3; ++c) want[c] = (target >> (16 - 8 * c)) & 0xff;
  // Only 23 rows high, so the hidden 24th row of the face does not count towards the average.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 23, 23);
  // Tries the full shading first and stops at the first strength that comes close enough. If none
  // does, the result for 0.4 stands.
  for (double k : {1.0, 0.85, 0.7, 0.55, 0.4}) {
    double fill[3] = {want[0], want[1], want[2]}, worst = 0;
    // Each round paints the face, measures its average and moves the fill by the error: if 200 is
    // wanted and 190 measured, the fill goes up by 10. `worst` is reset every round, so the last
    // round decides, and the cache holds the fill that round painted.
    for (int round = 0; round < 6; ++round) {
      unsigned rgb = 0;
      for (int c = 0; c < 3; ++c)
        rgb |= static_cast<unsigned>(std::lround(std::clamp(fill[c], 0.0, 255.0))) << (16 - 8 * c);
      cache[color] = {rgb, k};
      cairo_t* cr = cairo_create(s);
      paintFace(cr, rgb, k);
      cairo_destroy(cr);
      // Cairo requires a flush before the pixels are read directly.
      cairo_surface_flush(s);
      const unsigned char* px = cairo_image_surface_get_data(s);
      int stride = cairo_image_surface_get_stride(s);
      double sum[3] = {};
      for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 23; ++x) {
          // An RGB24 pixel is a 32-bit number in native byte order with red in bits 16 to 23, so
          // the shifts work on any machine. Rows are `stride` bytes apart, which may be more than
          // 23 * 4.
          uint32_t v = *reinterpret_cast<const uint32_t*>(px + y * stride + x * 4);
          for (int c = 0; c < 3; ++c) sum[c] += (v >> (16 - 8 * c)) & 0xff;
        }
      worst = 0;
      for (int c = 0; c < 3; ++c) {
        double have = sum[c] / (23 * 23);
        worst = std::max(worst, std::abs(want[c] - have));
        // The running value may leave 0 to 255; it is clamped only when packed into `rgb`.
        fill[c] += want[c] - have;
      }
    }
    // Good enough when every channel's average is within 2 levels of 255.
    if (worst <= 2) break;
  }
  cairo_surface_destroy(s);
  known[color] = true;
  return cache[color];
}

// The crack the block breaks along, top to bottom.
constexpr std::pair<double, double> kCrack[] = {{11.5, 1},  {10.5, 4},  {12.5, 8}, {10.8, 12},
                                                {12.4, 16}, {10.6, 19}, {11.8, 22}};

// Both halves follow the same crack points, so their broken edges match. The left half closes
// along x = 0, the right one along x = 23.
void crackPath(cairo_t* cr, bool left) {
  if (left) {
    cairo_move_to(cr, 0, 1);
    for (auto [x, y] : kCrack) cairo_line_to(cr, x, y);
    cairo_line_to(cr, 0, 22);
  } else {
    cairo_move_to(cr, 23, 1);
    for (auto [x, y] : kCrack) cairo_line_to(cr, x, y);
    cairo_line_to(cr, 23, 22);
  }
  cairo_close_path(cr);
}

void paintHalf(cairo_t* cr, Face face, const Half& h) {
  unsigned fill = face.fill;
  cairo_save(cr);
  cairo_translate(cr, h.cx, h.cy);
  cairo_rotate(cr, h.angle * kDeg);
  cairo_scale(cr, h.scale, h.scale);
  // Cairo applies these steps to the drawing in reverse: the half's centre goes to the origin,
  // then it is shrunk, turned and moved to (cx, cy). On frame 4 the left half, centred at (4, 8),
  // therefore sits 2 px left of and 3.5 px above its place in the whole block.
  cairo_translate(cr, h.left ? -6 : -17, -11.5);
  crackPath(cr, h.left);
  // paintFace() draws the whole block; the clip lets only this half through. It also trims the
  // edge line below to its inner side.
  cairo_clip(cr);
  paintFace(cr, fill, face.k);
  // The broken edge, lit on one side.
  cairo_move_to(cr, kCrack[0].first, kCrack[0].second);
  for (auto [x, y] : kCrack) cairo_line_to(cr, x, y);
  setColor(cr, shade(fill, h.left ? -0.5 : 0.5), 0.9);
  cairo_set_line_width(cr, 1.6);
  cairo_stroke(cr);
  cairo_restore(cr);
}

}  // namespace

void drawBlockPicture(cairo_t* cr, int color, int look) {
  Face face = calibratedFace(color);
  unsigned fill = face.fill;
  if (look == 0) {
    // Hides the face's bottom row. The clip is still set on return, and drawPicture() undoes it.
    cairo_rectangle(cr, 0, 0, kCell, kCell);
    cairo_clip(cr);
    paintFace(cr, fill, face.k);
    return;
  }
  // Look 1 is frame 4 and look 7 is frame 10.
  int frame = look + 3;
  Flash f = burstFlash(frame);
  // The radius is 0 except on frames 4 and 5. The flash is painted before the halves so that it
  // stays behind them.
  if (f.r > 0) {
    cairo_pattern_t* p = cairo_pattern_create_radial(f.cx, f.cy, 0, f.cx, f.cy, f.r);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, f.alpha);
    addStop(p, 0.45, shade(blockColor(color), 0.5), f.alpha * 0.5);
    // Fading to zero opacity at the radius leaves no visible rim.
    addStop(p, 1, blockColor(color), 0);
    cairo_arc(cr, f.cx, f.cy, f.r, 0, 2 * M_PI);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
  }
  Half halves[2];
  // Only the first n entries are filled in: two up to frame 9, and on frame 10 one for colour 3
  // and none for the others.
  int n = burstHalves(color, frame, halves);
  for (int i = 0; i < n; ++i) paintHalf(cr, face, halves[i]);
  if (frame == 10) {
    // The bits come from dice seeded with the colour, so they land in the same places every time
    // this picture is drawn.
    for (const Fragment& g : fragments(color)) {
      cairo_save(cr);
      cairo_translate(cr, g.x, g.y);
      cairo_rotate(cr, g.angle * kDeg);
      double s = g.size;
      cairo_rectangle(cr, -s / 2, -s / 2, s, s);
      setColor(cr, shade(fill, 0.1), 0.95);
      // Keeps the square as the current path for the outline stroked next.
      cairo_fill_preserve(cr);
      setColor(cr, shade(fill, -0.5), 0.8);
      cairo_set_line_width(cr, 0.7);
      cairo_stroke(cr);
      // A light line just inside the square's top edge. It turns with the bit, since the rotation
      // is still in force.
      cairo_move_to(cr, -s / 2 + 0.6, -s / 2 + 0.6);
      cairo_line_to(cr, s / 2 - 0.6, -s / 2 + 0.6);
      setColor(cr, shade(fill, 0.6), 0.9);
      cairo_stroke(cr);
      cairo_restore(cr);
    }
  }
}

void drawDigit(cairo_t* cr, int digit, int frame) {
  PangoLayout* layout = newLayout(cr);
  PangoFontDescription* fd = newFontDescription(rt::FontRole::Display, 26);
  pango_layout_set_font_description(layout, fd);
  pango_font_description_free(fd);
  char text[2] = {static_cast<char>('0' + digit), 0};
  pango_layout_set_text(layout, text, 1);
  PangoRectangle ink;
  // The ink box is the glyph's visible shape. The logical box would add side bearings and line
  // spacing, and the digit would sit off centre.
  pango_layout_get_extents(layout, &ink, nullptr);
  double ix = ink.x / double(PANGO_SCALE), iy = ink.y / double(PANGO_SCALE);
  // At least 1, so that an empty glyph cannot cause a division by zero below.
  double iw = std::max(1.0, ink.width / double(PANGO_SCALE)),
         ih = std::max(1.0, ink.height / double(PANGO_SCALE));
  // Fit the glyph into the digit box whatever face drew it.
  double boxW = kDigitRight - kDigitLeft, boxH = kDigitBottom - kDigitTop;
  // The smaller factor keeps the proportions. In the 16 x 18.5 box, ink of 13 x 20 is scaled by
  // 0.925, limited by its height.
  double k = std::min(boxH / ih, boxW / iw);
  double cx = (kDigitLeft + kDigitRight) / 2;
  // Centres the ink in the box's height, then lifts it: on frame 4 the rise is 105 * 2 / 6 = 35
  // px.
  double top = kDigitTop + (boxH - ih * k) / 2 - digitRise(frame);
  auto paint = [&](double dx, double dy) {
    cairo_save(cr);
    cairo_translate(cr, cx - iw * k / 2 + dx, top + dy);
    cairo_scale(cr, k, k);
    // Takes off the ink's offset within the layout, so that its top left corner lands on the point
    // set above.
    cairo_translate(cr, -ix, -iy);
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
  };
  cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
  paint(1, 1);
  setColor(cr, digitColor(frame));
  paint(0, 0);
  g_object_unref(layout);
}

namespace {

using Points = std::vector<std::pair<double, double>>;

// Points run from left to right in each line, which cut() relies on. A fork's first point is the
// trunk point it grows from.
struct Bolt {
  Points trunk;
  std::vector<Points> forks;
};

// A jagged line from a to b: each stretch is split at a point pushed up or
// down, less at every level, so the bolt has kinks of every size.
void zigzag(Points& out, std::pair<double, double> a, std::pair<double, double> b, double push, Dice& dice) {
  // Adds every point after `a`, so the caller must already have put `a` in the list. A split
  // leaves at most 60% of the length, so even a 75 px stride is below 6 px after five levels.
  double len = b.first - a.first;
  if (len < 6) {
    out.push_back(b);
    return;
  }
  double x = a.first + len * dice.range(0.4, 0.6);
  double y =
      std::clamp((a.second + b.second) / 2 + dice.range(-push, push), kBoltTop + 1.5, kBoltBottom - 1.5);
  zigzag(out, a, {x, y}, push * 0.62, dice);
  zigzag(out, {x, y}, b, push * 0.62, dice);
}

const Bolt& bolt() {
  // Built once, with a fixed seed, so all frames show parts of the same bolt. The order of the
  // dice calls shapes it: one more call early on changes everything after it.
  static const Bolt b = [] {
    Bolt out;
    Dice dice(7);
    out.trunk.push_back({0, 0});
    // A few big strides, each a jagged line of its own.
    double x = 0, y = 0;
    while (x < 274) {
      double nx = std::min(274.0, x + dice.range(40, 75));
      // The last stride ends at y = 1, the middle of the bolt's height.
      double ny = nx >= 274 ? 1 : dice.range(kBoltTop + 3, kBoltBottom - 3);
      zigzag(out.trunk, {x, y}, {nx, ny}, 8.5, dice);
      x = nx;
      y = ny;
    }
    // Forks that branch off forwards and die out.
    for (double at : {38.0, 105.0, 170.0, 228.0}) {
      // Finds the first trunk point at or beyond `at`, so a fork starts on a kink of the trunk.
      size_t i = 0;
      while (i + 1 < out.trunk.size() && out.trunk[i].first < at) ++i;
      auto root = out.trunk[i];
      // A root below the middle forks upwards and any other downwards, towards the side with more
      // room.
      double dir = root.second > 1 ? -1 : 1;
      std::pair<double, double> tip{
          root.first + dice.range(18, 30),
          std::clamp(root.second + dir * dice.range(6, 10), kBoltTop + 1.5, kBoltBottom - 1.5)};
      Points fork{root};
      zigzag(fork, root, tip, 3, dice);
      out.forks.push_back(fork);
    }
    return out;
  }();
  return b;
}

// The part of a polyline between two x positions.
Points cut(const Points& line, double from, double to) {
  Points out;
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    // Plain variables: clang 14 (the fuzz build) cannot capture structured bindings.
    double x0 = line[i].first, y0 = line[i].second;
    double x1 = line[i + 1].first, y1 = line[i + 1].second;
    // The part of this stretch inside the range. Cutting (0, 0) to (10, 5) at from = 4 gives the
    // points (4, 2) and (10, 5).
    double a = std::max(x0, from), b = std::min(x1, to);
    if (a > b) continue;
    auto at = [&](double x) { return x1 == x0 ? y0 : y0 + (y1 - y0) * (x - x0) / (x1 - x0); };
    // Only the first piece adds its start; later ones begin where the one before ended.
    if (out.empty()) out.push_back({a, at(a)});
    out.push_back({b, at(b)});
  }
  return out;
}

void strokeLine(cairo_t* cr, const Points& pts, double width, double r, double g, double b, double a) {
  if (pts.size() < 2) return;
  cairo_move_to(cr, pts[0].first, pts[0].second);
  for (size_t i = 1; i < pts.size(); ++i) cairo_line_to(cr, pts[i].first, pts[i].second);
  cairo_set_line_width(cr, width);
  cairo_set_source_rgba(cr, r, g, b, a);
  cairo_stroke(cr);
}

}  // namespace

void drawLightning(cairo_t* cr, int frame) {
  Span span = lightningSpan(frame);
  const Bolt& b = bolt();
  Points trunk = cut(b.trunk, span.from, span.to);
  std::vector<Points> forks;
  // A fork shows once its root is within the span. Frame 1 ends at x = 27, before the first fork
  // at 38 or beyond.
  for (const Points& f : b.forks)
    if (f[0].first >= span.from && f[0].first <= span.to) forks.push_back(cut(f, span.from, span.to));
  // Round caps and joins keep the wide glow from showing spikes or notches at the kinks.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  constexpr double cr_ = 0.8, cg = 1, cb = 1;  // #ccffff
  // Glow first, widest and faintest, then the core and its white-hot middle.
  strokeLine(cr, trunk, 9, cr_, cg, cb, 0.10);
  strokeLine(cr, trunk, 6, cr_, cg, cb, 0.16);
  for (const Points& f : forks) strokeLine(cr, f, 4, cr_, cg, cb, 0.16);
  strokeLine(cr, trunk, 3.5, cr_, cg, cb, 0.4);
  for (const Points& f : forks) strokeLine(cr, f, 1, cr_, cg, cb, 0.95);
  strokeLine(cr, trunk, 2, cr_, cg, cb, 1);
  strokeLine(cr, trunk, 0.8, 1, 1, 1, 0.9);
  // While the bolt grows, the last point of the cut trunk lies at span.to, so the spark follows
  // the tip.
  if (frame <= 4 && !trunk.empty()) {
    // The growing tip sparks.
    auto [tx, ty] = trunk.back();
    cairo_pattern_t* p = cairo_pattern_create_radial(tx, ty, 0, tx, ty, 4.5);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0.9);
    cairo_pattern_add_color_stop_rgba(p, 1, cr_, cg, cb, 0);
    cairo_arc(cr, tx, ty, 4.5, 0, 2 * M_PI);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
  }
}

}  // namespace assets::art
