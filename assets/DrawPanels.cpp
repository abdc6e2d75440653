// Panels over the game screen: the speed selector, Play!, game over, help,
// name entry and the top ten, with their buttons.

#include <glib/gi18n.h>

#include <cmath>
#include <string>

#include "assets/Art.h"

namespace assets::art {

namespace {

using rt::FontRole;

constexpr unsigned kPanelBrown = 0x996600;
// About 0.70, so the screen below shows through the panels filled with it.
constexpr double kPanelAlpha = 179 / 255.0;

// Lays a white sheen, strongest at y0 and gone at y1, over the current path. The path must already
// exist and is kept, so the caller has to stroke it or drop it before starting another shape.
void gloss(cairo_t* cr, double y0, double y1, double alpha) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, alpha);
  cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
}

void drawInitSpeed(cairo_t* cr) {
  // The outline is inset by 1 on all sides, with its radius reduced by the same amount, so its
  // corners run parallel to the panel's.
  constexpr double x = -1.5, y = -1.5, w = 288, h = 83;
  roundedRect(cr, x, y, w, h, 7);
  setColor(cr, kPanelBrown, kPanelAlpha);
  cairo_fill(cr);
  roundedRect(cr, x + 1, y + 1, w - 2, h - 2, 6);
  setColor(cr, 0xffcc66, 0.45);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  // A darker tray under the ten cells.
  roundedRect(cr, 5, 38, 273, 31, 5);
  setColor(cr, 0x2a1a00, 0.3);
  cairo_fill(cr);
  drawText(cr, _("Initial speed:"), {FontRole::Display, 24, 0xffcc00, false, 0.6}, x + w / 2, 9.85,
           Anchor::Center, w - 20);
}

