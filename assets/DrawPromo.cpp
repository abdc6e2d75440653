// The promotion screen: the underwater background, the fish, and the panel
// with the publisher's other games.

#include <glib/gi18n.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "assets/Art.h"
#include "platform/Geometry.h"

namespace assets::art {

namespace {

using rt::FontRole;

// ---- The other games ---------------------------------------------------------

struct Product {
  // Drawn as it stands, with no translation: drawProduct takes it straight from the table for the
  // banner.
  const char* name;
  // N_ only marks the text for extraction and leaves the string unchanged, which a constexpr table
  // needs. drawTryother looks up the translation with _() at draw time, so the language in force
  // then is the one used.
  const char* blurb;
  const char* link;
};

// Tiles top left, top right, bottom left, bottom right.
constexpr Product kProducts[4] = {
    {"HEXFALL",
     N_("HEXFALL - Six-sided tiles tumble into a honeycomb. Turn them as they fall and join three of a "
        "colour "
        "to melt them away. Set off chain reactions for golden bonus combs!"),
     N_("Download the free trial of Hexfall")},
    {"TIDEWELL",
     N_("TIDEWELL - The tide is coming in! Turn the old stone channels so that the sea reaches every well of "
        "the fishing village before the moon sets. Sixty harbours to flood."),
     N_("Download the free trial of Tidewell")},
    {"GLIMMER LOOM",
     N_("GLIMMER LOOM - Weave glowing threads across the loom to copy the pattern of the old tapestry. Where "
        "two colours cross they make a third. Calm, clever and very hard to put down."),
     N_("Download the free trial of Glimmer Loom")},
    {"QUARRYSTACK",
     N_("QUARRYSTACK - Cut blocks of marble in the quarry and stack them into towers, bridges and arches. "
        "Mind the wobble: one careless stone and the whole wall comes down!"),
     N_("Download the free trial of Quarrystack")},
};

// Where each tile's picture, blurb and link line go in the panel. The link
// lines' widths are those of their click areas in the panel.
struct TilePlace {
  // px, py is the top left corner of the 100 by 100 picture; bx, by, bw place the blurb and lx,
  // ly, lw the link line. The blurb has no height of its own: drawTryother takes ly - by, which
  // for the first tile is -18.95 + 107 = 88.05.
  double px, py, bx, by, bw, lx, ly, lw;
};
// Same order as kProducts, since drawTryother uses one index for both. In a tile the three parts
// share a middle: for the first, -240 + 50, -322.95 + 133 and -326 + 136 come to about -190. Move
// one and the others must follow.
constexpr TilePlace kTiles[4] = {
    {-240, -219, -322.95, -107, 266, -326, -18.95, 272},
    {120, -219, 17, -107, 306, 23, -18.95, 294},
    {-240, 12, -322.95, 123.8, 266, -316.4, 249.05, 253},
    {120, 12, 17, 123, 306, 12, 249.05, 316},
};

// Only adds a closed path; the caller fills or strokes it. The corners start at 30 degrees and go
// on by 60, so there is one straight up and one straight down: the hexagon is 2r high and r times
// the root of 3 wide.
void hexagon(cairo_t* cr, double cx, double cy, double r) {
  for (int i = 0; i < 6; ++i) {
    double a = M_PI / 6 + i * M_PI / 3;
    // The first corner must be a move, or a line would run to it from whatever point the path had
    // reached before.
    if (i == 0)
      cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    else
      cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
  }
  cairo_close_path(cr);
}

void litHex(cairo_t* cr, double cx, double cy, double r, unsigned rgb) {
  // Taking 0.6 off the radius moves the flat sides in by about 0.52, just over half of the 1 wide
  // outline, so hexagons packed at radius r don't draw over each other's edges.
  hexagon(cr, cx, cy, r - 0.6);
  cairo_pattern_t* p = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.4, 0.5, cx, cy, r);
  addStop(p, 0, shade(rgb, 0.5));
  addStop(p, 1, shade(rgb, -0.25));
  cairo_set_source(cr, p);
  cairo_fill_preserve(cr);
  // The context holds its own reference to its source pattern, so ours can be dropped while the
  // pattern is still set.
  cairo_pattern_destroy(p);
  setColor(cr, shade(rgb, -0.55));
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

void productHexfall(cairo_t* cr) {
  cairo_pattern_t* bg = cairo_pattern_create_linear(0, 0, 0, 100);
  addStop(bg, 0, 0x3a1f5c);
  addStop(bg, 1, 0x140a24);
  cairo_rectangle(cr, 0, 0, 100, 100);
  cairo_set_source(cr, bg);
  cairo_fill(cr);
  cairo_pattern_destroy(bg);
  constexpr unsigned kCols[] = {0xe84a5f, 0xffc93c, 0x3fa7d6, 0x59c36a, 0xb26ee8};
  constexpr double r = 9;
  // Pointed hexagons of radius 9 lie 9 * 1.732 = 15.59 apart in a row, and the rows 1.5 * 9 = 13.5
  // apart.
  double dx = r * std::sqrt(3.0);
  Dice dice(5);
  for (int row = 0; row < 4; ++row)
    for (int col = -1; col < 7; ++col) {
      // Odd rows shift by half a tile, about 7.8, to sit in the gaps of the row below. Starting at
      // column -1 fills the left edge of those rows; what sticks out is cut by drawProduct's clip.
      double cx = col * dx + (row % 2 ? dx / 2 : 0);
      double cy = 92 - row * r * 1.5;
      // The top row keeps only columns 1 to 3, so the pile ends in a small heap. The skip comes
      // before the die is asked, so a tile left out uses up no number.
      if (row == 3 && (col < 1 || col > 3)) continue;
      // The 5 is the length of kCols and must change with it. The cast rounds down, so the index
      // stays in range as long as next() gives values from 0 to below 1.
      litHex(cr, cx, cy, r, kCols[static_cast<int>(dice.next() * 5)]);
    }
  // One tile falling, with a trail.
  cairo_rectangle(cr, 46, 6, 8, 22);
  cairo_pattern_t* trail = cairo_pattern_create_linear(0, 6, 0, 28);
  cairo_pattern_add_color_stop_rgba(trail, 0, 1, 1, 1, 0);
  cairo_pattern_add_color_stop_rgba(trail, 1, 1, 1, 1, 0.25);
  cairo_set_source(cr, trail);
  cairo_fill(cr);
  cairo_pattern_destroy(trail);
  litHex(cr, 50, 34, r, 0xffc93c);
}

void productTidewell(cairo_t* cr) {
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, 100);
  addStop(sky, 0, 0x1c2f5e);
  addStop(sky, 0.45, 0x3f6fa8);
  // Two stops only 0.01 apart make the horizon: the colour jumps from sky to sea between y 45 and
  // 46 instead of fading.
  addStop(sky, 0.46, 0x1d5d8a);
  addStop(sky, 1, 0x0c2f4d);
  cairo_rectangle(cr, 0, 0, 100, 100);
  cairo_set_source(cr, sky);
  cairo_fill(cr);
  cairo_pattern_destroy(sky);
  // Moon.
  cairo_arc(cr, 78, 16, 8, 0, 2 * M_PI);
  setColor(cr, 0xfff4c8);
  cairo_fill(cr);
  // A second disc, up and to the right, covers part of the moon and leaves a crescent. Its flat
  // colour is close to the sky gradient at that height, so a change to the sky needs a new colour
  // here.
  cairo_arc(cr, 82, 13, 7, 0, 2 * M_PI);
  setColor(cr, 0x284a82);
  cairo_fill(cr);
  // Stone channels, with water in them.
  auto channel = [&](double x0, double y0, double x1, double y1) {
    // Each channel starts its own piece of path and nothing is drawn yet; the stroke at the end of
    // the pass draws the five together.
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
  };
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // The whole network is laid in stone 12 wide, then again in water 6 wide, which leaves a 3 wide
  // bank on both sides. Finishing one channel at a time would let the stone of the next cut across
  // the water at the junctions.
  for (int pass = 0; pass < 2; ++pass) {
    channel(8, 52, 40, 52);
    channel(40, 52, 40, 80);
    channel(40, 80, 78, 80);
    channel(60, 52, 60, 66);
    channel(40, 52, 60, 52);
    cairo_set_line_width(cr, pass == 0 ? 12 : 6);
    if (pass == 0)
      setColor(cr, 0x8a8170);
    else
      setColor(cr, 0x5fc7f0);
    cairo_stroke(cr);
  }
  // The wells.
  for (auto [x, y] : {std::pair{60.0, 70.0}, {84.0, 80.0}}) {
    // The rim hides the channel's end: 60, 66 lies 4 from the first well's centre and 78, 80 lies
    // 6 from the second's, both inside the radius of 7.
    cairo_arc(cr, x, y, 7, 0, 2 * M_PI);
    setColor(cr, 0x6e6556);
    cairo_fill(cr);
    cairo_arc(cr, x, y, 4.5, 0, 2 * M_PI);
    setColor(cr, 0x8fe3ff);
    cairo_fill(cr);
  }
  // Waves.
  cairo_set_line_width(cr, 1.5);
  for (int i = 0; i < 4; ++i) {
    double y = 40 + i * 2.5;
    cairo_move_to(cr, 0, y);
    for (double x = 0; x < 100; x += 10) cairo_curve_to(cr, x + 3, y - 2, x + 7, y + 2, x + 10, y);
  }
  setColor(cr, 0xffffff, 0.25);
  cairo_stroke(cr);
}

void productLoom(cairo_t* cr) {
  cairo_rectangle(cr, 0, 0, 100, 100);
  setColor(cr, 0x1e1a2e);
  cairo_fill(cr);
  constexpr unsigned kWarp[] = {0xff6fae, 0x6fd6ff, 0xffe36f, 0x9dff6f, 0xc59bff};
  // Threads going over and under one another.
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 0; i < 5; ++i)
      for (int j = 0; j < 5; ++j) {
        // A plain weave: which thread is on top alternates like the squares of a chessboard.
        bool warpOnTop = (i + j) % 2 == 0;
        // Pass 0 draws the thread that lies under at each crossing and pass 1 the one on top. At
        // crossing 0, 0 the warp is on top, so the weft comes in pass 0 and the warp covers it in
        // pass 1.
        if ((pass == 0) == warpOnTop) {
          // The weft (across) under or over at this crossing.
          cairo_rectangle(cr, 10 + j * 17 - 3, 14 + i * 17, 20, 8);
          setColor(cr, kWarp[(i + 2) % 5], 0.95);
        } else {
          cairo_rectangle(cr, 10 + j * 17, 14 + i * 17 - 3, 8, 20);
          setColor(cr, kWarp[j], 0.95);
        }
        cairo_fill(cr);
      }
  // A glow over the weave.
  cairo_pattern_t* glow = cairo_pattern_create_radial(50, 45, 5, 50, 50, 70);
  cairo_pattern_add_color_stop_rgba(glow, 0, 1, 1, 1, 0.25);
  cairo_pattern_add_color_stop_rgba(glow, 1, 0, 0, 0, 0.45);
  cairo_rectangle(cr, 0, 0, 100, 100);
  cairo_set_source(cr, glow);
  cairo_fill(cr);
  cairo_pattern_destroy(glow);
  // A shuttle.
  cairo_save(cr);
  cairo_translate(cr, 70, 10);
  cairo_rotate(cr, -0.3);
  cairo_scale(cr, 1, 0.35);
  cairo_arc(cr, 0, 0, 14, 0, 2 * M_PI);
  // Cairo keeps the path already transformed, so the flattened, tilted ellipse survives the
  // restore and is filled below with the plain matrix back in force.
  cairo_restore(cr);
  setColor(cr, 0xb5835a);
  cairo_fill(cr);
}