// The half-pixel inset puts the 1 px border on whole pixels: the path runs from 0.5 to 22.5 and
// the stroke covers 0 to 23, the full cell.
void drawSpeedCell(cairo_t* cr, bool lit) {
  roundedRect(cr, 0.5, 0.5, 22, 22, 3);
  setColor(cr, lit ? 0xffffd5 : 0xffff00);
  cairo_fill_preserve(cr);
  gloss(cr, 0.5, 8, lit ? 0.5 : 0.35);
  // gloss kept the cell's outline; without dropping it, the fill below would shade the whole cell
  // and not just the strip at its foot.
  cairo_new_path(cr);
  cairo_rectangle(cr, 1, 17, 21, 5);
  cairo_pattern_t* low = cairo_pattern_create_linear(0, 17, 0, 22.5);
  addStop(low, 0, 0x806600, 0);
  addStop(low, 1, 0x806600, 0.25);
  cairo_set_source(cr, low);
  cairo_fill(cr);
  cairo_pattern_destroy(low);
  // The strip's fill used up the path, so the outline is built again. Stroking it last keeps the
  // border on top of the shading.
  roundedRect(cr, 0.5, 0.5, 22, 22, 3);
  setColor(cr, lit ? 0xc8b060 : 0xa08a00, 0.95);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

// A glow round text: the text drawn faintly a ring of times around its place.
void glowText(cairo_t* cr, const std::string& text, const TextStyle& st, double x, double y, Anchor a,
              double maxWidth, unsigned glow, double alpha) {
  TextStyle g = st;
  g.color = glow;
  // Otherwise each copy would bring its own black shadow into the glow.
  g.shadow = 0;
  // Grouped so that alpha applies once to the finished ring and not to each of the eight
  // overlapping copies. Only the glow is painted; the caller draws the text itself afterwards.
  cairo_push_group(cr);
  for (int i = 0; i < 8; ++i) {
    double ang = i * M_PI / 4;
    drawText(cr, text, g, x + 2.5 * std::cos(ang), y + 2.5 * std::sin(ang), a, maxWidth);
  }
  cairo_pop_group_to_source(cr);
  cairo_paint_with_alpha(cr, alpha);
}

void drawPlay(cairo_t* cr, bool over) {
  // The plate is centred on the origin, from -56 to 56 across and -31 to 31 down, and the caption
  // is centred on x = 0.
  constexpr double w = 112, h = 62;
  roundedRect(cr, -w / 2 + 1, -h / 2 + 1, w - 2, h - 2, 14);
  cairo_pattern_t* plate = cairo_pattern_create_linear(0, -h / 2, 0, h / 2);
  addStop(plate, 0, over ? 0x7a6148 : 0x6a533d);
  addStop(plate, 0.5, over ? 0x564230 : 0x4a392a);
  addStop(plate, 1, 0x2e2219);
  cairo_set_source(cr, plate);
  cairo_fill_preserve(cr);
  // The context holds its own reference to the pattern, so it can be released here while it is
  // still the source.
  cairo_pattern_destroy(plate);
  // Ends at the plate's middle, so only the upper half shines. The path is still the plate's, and
  // the rim is stroked along it next.
  gloss(cr, -h / 2, 0, 0.22);
  setColor(cr, over ? 0xe8d9c4 : 0xb59e84);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  roundedRect(cr, -w / 2 + 4, -h / 2 + 4, w - 8, h - 8, 11);
  setColor(cr, 0x000000, 0.35);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  TextStyle st{FontRole::Display, 40, over ? 0x00ff00u : 0x01b401u, false, over ? 0 : 0.8};
  // Under the pointer the glow takes the place of the dark shadow, which st sets to 0. It must
  // come before the caption to lie beneath it, and it gets the same style and room so that both
  // are fitted to the same size.
  if (over) glowText(cr, _("Play!"), st, 0, -23, Anchor::Center, w - 12, 0x00ff00, 0.35);
  drawText(cr, _("Play!"), st, 0, -23, Anchor::Center, w - 12);
}

void drawGover(cairo_t* cr) {
  constexpr double w = 233, h = 163;
  roundedRect(cr, -w / 2, -h / 2, w, h, 9);
  setColor(cr, kPanelBrown, kPanelAlpha);
  cairo_fill_preserve(cr);
  setColor(cr, 0xd01414);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  roundedRect(cr, -w / 2 + 3, -h / 2 + 3, w - 6, h - 6, 7);
  setColor(cr, 0xffcc66, 0.35);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  TextStyle big{FontRole::Display, 50, 0x00cc33, false, 0.8};
  // The two words are separate translations and are fitted separately, so a long one may come out
  // smaller than the other.
  drawText(cr, C_("game over", "Game"), big, 0, -73.2, Anchor::Center, w - 16);
  drawText(cr, C_("game over", "over!"), big, 0, -20.95, Anchor::Center, w - 16);
  // Anchored left with a room of 126: the glyphs start at x = -100 and reach 26 at most when they
  // fit, leaving the right part of the panel free.
  drawText(cr, _("Play again?"), {FontRole::Display, 24, 0xffcc00, false, 0.6}, -102, 42, Anchor::Left, 126);
}

// Yes and No: orange plates.
void drawOrangeButton(cairo_t* cr, double w, double h, const char* caption, double px, bool bold, bool over) {
  // Corners, face and caption position follow from the size: the radius is 8.64 for a height of 27
  // and 5.12 for 16.
  double r = h * 0.32;
  roundedRect(cr, 0.5, 0.5, w - 1, h - 1, r);
  cairo_pattern_t* face = cairo_pattern_create_radial(w / 2, h * 0.35, 1, w / 2, h / 2, w * 0.6);
  addStop(face, 0, over ? 0xffe7a8 : 0xffd27a);
  addStop(face, 0.6, over ? 0xffa726 : 0xf59a1b);
  addStop(face, 1, 0xc86a00);
  cairo_set_source(cr, face);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(face);
  gloss(cr, 0.5, h / 2, 0.35);
  setColor(cr, over ? 0xfff0c0 : 0x9a4800);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  // The caption is anchored left, not centred. Larger type starts higher: y is 2.08 at 16 px and
  // 3.04 at 8 px, before the 2 px that drawText adds.
  drawText(cr, caption, {FontRole::Sans, px, over ? 0xff3300u : 0xcc0000u, bold, 0}, 8, 4 - px * 0.12,
           Anchor::Left, w - 10);
}

void drawHelp(cairo_t* cr) {
  // Not symmetrical about the origin: the panel is 500.55 wide and 489.4 high and reaches further
  // down than up. Its contents are not drawn here, just the frame.
  constexpr double x0 = -251, y0 = -218.4, x1 = 249.55, y1 = 271;
  double w = x1 - x0, h = y1 - y0;
  // Shadow on the screen below.
  roundedRect(cr, x0 + 4, y0 + 4, w, h, 11);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
  cairo_fill(cr);
  roundedRect(cr, x0 + 1.5, y0 + 1.5, w - 3, h - 3, 10);
  setColor(cr, 0xffffff);
  cairo_fill_preserve(cr);
  setColor(cr, 0xb59e84);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  roundedRect(cr, x0 + 7, y0 + 7, w - 14, h - 14, 6);
  // Only the width changes; the beige set for the outer border is still the source.
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  // A few beige dots in the corners of the inner border.
  for (auto [cx, cy] : {std::pair{x0 + 13, y0 + 13}, {x1 - 13, y1 - 13}, {x0 + 13, y1 - 13}}) {
    cairo_arc(cr, cx, cy, 2, 0, 2 * M_PI);
    setColor(cr, 0xb59e84, 0.7);
    cairo_fill(cr);
  }
}

void drawClose(cairo_t* cr, bool over) {
  unsigned rim = over ? 0xfe6161 : 0xe90101;
  // With half of the 3 px rim outside the path, the button reaches 15 px from the origin.
  cairo_arc(cr, 0, 0, 13.5, 0, 2 * M_PI);
  cairo_pattern_t* face = cairo_pattern_create_radial(-4, -5, 1, 0, 0, 14);
  addStop(face, 0, over ? 0xf4fbff : 0xe6f4ff);
  addStop(face, 1, over ? 0x9ccbf2 : 0x7fb8e8);
  cairo_set_source(cr, face);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(face);
  setColor(cr, rim);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  // Two separate strokes of the cross in one path, drawn in the rim's colour, which is still the
  // source.
  cairo_move_to(cr, -5, -5);
  cairo_line_to(cr, 5, 5);
  cairo_move_to(cr, 5, -5);
  cairo_line_to(cr, -5, 5);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, 2.6);
  cairo_stroke(cr);
}

// The table's background, shared by the name entry: a fine woven brown.
void tableTexture(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_save(cr);
  roundedRect(cr, x, y, w, h, r);
  // The clip keeps the hatching and the final paint inside the rounded corners. The path is
  // preserved because the base fill below still needs it.
  cairo_clip_preserve(cr);
  setColor(cr, 0x837561);
  cairo_fill(cr);
  cairo_set_line_width(cr, 1);
  // These lines lean right by h on their way down, so they start h left of the board; starting at
  // 0 would leave the lower left triangle bare. The opposite set below runs on to w + h for the
  // same reason.
  for (double d = -h; d < w; d += 6) {
    cairo_move_to(cr, x + d, y);
    cairo_line_to(cr, x + d + h, y + h);
  }
  setColor(cr, 0xffffff, 0.035);
  cairo_stroke(cr);
  for (double d = 0; d < w + h; d += 6) {
    cairo_move_to(cr, x + d, y);
    cairo_line_to(cr, x + d - h, y + h);
  }
  setColor(cr, 0x000000, 0.04);
  cairo_stroke(cr);
  // Light near the middle, darker towards the edges. The inner circle sits at 0.4 of the height, a
  // little above the centre; for the 322 by 132 name entry the radii are 26.4 and 241.5.
  cairo_pattern_t* v = cairo_pattern_create_radial(x + w / 2, y + h * 0.4, std::min(w, h) * 0.2, x + w / 2,
                                                   y + h / 2, std::max(w, h) * 0.75);
  addStop(v, 0, 0xffffff, 0.07);
  addStop(v, 1, 0x000000, 0.3);
  cairo_set_source(cr, v);
  cairo_paint(cr);
  cairo_pattern_destroy(v);
  // Lifts the clip, so that the borders the callers stroke next are not cut off at the board's
  // edge.
  cairo_restore(cr);
}

void drawEnterName(cairo_t* cr) {
  constexpr double x = -161, y = -46, w = 322, h = 132;
  tableTexture(cr, x, y, w, h, 8);
  roundedRect(cr, x + 1, y + 1, w - 2, h - 2, 7);
  setColor(cr, 0x837561);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  roundedRect(cr, x + 2.5, y + 2.5, w - 5, h - 5, 6);
  setColor(cr, 0xd7cdbd, 0.35);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  drawText(cr, _("Enter your name:"), {FontRole::Display, 30, 0xcccccc, false, 0.7}, 0, -33.95,
           Anchor::Center, w - 16);
  // The well the name is typed into.
  roundedRect(cr, -147, 19, 299, 26, 4);
  setColor(cr, 0x2e2820, 0.8);
  cairo_fill_preserve(cr);
  // Dark at the top edge and light at the bottom, over exactly the well's height of 19 to 45,
  // which makes it look sunken. The stroke uses the line width of 1 set for the inner border.
  cairo_pattern_t* rim = cairo_pattern_create_linear(0, 19, 0, 45);
  addStop(rim, 0, 0x1a1510);
  addStop(rim, 1, 0xb3a48e);
  cairo_set_source(cr, rim);
  cairo_stroke(cr);
  cairo_pattern_destroy(rim);
}