void productQuarry(cairo_t* cr) {
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, 100);
  addStop(sky, 0, 0xf7b267);
  addStop(sky, 1, 0xf4845f);
  cairo_rectangle(cr, 0, 0, 100, 100);
  cairo_set_source(cr, sky);
  cairo_fill(cr);
  cairo_pattern_destroy(sky);
  // Quarry walls.
  cairo_move_to(cr, 0, 60);
  cairo_line_to(cr, 20, 55);
  cairo_line_to(cr, 24, 70);
  cairo_line_to(cr, 76, 70);
  cairo_line_to(cr, 80, 52);
  cairo_line_to(cr, 100, 58);
  cairo_line_to(cr, 100, 100);
  cairo_line_to(cr, 0, 100);
  cairo_close_path(cr);
  setColor(cr, 0x9c7a5b);
  cairo_fill(cr);
  auto stone = [&](double x, double y, double w, double h) {
    // Drawn half a unit inside its box, so the 1 wide outline ends exactly on the edge. Blocks
    // whose boxes touch, such as those ending and starting at y 58, meet without overlapping.
    cairo_rectangle(cr, x + 0.5, y + 0.5, w - 1, h - 1);
    cairo_pattern_t* p = cairo_pattern_create_linear(x, y, x + w, y + h);
    addStop(p, 0, 0xf4efe6);
    addStop(p, 1, 0xc9bfae);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    setColor(cr, 0x7d7263);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  };
  // An arch of marble blocks, the keystone just landing.
  stone(28, 58, 14, 12);
  stone(58, 58, 14, 12);
  stone(28, 46, 14, 12);
  stone(58, 46, 14, 12);
  // The lintel spans x 30 to 70 and so rests on both pillars, which take up 28 to 42 and 58 to 72.
  stone(30, 34, 40, 12);
  stone(36, 22, 12, 12);
  stone(52, 22, 12, 12);
  cairo_save(cr);
  cairo_translate(cr, 50, 10);
  cairo_rotate(cr, 0.2);
  // Centred on the origin, so that the rotation tilts the block about its own middle at 50, 10
  // rather than swinging it away.
  stone(-6, -6, 12, 12);
  cairo_restore(cr);
  // Wobble marks.
  cairo_set_line_width(cr, 1.2);
  for (double x : {40.0, 60.0}) {
    cairo_move_to(cr, x, 6);
    cairo_curve_to(cr, x - 2, 8, x + 2, 11, x, 13);
  }
  setColor(cr, 0x5a3d2b, 0.7);
  cairo_stroke(cr);
}

}  // namespace