// OK and Exit: blue-grey plates.
void drawPlate(cairo_t* cr, const char* caption, bool over) {
  constexpr double w = 46, h = 26;
  // The inset is half the 1.5 px border, so the stroke stays within the 46 by 26 plate.
  roundedRect(cr, 0.75, 0.75, w - 1.5, h - 1.5, 6);
  cairo_pattern_t* face = cairo_pattern_create_linear(0, 0, 0, h);
  addStop(face, 0, over ? 0xdde5ee : 0xc9d3de);
  addStop(face, 0.5, over ? 0xa9b6c4 : 0x9aa7b6);
  addStop(face, 1, 0x6e7b8a);
  cairo_set_source(cr, face);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(face);
  gloss(cr, 0.75, h / 2, 0.3);
  setColor(cr, over ? 0xcc00ff : 0x996699);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  // Centred at x = 23 with a room of 42, so a longer translation is narrowed or shrunk before it
  // can reach the border.
  drawText(cr, caption, {FontRole::Sans, 16, over ? 0xff9797u : 0xcc3366u, true, 0}, w / 2, 3.5 - 2,
           Anchor::Center, w - 4);
}

void drawTopten(cairo_t* cr) {
  constexpr double x = -183, y = -189, w = 366, h = 450;
  // Shadow, then the textured board.
  roundedRect(cr, x + 1, y + 2, w - 2, h - 2, 12);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.4);
  cairo_fill(cr);
  tableTexture(cr, x, y, w, h, 12);
  roundedRect(cr, x + 1, y + 1, w - 2, h - 2, 11);
  setColor(cr, 0x4f4435);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  roundedRect(cr, x + 4, y + 4, w - 8, h - 8, 9);
  setColor(cr, 0xd7cdbd, 0.4);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);

  // Header band.
  roundedRect(cr, x + 12, -176, w - 24, 56, 8);
  setColor(cr, 0x3f3528, 0.45);
  cairo_fill(cr);
  drawText(cr, _("Top Ten"), {FontRole::Display, 40, 0xd7cdbd, false, 0.8}, 0, -171, Anchor::Center, w - 40);

  // Rows, with their ranks.
  for (int i = 0; i < 10; ++i) {
    // Rows are 33 px apart and their bands 28 high, which leaves gaps of 5. The last band, at i =
    // 9, ends at 212.05, just above the rule at 214.5. Whatever is laid over the rows has to keep
    // to this spacing.
    double ry = -110.95 + 33 * i;
    roundedRect(cr, -172, ry - 2, 344, 28, 4);
    setColor(cr, 0x2e271e, i % 2 ? 0.14 : 0.28);
    cairo_fill(cr);
    // Anchored right so that the dots line up and "10." grows to the left. The room of 16 ends at
    // x = -172, the left edge of the band.
    drawText(cr, std::to_string(i + 1) + ".", {FontRole::Table, 12, 0xe6dccb, true, 0}, -156, ry + 4,
             Anchor::Right, 16);
  }
  cairo_move_to(cr, -150, 214.5);
  cairo_line_to(cr, 150, 214.5);
  setColor(cr, 0xd7cdbd, 0.3);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

}  // namespace

// Pictures that share a shape differ only in the flag passed on, so both states keep the same
// outline and caption place. A new panel picture needs a case here; without one it falls to the
// default and nothing is drawn, with no error.
void drawPanelPicture(cairo_t* cr, Pic pic) {
  switch (pic) {
    case InitSpeedPanel:
      return drawInitSpeed(cr);
    case SpeedCellUp:
    case SpeedCellLit:
      return drawSpeedCell(cr, pic == SpeedCellLit);
    case PlayUp:
    case PlayOver:
      return drawPlay(cr, pic == PlayOver);
    case GoverPanel:
      return drawGover(cr);
    case YesUp:
    case YesOver:
      return drawOrangeButton(cr, 47, 27, _("Yes"), 16, true, pic == YesOver);
    case NoUp:
    case NoOver:
      // Smaller than Yes in plate and type, and not bold; the caption's room is just 16 px.
      return drawOrangeButton(cr, 26, 16, _("No"), 8, false, pic == NoOver);
    case HelpPanel:
      return drawHelp(cr);
    case CloseUp:
    case CloseOver:
      return drawClose(cr, pic == CloseOver);
    case EnterNamePanel:
      return drawEnterName(cr);
    case OkUp:
    case OkOver:
      // TRANSLATORS: the button under the name field; keep it as short as "OK".
      return drawPlate(cr, _("OK"), pic == OkOver);
    case ToptenPanel:
      return drawTopten(cr);
    case ExitUp:
    case ExitOver:
      return drawPlate(cr, _("Exit"), pic == ExitOver);
    default:
      break;
  }
}

}  // namespace assets::art