void drawProduct(cairo_t* cr, int tile) {
  // A clip can only be narrowed, not widened again, so the save has to come before it for the
  // restore at the end to lift it.
  cairo_save(cr);
  cairo_rectangle(cr, 0, 0, 100, 100);
  cairo_clip(cr);
  switch (tile) {
    case 0:
      productHexfall(cr);
      break;
    case 1:
      productTidewell(cr);
      break;
    case 2:
      productLoom(cr);
      break;
    // Tile 3. Other numbers would land here as well, but kProducts is indexed with the same number
    // below, so callers must keep to 0 to 3.
    default:
      productQuarry(cr);
      break;
  }
  // The game's name on a banner along the bottom.
  cairo_rectangle(cr, 0, 80, 100, 20);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
  cairo_fill(cr);
  drawText(cr, kProducts[tile].name, {FontRole::Display, 14, 0xffffff, false, 0.8}, 50, 80, Anchor::Center,
           86);
  // Inset by half the line width; along 0, 0 the clip would cut away the outer half of the line.
  cairo_rectangle(cr, 0.5, 0.5, 99, 99);
  setColor(cr, 0xffffff, 0.6);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  cairo_restore(cr);
}

namespace {

void drawTryother(cairo_t* cr) {
  constexpr double x = -240, y = -219, w = 460, h = 331;
  // A pane of dark glass, so the sea still shows through.
  roundedRect(cr, x - 6, y - 6, w + 12, h + 12, 14);
  cairo_pattern_t* glass = cairo_pattern_create_linear(0, y, 0, y + h);
  addStop(glass, 0, 0x0a2a44, 0.55);
  addStop(glass, 1, 0x04121f, 0.7);
  cairo_set_source(cr, glass);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(glass);
  setColor(cr, 0xa0dcff, 0.5);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  roundedRect(cr, x - 3, y - 3, w + 6, h + 6, 12);
  setColor(cr, 0xffffff, 0.12);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);

  drawText(cr, _("Try our other puzzle games!"), {FontRole::Display, 30, 0xd7cdbd, false, 0.8}, x + w / 2,
           -270, Anchor::Center, 560);
  for (int i = 0; i < 4; ++i) {
    const TilePlace& t = kTiles[i];
    cairo_save(cr);
    // drawProduct paints in its own 100 by 100 square, so the origin moves to the tile's corner.
    // The restore has to come before the blurb and link, whose places are in panel coordinates.
    cairo_translate(cr, t.px, t.py);
    drawProduct(cr, i);
    cairo_restore(cr);
    // The blurb keeps clear of the link line below it.
    drawParagraph(cr, _(kProducts[i].blurb), {FontRole::Sans, 12, 0xffff66, true, 0.75, true}, t.bx, t.by,
                  t.bw, Anchor::Left, t.ly - t.by);
    // Centred on the click area, at -326 + 136 = -190 for the first tile, with a width 4 less than
    // that area.
    drawText(cr, _(kProducts[i].link), {FontRole::Sans, 12, 0x00ffff, true, 0.75, true}, t.lx + t.lw / 2,
             t.ly, Anchor::Center, t.lw - 4);
  }
}

// ---- The sea ---------------------------------------------------------------------

void seaweed(cairo_t* cr, double x, double base, double height, double sway, double width, unsigned rgb) {
  cairo_move_to(cr, x, base);
  // The two control points lean to opposite sides, which gives the S shape. With x 40, base 520,
  // height 150 and sway 14 they are 54, 467.5 and 26, 415, and the tip is at 48.4, 370. A negative
  // sway mirrors the curve.
  cairo_curve_to(cr, x + sway, base - height * 0.35, x - sway, base - height * 0.7, x + sway * 0.6,
                 base - height);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, width);
  setColor(cr, rgb);
  // Keeps the curve, so that the narrow highlight follows the same line on top.
  cairo_stroke_preserve(cr);
  cairo_set_line_width(cr, width * 0.3);
  setColor(cr, shade(rgb, 0.35), 0.6);
  cairo_stroke(cr);
}

void coral(cairo_t* cr, double x, double base, double size, unsigned rgb, unsigned seed) {
  Dice dice(seed);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  struct Branch {
    double x, y, angle, len, width;
    int depth;
  };
  // A stack in place of recursion. The trunk points up, as y grows downwards, and splits in two
  // three times: 1 + 2 + 4 + 8 = 15 branches, of which 8 are tips. The order of work also decides
  // which branch gets which random numbers, so a queue here would change the shapes.
  std::vector<Branch> todo{{x, base, -M_PI / 2, size, size * 0.16, 0}};
  while (!todo.empty()) {
    // A copy, not a reference: the pop and the pushes below would leave a reference dangling.
    Branch b = todo.back();
    todo.pop_back();
    double ex = b.x + b.len * std::cos(b.angle), ey = b.y + b.len * std::sin(b.angle);
    cairo_move_to(cr, b.x, b.y);
    cairo_line_to(cr, ex, ey);
    cairo_set_line_width(cr, b.width);
    // The amount goes from -0.3 at the trunk to 0 at the tips, so the colour changes with each
    // split.
    setColor(cr, shade(rgb, -0.1 * (3 - b.depth)));
    cairo_stroke(cr);
    if (b.depth < 3)
      for (double turn : {-0.5, 0.45}) {
        double a = b.angle + turn + dice.range(-0.15, 0.15);
        todo.push_back({ex, ey, a, b.len * dice.range(0.55, 0.75), b.width * 0.72, b.depth + 1});
      }
    else {
      cairo_arc(cr, ex, ey, b.width * 0.7, 0, 2 * M_PI);
      setColor(cr, shade(rgb, 0.4));
      cairo_fill(cr);
    }
  }
}

void bubble(cairo_t* cr, double x, double y, double r) {
  cairo_arc(cr, x, y, r, 0, 2 * M_PI);
  // The gradient's inner point sits up and to the left. The bubble stays nearly clear over the
  // first 0.8 of the gradient and gains its rim in the last fifth.
  cairo_pattern_t* p = cairo_pattern_create_radial(x - r * 0.3, y - r * 0.3, 0, x, y, r);
  cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0.1);
  cairo_pattern_add_color_stop_rgba(p, 0.8, 0.7, 0.9, 1, 0.12);
  cairo_pattern_add_color_stop_rgba(p, 1, 0.85, 0.95, 1, 0.45);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  cairo_arc(cr, x - r * 0.35, y - r * 0.35, r * 0.25, 0, 2 * M_PI);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
  cairo_fill(cr);
}

// The promotion's sea fills the whole window, the spare column too.
constexpr double W = geometry::kWindowWidth, H = geometry::kWindowHeight;

void water(cairo_t* cr) {
  cairo_pattern_t* water = cairo_pattern_create_linear(0, 0, 0, H);
  addStop(water, 0, 0x2a97bd);
  addStop(water, 0.35, 0x13628f);
  addStop(water, 0.8, 0x083456);
  addStop(water, 1, 0x05223a);
  cairo_rectangle(cr, 0, 0, W, H);
  cairo_set_source(cr, water);
  cairo_fill(cr);
  cairo_pattern_destroy(water);
}

// Light falling through the surface, and the surface's shimmer.
void lightFromAbove(cairo_t* cr, Dice& dice) {
  for (int i = 0; i < 6; ++i) {
    // Separate declarators run from left to right, so the die gives x, then spread, then lean.
    // Changing the order would change the picture, and so would an extra number, which also shifts
    // the pieces drawn later.
    double x = 60 + i * 125 + dice.range(-30, 30), spread = dice.range(40, 90), lean = dice.range(60, 160);
    cairo_move_to(cr, x - 12, 0);
    // A shaft 24 wide at the surface that opens to twice the spread at its foot, moved right by
    // the lean. Its gradient reaches zero at that same depth, so the foot shows no edge.
    cairo_line_to(cr, x + 12, 0);
    cairo_line_to(cr, x + lean + spread, H * 0.85);
    cairo_line_to(cr, x + lean - spread, H * 0.85);
    cairo_close_path(cr);
    cairo_pattern_t* ray = cairo_pattern_create_linear(0, 0, 0, H * 0.85);
    cairo_pattern_add_color_stop_rgba(ray, 0, 1, 1, 1, 0.13);
    cairo_pattern_add_color_stop_rgba(ray, 1, 1, 1, 1, 0);
    cairo_set_source(cr, ray);
    cairo_fill(cr);
    cairo_pattern_destroy(ray);
  }
  // The shimmer of the surface.
  cairo_set_line_width(cr, 2);
  for (int row = 0; row < 3; ++row) {
    double y = 6 + row * 7;
    cairo_move_to(cr, 0, y);
    // Each curve ends where the next begins. The last may run beyond the right edge, where
    // drawBackground's clip cuts it.
    for (double x = 0; x < W; x += 40) cairo_curve_to(cr, x + 12, y - 4, x + 28, y + 4, x + 40, y);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.12 - row * 0.03);
    cairo_stroke(cr);
  }
}

// Far rocks, hazy.
void farRocks(cairo_t* cr, Dice& dice) {
  cairo_move_to(cr, 0, 470);
  for (double x = 0; x <= W; x += 55)
    cairo_line_to(cr, x, 430 + 30 * std::sin(x * 0.013) + dice.range(-12, 12));
  cairo_line_to(cr, W, H);
  cairo_line_to(cr, 0, H);
  cairo_close_path(cr);
  setColor(cr, 0x0a3c5a, 0.8);
  cairo_fill(cr);
}

// Sand, with its ripples.
void sand(cairo_t* cr, Dice& dice) {
  cairo_move_to(cr, 0, 500);
  cairo_curve_to(cr, 150, 470, 260, 520, 400, 495);
  // The two curves join smoothly at 400, 495: the control points on either side, 260, 520 and 540,
  // 470, lie on one straight line through it. Move one and the other must move too, or the sand
  // gets a kink.
  cairo_curve_to(cr, 540, 470, 640, 515, W, 488);
  cairo_line_to(cr, W, H);
  cairo_line_to(cr, 0, H);
  cairo_close_path(cr);
  cairo_pattern_t* sand = cairo_pattern_create_linear(0, 470, 0, H);
  addStop(sand, 0, 0xc9ad74);
  addStop(sand, 1, 0x7d6440);
  cairo_set_source(cr, sand);
  cairo_fill(cr);
  cairo_pattern_destroy(sand);
  cairo_set_line_width(cr, 1.2);
  for (int i = 0; i < 9; ++i) {
    double y = 515 + i * 6, x = dice.range(-40, 200);
    cairo_move_to(cr, x, y);
    cairo_curve_to(cr, x + 80, y - 4, x + 160, y + 4, x + 240, y);
    cairo_move_to(cr, x + 320, y + 2);
    cairo_curve_to(cr, x + 400, y - 2, x + 480, y + 5, x + 560, y + 1);
  }
  setColor(cr, 0x5c4a30, 0.25);
  cairo_stroke(cr);
}

// Rocks, weed and coral on the floor.
void floorLife(cairo_t* cr) {
  for (auto [x, y, rx, ry] :
       {std::array{90.0, 512.0, 40.0, 18.0}, {640.0, 500.0, 55.0, 24.0}, {700.0, 530.0, 30.0, 12.0}}) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, rx, ry);
    // With y downwards, the angles from pi to 2 pi are the upper half of the circle. Scaled by rx
    // and ry it becomes a dome with its flat side on y.
    cairo_arc(cr, 0, 0, 1, M_PI, 2 * M_PI);
    cairo_close_path(cr);
    // Drops the scale before the gradient is made, because its ends, y - ry and y, are in window
    // units.
    cairo_restore(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y - ry, 0, y);
    addStop(p, 0, 0x6c7a7e);
    addStop(p, 1, 0x2f3a3f);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
  }
  // Per weed: x, base, height, sway and width, in the order seaweed takes them.
  const std::array<std::array<double, 5>, 9> weeds = {{{40, 520, 150, 14, 7},
                                                       {58, 515, 110, -10, 5},
                                                       {210, 505, 90, 12, 6},
                                                       {470, 500, 130, -14, 7},
                                                       {488, 505, 80, 10, 5},
                                                       {600, 505, 120, 12, 6},
                                                       {728, 495, 160, -12, 8},
                                                       {748, 500, 100, 10, 5},
                                                       {320, 510, 70, 8, 5}}};
  int k = 0;
  // The counter alternates two greens, the even entries taking the second one.
  for (const auto& w : weeds) seaweed(cr, w[0], w[1], w[2], w[3], w[4], k++ % 2 ? 0x2f8f4e : 0x23754a);
  coral(cr, 150, 520, 42, 0xff7f6e, 3);
  coral(cr, 560, 512, 34, 0xff9fc3, 4);
  coral(cr, 380, 522, 28, 0xffb35c, 5);
}

// Darker towards the corners.
void darkerCorners(cairo_t* cr) {
  // Clear inside the inner circle, which sits a little above the middle, and darkest from radius
  // 520 outwards, since a gradient goes on with its last colour beyond its end.
  cairo_pattern_t* vignette = cairo_pattern_create_radial(W / 2, H * 0.4, 150, W / 2, H / 2, 520);
  cairo_pattern_add_color_stop_rgba(vignette, 0, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgba(vignette, 1, 0, 0, 0.05, 0.4);
  cairo_rectangle(cr, 0, 0, W, H);
  cairo_set_source(cr, vignette);
  cairo_fill(cr);
  cairo_pattern_destroy(vignette);
}

// Back to front. One die for the whole picture: each piece takes its
// numbers after the one before.
void drawBackground(cairo_t* cr) {
  cairo_rectangle(cr, 0, 0, W, H);
  // There is no save here, so the clip stays in force on the context after the return.
  cairo_clip(cr);
  Dice dice(11);
  water(cr);
  lightFromAbove(cr, dice);
  farRocks(cr, dice);
  sand(cr, dice);
  // Takes nothing from the shared die: the corals have their own seeds, so changing them leaves
  // the bubbles as they are.
  floorLife(cr);
  // Bubbles rising.
  for (int i = 0; i < 28; ++i) bubble(cr, dice.range(10, W - 10), dice.range(30, 480), dice.range(1.5, 5.5));

  // Comes last, so the bubbles are darkened along with the rest.
  darkerCorners(cr);
}

// ---- Fish ---------------------------------------------------------------------

struct FishLook {
  // stripe is also used by fish without stripes: it colours the tang's mark and the halos of the
  // lanternfish's lights.
  unsigned top, belly, fin, stripe, edge;
  int stripes;
};
// The position is the fish's number. bodyMarks and paintFish test for 0 to 3 directly, so
// reordering this table means changing those tests and kTailColors too.
constexpr FishLook kLooks[kFishCount] = {
    {0xff8a2a, 0xff6a00, 0xff7a1a, 0xffffff, 0x1a1a1a, 3},  // clownfish
    {0x2f64e6, 0x173cb0, 0x1b2f7a, 0x0d1340, 0x0d1340, 0},  // blue tang, yellow tail
    {0xfff0a0, 0xf2c94c, 0xf7d774, 0x3a3a3a, 0x6a5520, 3},  // angelfish
    {0x3a3f8a, 0x1d2055, 0x2c2f6b, 0x7ff7ff, 0x101230, 0},  // lanternfish
};
// Equal to the fin colour in kLooks except for the tang, whose tail is yellow.
constexpr unsigned kTailColors[kFishCount] = {0xff7a1a, 0xffd21f, 0xf7d774, 0x2c2f6b};

void bodyPath(cairo_t* cr, const FishShape& f, double top, double bottom) {
  // ny is the same 0.52 of the height that paintFish uses for fy; keep the two equal or the face
  // and marks slip off the middle line. The body ends at tailX + 6 and drawTail starts at tailX +
  // 3, so they overlap by 3.
  double ny = f.h * 0.52, px = f.tailX + 6, ped = f.h * 0.09;
  cairo_move_to(cr, 2, ny);
  // From the nose at x 2 over the back to the tail stem, down across it, and back along the belly.
  // The fish faces left.
  cairo_curve_to(cr, 4, ny - f.h * 0.3, f.w * 0.22, top, f.w * 0.42, top);
  cairo_curve_to(cr, f.w * 0.62, top, px - 12, ny - ped * 1.8, px, ny - ped);
  cairo_line_to(cr, px, ny + ped);
  cairo_curve_to(cr, px - 12, ny + ped * 1.8, f.w * 0.62, bottom, f.w * 0.42, bottom);
  cairo_curve_to(cr, f.w * 0.22, bottom, 4, ny + f.h * 0.3, 2, ny);
  cairo_close_path(cr);
}

void finPath(cairo_t* cr, double x0, double y0, double x1, double y1, double tipX, double tipY) {
  cairo_move_to(cr, x0, y0);
  // The second control point is the tip itself, so the edge arrives level with it. The next curve
  // leaves the tip vertically, which makes it a sharp corner. The base is closed with a straight
  // line.
  cairo_curve_to(cr, (x0 + tipX) / 2, tipY, tipX, tipY, tipX, tipY);
  cairo_curve_to(cr, tipX, (tipY + y1) / 2, x1, y1, x1, y1);
  cairo_close_path(cr);
}

// A fish's measures, which every piece of its drawing takes: its outline,
// its colours, and the heights of its back, belly and middle line.
struct FishPlan {
  // Held by reference, so a plan must not outlive the shape it was made from. paintFish builds one
  // and uses it within a single call.
  const FishShape& f;
  const FishLook& l;
  int fish;
  bool tall;  // the angelfish, with its tall sails
  // Measured downwards, so top is less than fy and fy less than bottom.
  double top, bottom, fy;
};

// Fins behind the body: dorsal and anal, tall sails on the angelfish.
void backFins(cairo_t* cr, const FishPlan& p) {
  const FishShape& f = p.f;
  const FishLook& l = p.l;
  const bool tall = p.tall;
  const double top = p.top, bottom = p.bottom, fy = p.fy;
  // The height of the dorsal fin's tip. With a height of 100, the angelfish's is at 2, and the
  // others', whose back is at 14, at 2 + 2.8 = 4.8.
  double sail = tall ? f.h * 0.02 : f.h * 0.02 + top * 0.2;
  // The base starts 3 inside the body's outline, and the body is painted afterwards, so it hides
  // the join.
  finPath(cr, f.w * 0.3, top + 3, f.w * 0.68, fy - f.h * 0.1, tall ? f.w * 0.72 : f.w * 0.6, sail);
  finPath(cr, f.w * 0.4, bottom - 3, f.w * 0.7, fy + f.h * 0.1, tall ? f.w * 0.74 : f.w * 0.62,
          tall ? f.h * 0.98 : bottom + (f.h - bottom) * 0.8);
  setColor(cr, l.fin, 0.9);
  cairo_fill_preserve(cr);
  setColor(cr, l.edge, 0.6);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

// The stripes, the tang's mark and the lanternfish's lights, inside the body.
void bodyMarks(cairo_t* cr, const FishPlan& p) {
  const FishShape& f = p.f;
  const FishLook& l = p.l;
  const int fish = p.fish;
  const double top = p.top, fy = p.fy;
  if (l.stripes) {
    for (int i = 0; i < l.stripes; ++i) {
      // Three stripes stand at 0.2, 0.44 and 0.68 of the width. They are drawn over the full
      // height and cut to shape by the clip set in paintBody.
      double x = f.w * (0.2 + 0.24 * i);
      double half = fish == 0 ? 4.5 : 3;
      // paintBody's clip leaves the body's outline as the current path. Without clearing it, the
      // first stripe's fill and stroke would take in the whole body.
      cairo_new_path(cr);
      cairo_move_to(cr, x - half, 0);
      cairo_curve_to(cr, x - half - 4, f.h * 0.4, x - half + 4, f.h * 0.6, x - half, f.h);
      cairo_line_to(cr, x + half, f.h);
      // Runs back up with the same offsets as the left side, -4 at 0.4 and +4 at 0.6 of the
      // height, so the bent stripe keeps its width.
      cairo_curve_to(cr, x + half + 4, f.h * 0.6, x + half - 4, f.h * 0.4, x + half, 0);
      cairo_close_path(cr);
      setColor(cr, l.stripe, fish == 2 ? 0.75 : 1);
      cairo_fill_preserve(cr);
      setColor(cr, l.edge);
      cairo_set_line_width(cr, 1.2);
      cairo_stroke(cr);
    }
  }
  if (fish == 1) {
    // The tang's dark palette mark.
    cairo_new_path(cr);
    cairo_move_to(cr, f.w * 0.2, top + 6);
    cairo_curve_to(cr, f.w * 0.45, top + 2, f.w * 0.7, fy - 10, f.w * 0.78, fy);
    cairo_curve_to(cr, f.w * 0.6, fy - 2, f.w * 0.5, fy + 8, f.w * 0.35, fy + 4);
    cairo_curve_to(cr, f.w * 0.45, fy - 4, f.w * 0.35, top + 10, f.w * 0.2, top + 6);
    setColor(cr, l.stripe, 0.85);
    cairo_fill(cr);
  }
  if (fish == 3) {
    // Rows of glowing photophores.
    for (int i = 0; i < 9; ++i)
      for (int row = 0; row < 2; ++row) {
        // Nine lights, 7 apart, in two rows 6 apart. Each step rises by 0.4, so the last sits 3.2
        // higher than the first and the rows climb towards the tail.
        double x = f.w * 0.22 + i * 7, y = fy + 6 + row * 6 - i * 0.4;
        cairo_arc(cr, x, y, 1.6, 0, 2 * M_PI);
        setColor(cr, l.stripe, 0.35);
        cairo_fill(cr);
        cairo_arc(cr, x, y, 0.8, 0, 2 * M_PI);
        setColor(cr, 0xe8ffff);
        cairo_fill(cr);
      }
  }
}

// The body in its colours, its marks and the shine along the back, outlined.
void paintBody(cairo_t* cr, const FishPlan& p) {
  const FishShape& f = p.f;
  const FishLook& l = p.l;
  const double top = p.top, bottom = p.bottom, fy = p.fy;
  bodyPath(cr, f, top, bottom);
  cairo_pattern_t* body = cairo_pattern_create_linear(0, top, 0, bottom);
  addStop(body, 0, l.top);
  addStop(body, 1, l.belly);
  cairo_set_source(cr, body);
  // Keeps the outline, because the clip that holds the marks and the shine is made from it.
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(body);
  cairo_save(cr);
  cairo_clip_preserve(cr);
  bodyMarks(cr, p);
  // Shine along the back.
  cairo_new_path(cr);
  cairo_pattern_t* shine = cairo_pattern_create_linear(0, top, 0, fy);
  cairo_pattern_add_color_stop_rgba(shine, 0, 1, 1, 1, 0.35);
  cairo_pattern_add_color_stop_rgba(shine, 1, 1, 1, 1, 0);
  // Ends at fy, where the gradient has faded to nothing, so no edge shows across the body.
  cairo_rectangle(cr, 0, 0, f.w, fy);
  cairo_set_source(cr, shine);
  cairo_fill(cr);
  cairo_pattern_destroy(shine);
  cairo_restore(cr);
  setColor(cr, l.edge, 0.8);
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
}

// Gill line, pectoral fin, eye and mouth.
void face(cairo_t* cr, const FishPlan& p) {
  const FishShape& f = p.f;
  const FishLook& l = p.l;
  const double top = p.top, bottom = p.bottom, fy = p.fy;
  cairo_move_to(cr, f.w * 0.24, top + (fy - top) * 0.5);
  cairo_curve_to(cr, f.w * 0.28, fy - 2, f.w * 0.28, fy + 4, f.w * 0.23, bottom - (bottom - fy) * 0.4);
  setColor(cr, l.edge, 0.5);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  finPath(cr, f.w * 0.3, fy + 2, f.w * 0.3, fy + 8, f.w * 0.44, fy + 11);
  setColor(cr, shade(l.fin, 0.2), 0.85);
  cairo_fill(cr);
  // The added 1 keeps the eye from shrinking away on a small fish: a height of 40 gives a radius
  // of 4.
  double ex = f.w * 0.13, ey = fy - f.h * 0.1, er = f.h * 0.075 + 1;
  cairo_arc(cr, ex, ey, er, 0, 2 * M_PI);
  setColor(cr, 0xffffff);
  cairo_fill(cr);
  // The pupil is shifted towards the nose. Its far side reaches 0.2 + 0.6 = 0.8 of the eye's
  // radius, so a rim of white remains.
  cairo_arc(cr, ex - er * 0.2, ey, er * 0.6, 0, 2 * M_PI);
  setColor(cr, 0x101010);
  cairo_fill(cr);
  cairo_arc(cr, ex - er * 0.4, ey - er * 0.3, er * 0.22, 0, 2 * M_PI);
  setColor(cr, 0xffffff);
  cairo_fill(cr);
  // Mouth.
  cairo_move_to(cr, 3.5, fy + 1.5);
  cairo_curve_to(cr, 6, fy + 3, 8, fy + 3, 10, fy + 2);
  setColor(cr, l.edge, 0.7);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

// The lure over the lanternfish's head, as on the publisher's emblem.
void lure(cairo_t* cr, const FishPlan& p) {
  cairo_move_to(cr, p.f.w * 0.2, p.top + 2);
  // The stalk ends at 6, 8, inside the glow centred on 6, 9. These are fixed units, not shares of
  // the fish's size, so both must be moved together.
  cairo_curve_to(cr, p.f.w * 0.18, 2, 6, 2, 6, 8);
  setColor(cr, 0x8a90c0);
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
  cairo_pattern_t* glow = cairo_pattern_create_radial(6, 9, 0, 6, 9, 6);
  cairo_pattern_add_color_stop_rgba(glow, 0, 1, 1, 0.8, 1);
  cairo_pattern_add_color_stop_rgba(glow, 0.35, 1, 0.95, 0.5, 0.7);
  cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.8, 0.2, 0);
  cairo_arc(cr, 6, 9, 6, 0, 2 * M_PI);
  cairo_set_source(cr, glow);
  cairo_fill(cr);
  cairo_pattern_destroy(glow);
}

void paintFish(cairo_t* cr, int fish) {
  const FishShape& f = fishShape(fish);
  const bool tall = fish == 2;
  // The angelfish's body takes 22 to 80 percent of the height, leaving room for the sails above
  // and below; the others take 14 to 88 percent.
  const FishPlan plan{.f = f,
                      .l = kLooks[fish],
                      .fish = fish,
                      .tall = tall,
                      .top = tall ? f.h * 0.22 : f.h * 0.14,
                      .bottom = tall ? f.h * 0.8 : f.h * 0.88,
                      .fy = f.h * 0.52};
  // Painted from back to front: the body covers the bases of the fins, and the face and lure lie
  // over the body.
  backFins(cr, plan);
  paintBody(cr, plan);
  face(cr, plan);
  if (fish == 3) lure(cr, plan);
}

void mirrorIfRight(cairo_t* cr, const FishShape& f, bool right) {
  if (!right) return;
  // Together with the scale this maps x to w - x, so the nose at 2 goes to w - 2. The translation
  // has to come first; the other way round the fish would land to the left of the origin.
  cairo_translate(cr, f.w, 0);
  cairo_scale(cr, -1, 1);
}

}  // namespace

// Draws the fish without its tail. drawTail paints that in the same coordinates and with the same
// mirroring, so the two fit when drawn at one origin.
void drawFish(cairo_t* cr, int fish, bool facingRight) {
  const FishShape& f = fishShape(fish);
  cairo_save(cr);
  mirrorIfRight(cr, f, facingRight);
  paintFish(cr, fish);
  cairo_restore(cr);
}

void drawTail(cairo_t* cr, int fish, int frame) {
  const FishShape& f = fishShape(fish);
  cairo_save(cr);
  // Frames 0 to 2 face left, those from 3 on face right.
  mirrorIfRight(cr, f, frame >= 3);
  double x = f.tailX, y = f.tailY, w = f.tailW, h = f.tailH;
  double root = x + 3, mid = y + h / 2;
  // Goes by the frame's own number, not its place within a direction: 0 and 2 are beats but so is
  // 4, while 3, the first facing right, is not.
  bool beat = frame % 2 == 0;
  // Two beats of the fin: spread wide, then flexed with the lobes swung aside.
  double topX = beat ? x + w * 0.82 : x + w, topY = beat ? y + h * 0.12 : y;
  double botX = x + w, botY = beat ? y + h * 0.92 : y + h;
  double notch = beat ? x + w * 0.62 : x + w * 0.7;
  cairo_move_to(cr, root, mid - h * 0.12);
  cairo_curve_to(cr, x + w * 0.45, mid - h * 0.2, topX - w * 0.2, topY + h * 0.05, topX, topY);
  // Runs from the upper tip into the notch between the lobes, which sits 2 below the middle on a
  // beat.
  cairo_curve_to(cr, topX - w * 0.1, mid - h * 0.15, notch, mid - h * 0.05, notch, mid + (beat ? 2 : 0));
  cairo_curve_to(cr, notch, mid + h * 0.05, botX - w * 0.1, mid + h * 0.15, botX, botY);
  cairo_curve_to(cr, botX - w * 0.2, botY - h * 0.05, x + w * 0.45, mid + h * 0.2, root, mid + h * 0.12);
  cairo_close_path(cr);
  unsigned c = kTailColors[fish];
  cairo_pattern_t* p = cairo_pattern_create_linear(root, 0, x + w, 0);
  addStop(p, 0, shade(c, -0.15));
  addStop(p, 1, shade(c, 0.25), 0.9);
  cairo_set_source(cr, p);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(p);
  setColor(cr, kLooks[fish].edge, 0.75);
  cairo_set_line_width(cr, 1.1);
  cairo_stroke(cr);
  // Rays of the fin.
  for (int i = -2; i <= 2; ++i) {
    cairo_move_to(cr, root + 2, mid + i * 1.5);
    // The five rays start 1.5 apart at the root and fan out to 0.17 of the height apart, ending
    // 0.7 of the way from the notch to the upper tip's x.
    cairo_line_to(cr, notch + (topX - notch) * 0.7, mid + i * h * 0.17);
  }
  setColor(cr, kLooks[fish].edge, 0.25);
  cairo_set_line_width(cr, 0.7);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// Other pictures match neither test and draw nothing.
void drawPromoPicture(cairo_t* cr, Pic pic) {
  if (pic == TryotherPanel) drawTryother(cr);
  if (pic == Background) drawBackground(cr);
}

}  // namespace assets::art
