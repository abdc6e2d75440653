// The game screen of the main timeline: pits, side panels, labels, the
// buttons of the timeline and the publisher's emblem.

#include <glib/gi18n.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <string>
#include <vector>

#include "assets/Art.h"
#include "assets/Fonts.h"

namespace assets::art {

namespace {

constexpr unsigned kBeige = 0xb59e84;

// A pit: a frame of brown wood round a dark well that is open at the top.
void drawPit(cairo_t* cr) {
  constexpr double x0 = -5, w = 290, h = 559;
  constexpr double wx = 2, ww = 276, wh = 552;  // the well the blocks fill
  // Frame, with round bottom corners.
  cairo_new_path(cr);
  cairo_move_to(cr, x0, 0);
  cairo_line_to(cr, x0 + w, 0);
  cairo_arc(cr, x0 + w - 7, h - 7, 7, 0, M_PI / 2);
  cairo_arc(cr, x0 + 7, h - 7, 7, M_PI / 2, M_PI);
  cairo_close_path(cr);
  cairo_pattern_t* frame = cairo_pattern_create_linear(x0, 0, x0 + w, 0);
  addStop(frame, 0, 0x846a50);
  addStop(frame, 0.012, 0x6a5440);
  addStop(frame, 0.024, 0x4c3a2b);
  addStop(frame, 0.976, 0x4c3a2b);
  addStop(frame, 0.988, 0x6a5440);
  addStop(frame, 1, 0x3e2f23);
  cairo_set_source(cr, frame);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(frame);
  // The bottom of the frame catches a little light.
  cairo_pattern_t* floor = cairo_pattern_create_linear(0, wh, 0, h);
  addStop(floor, 0, 0x000000, 0);
  addStop(floor, 0.3, 0x9c7f60, 0.35);
  addStop(floor, 1, 0x2c2119, 0.6);
  cairo_set_source(cr, floor);
  cairo_fill(cr);
  cairo_pattern_destroy(floor);

  // The well: dark, a shade warmer in the middle.
  cairo_rectangle(cr, wx, 0, ww, wh);
  cairo_pattern_t* well = cairo_pattern_create_linear(0, 0, 0, wh);
  addStop(well, 0, 0x2e241b);
  addStop(well, 0.6, 0x241b14);
  addStop(well, 1, 0x18120d);
  cairo_set_source(cr, well);
  cairo_fill(cr);
  cairo_pattern_destroy(well);
  cairo_pattern_t* across = cairo_pattern_create_linear(wx, 0, wx + ww, 0);
  addStop(across, 0, 0x000000, 0.45);
  addStop(across, 0.05, 0x000000, 0.1);
  addStop(across, 0.5, 0x5a4634, 0.12);
  addStop(across, 0.95, 0x000000, 0.1);
  addStop(across, 1, 0x000000, 0.45);
  cairo_rectangle(cr, wx, 0, ww, wh);
  cairo_set_source(cr, across);
  cairo_fill(cr);
  cairo_pattern_destroy(across);

  // Faint cell lines, so the player can read columns.
  cairo_set_line_width(cr, 1);
  for (int i = 1; i < 12; ++i) cairo_rectangle(cr, wx + 23 * i - 0.5, 0, 1, wh);
  setColor(cr, kBeige, 0.045);
  cairo_fill(cr);
  for (int j = 1; j < 24; ++j) cairo_rectangle(cr, wx, 23 * j - 0.5, ww, 1);
  setColor(cr, kBeige, 0.03);
  cairo_fill(cr);
  cairo_move_to(cr, x0 + 0.5, 0);
  cairo_line_to(cr, x0 + 0.5, h - 7);
  setColor(cr, 0xb0916f, 0.6);
  cairo_stroke(cr);
}

void screw(cairo_t* cr, double x, double y) {
  cairo_arc(cr, x, y, 3, 0, 2 * M_PI);
  cairo_pattern_t* p = cairo_pattern_create_radial(x - 1, y - 1, 0.5, x, y, 3);
  addStop(p, 0, 0xd8c4a8);
  addStop(p, 1, 0x5c4a38);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  cairo_move_to(cr, x - 2, y + 1.2);
  cairo_line_to(cr, x + 2, y - 1.2);
  setColor(cr, 0x3a2d21, 0.9);
  cairo_set_line_width(cr, 0.8);
  cairo_stroke(cr);
}

// The side panel: a bevelled brown plate with a recessed face and four screws.
void drawSidePanel(cairo_t* cr) {
  constexpr double w = 165, h = 280;
  roundedRect(cr, 0.75, 0.75, w - 1.5, h - 1.5, 8);
  cairo_pattern_t* plate = cairo_pattern_create_linear(0, 0, 0, h);
  addStop(plate, 0, 0x7a6450);
  addStop(plate, 1, 0x4a3a2c);
  cairo_set_source(cr, plate);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(plate);
  cairo_pattern_t* rim = cairo_pattern_create_linear(0, 0, w, h);
  addStop(rim, 0, 0xc4a98b, 0.9);
  addStop(rim, 1, 0x2a2018, 0.9);
  cairo_set_source(cr, rim);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  cairo_pattern_destroy(rim);

  // Recessed face.
  roundedRect(cr, 7, 7, w - 14, h - 14, 5);
  cairo_pattern_t* face = cairo_pattern_create_linear(0, 7, 0, h - 7);
  addStop(face, 0, 0x3b2e23);
  addStop(face, 1, 0x2c221a);
  cairo_set_source(cr, face);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(face);
  cairo_pattern_t* inset = cairo_pattern_create_linear(7, 7, w - 7, h - 7);
  addStop(inset, 0, 0x120d09, 0.9);
  addStop(inset, 1, 0x9c8268, 0.7);
  cairo_set_source(cr, inset);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  cairo_pattern_destroy(inset);

  // A faint grain across the face.
  Dice dice(31);
  cairo_set_line_width(cr, 0.8);
  for (int i = 0; i < 14; ++i) {
    double y = 12 + i * 19 + dice.range(-4, 4);
    cairo_move_to(cr, 10, y);
    cairo_curve_to(cr, 50, y + dice.range(-5, 5), 110, y + dice.range(-5, 5), w - 10, y + dice.range(-3, 3));
  }
  setColor(cr, kBeige, 0.05);
  cairo_stroke(cr);

  for (auto [x, y] : {std::pair{4.5, 4.5}, {w - 4.5, 4.5}, {4.5, h - 4.5}, {w - 4.5, h - 4.5}})
    screw(cr, x, y);
}

void drawLabel(cairo_t* cr, const char* text) {
  drawText(cr, text, {rt::FontRole::Display, 27, kBeige, false, 0.7}, 0, 0, Anchor::Left, 68);
}

// The faces of btsound, btPause, btNew and btHelp.
void drawTimelineButton(cairo_t* cr, const char* caption, double captionX, bool over) {
  constexpr double w = 60, h = 24;
  roundedRect(cr, 0.75, 0.75, w - 1.5, h - 1.5, 5);
  cairo_pattern_t* face = cairo_pattern_create_radial(w / 2, h * 0.3, 2, w / 2, h * 0.3, w * 0.55);
  addStop(face, 0, 0x9a8f7e);
  addStop(face, 1, 0x585147);
  cairo_set_source(cr, face);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(face);
  cairo_pattern_t* gloss = cairo_pattern_create_linear(0, 1, 0, h / 2);
  cairo_pattern_add_color_stop_rgba(gloss, 0, 1, 1, 1, 0.22);
  cairo_pattern_add_color_stop_rgba(gloss, 1, 1, 1, 1, 0);
  cairo_set_source(cr, gloss);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(gloss);
  setColor(cr, over ? 0xffffff : 0xd4d0c8);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);

  unsigned ink = over ? 0xffffff : 0xddd7d0;
  // Room up to the on-indicator, or to the right edge.
  double room = (captionX < 10 ? 44 : w - 2) - captionX - 2;
  TextStyle st{rt::FontRole::Display, 18, ink, false, 0.6};
  drawText(cr, caption, st, captionX, -1, Anchor::Left, room);
  LetterSpan u = firstLetter(cr, caption, st, captionX, -1, room);
  double y = std::min(u.baseline + 1.5, h - 3.0);
  cairo_rectangle(cr, u.x0 + 0.25, y, u.x1 - u.x0 - 0.75, 1);
  setColor(cr, over ? 0xffffff : 0xd4d0c8);
  cairo_fill(cr);
}

// The on-indicator `s`: a tick at the button's right end.
void drawIndicator(cairo_t* cr, bool over) {
  cairo_move_to(cr, 48, 11.25);
  cairo_line_to(cr, 51, 16.5);
  cairo_line_to(cr, 55, 6);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, 1.5);
  setColor(cr, over ? 0xffffff : 0xd4d0c8);
  cairo_stroke(cr);
}

// A small lanternfish with its glowing lure, the publisher's sign.
void lanternfish(cairo_t* cr) {
  // Body.
  cairo_save(cr);
  cairo_move_to(cr, -9, 1);
  cairo_curve_to(cr, -6, -7, 5, -7, 8, 0);
  cairo_curve_to(cr, 5, 6, -5, 7, -9, 1);
  cairo_close_path(cr);
  cairo_pattern_t* body = cairo_pattern_create_linear(0, -6, 0, 6);
  addStop(body, 0, 0x5b7f93);
  addStop(body, 1, 0x23384a);
  cairo_set_source(cr, body);
  cairo_fill(cr);
  cairo_pattern_destroy(body);
  // Tail.
  cairo_move_to(cr, 7, 0);
  cairo_line_to(cr, 12, -5);
  cairo_line_to(cr, 11, 0);
  cairo_line_to(cr, 12, 5);
  cairo_close_path(cr);
  setColor(cr, 0x3d5a6d);
  cairo_fill(cr);
  // Eye and photophores.
  cairo_arc(cr, -5.5, -1, 1.3, 0, 2 * M_PI);
  setColor(cr, 0xe8f4f0);
  cairo_fill(cr);
  for (int i = 0; i < 4; ++i) cairo_arc(cr, -3 + i * 2.6, 3.2, 0.55, 0, 2 * M_PI);
  setColor(cr, 0x9ff5e0, 0.9);
  cairo_fill(cr);
  // Lure on its stalk.
  cairo_move_to(cr, -4, -5);
  cairo_curve_to(cr, -3, -11, -10, -12, -11, -8);
  setColor(cr, 0x6f8a99);
  cairo_set_line_width(cr, 0.8);
  cairo_stroke(cr);
  cairo_pattern_t* glow = cairo_pattern_create_radial(-11, -7.5, 0, -11, -7.5, 5);
  cairo_pattern_add_color_stop_rgba(glow, 0, 1, 1, 0.75, 1);
  cairo_pattern_add_color_stop_rgba(glow, 0.3, 1, 0.95, 0.45, 0.7);
  cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.8, 0.2, 0);
  cairo_arc(cr, -11, -7.5, 5, 0, 2 * M_PI);
  cairo_set_source(cr, glow);
  cairo_fill(cr);
  cairo_pattern_destroy(glow);
  cairo_restore(cr);
}

// Lettering round a circle, as on a seal: `top` reads clockwise over the
// top, `bottom` upright along the bottom, a dot between them at each side.
// Both lie in the ring from `inner` outwards.
void ringText(cairo_t* cr, const std::string& top, const std::string& bottom, double inner, unsigned rgb) {
  PangoLayout* layout = newLayout(cr);
  PangoFontDescription* fd = newFontDescription(rt::FontRole::Table, 12);
  pango_layout_set_font_description(layout, fd);
  pango_font_description_free(fd);
  auto set = [&](const std::string& ch) {
    pango_layout_set_text(layout, ch.c_str(), static_cast<int>(ch.size()));
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    return logical.width / double(PANGO_SCALE);
  };
  set("H");
  PangoRectangle ink;
  pango_layout_get_extents(layout, &ink, nullptr);
  double baseline = pango_layout_get_baseline(layout) / double(PANGO_SCALE);
  double cap = baseline - ink.y / double(PANGO_SCALE);
  setColor(cr, rgb);
  // One character at arc position `s` (0 the middle of the word), turned to the circle.
  auto place = [&](const std::string& ch, double s, bool upper) {
    double adv = set(ch);
    double r = upper ? inner : inner + cap;
    cairo_save(cr);
    if (upper) {
      cairo_rotate(cr, s / r);
      cairo_translate(cr, -adv / 2, -r - baseline);
    } else {
      cairo_rotate(cr, -s / r);
      cairo_translate(cr, -adv / 2, r - baseline);
    }
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
  };
  // Lays out a word centred on its side; returns the angle it spans each way.
  auto word = [&](const std::string& text, bool upper, double tracking) {
    std::vector<std::pair<std::string, double>> chars;
    double total = 0;
    for (char c : text) {
      std::string ch(1, c);
      double adv = set(ch) + tracking;
      chars.emplace_back(ch, adv);
      total += adv;
    }
    double s = -total / 2;
    for (auto& [ch, adv] : chars) {
      place(ch, s + adv / 2, upper);
      s += adv;
    }
    return total / 2 / (upper ? inner : inner + cap);
  };
  double up = word(top, true, -0.2);
  double down = word(bottom, false, 1.6);
  // The dots halfway between the words' ends, angles from the top clockwise.
  double at = (up + (M_PI - down)) / 2;
  double r = inner + cap / 2;
  for (double side : {-1.0, 1.0}) {
    cairo_arc(cr, side * r * std::sin(at), -r * std::cos(at), 1.3, 0, 2 * M_PI);
    cairo_fill(cr);
  }
  g_object_unref(layout);
}

// The emblem button: a dark disc ringed by the publisher's name.
void drawEmblem(cairo_t* cr, int look) {
  bool lit = look != 0;
  double shift = look == 2 ? 1 : 0;
  ringText(cr, "LANTERNFISH", "GAMES", 23.2, lit ? 0xffffff : 0xcccccc);
  cairo_save(cr);
  cairo_translate(cr, shift, shift);
  // A soft drop shadow, smaller when pressed.
  cairo_arc(cr, 1.2 - shift, 1.5 - shift, 18.2, 0, 2 * M_PI);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
  cairo_fill(cr);
  cairo_arc(cr, 0, 0, 18, 0, 2 * M_PI);
  cairo_pattern_t* disc = cairo_pattern_create_radial(-5, -6, 1, 0, 0, 18);
  addStop(disc, 0, 0x3a332d);
  addStop(disc, 0.7, 0x1a1613);
  addStop(disc, 1, 0x0a0807);
  cairo_set_source(cr, disc);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(disc);
  setColor(cr, lit ? 0x9a8a78 : 0x5e5247);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  cairo_arc(cr, 0, 0, 15.5, 0, 2 * M_PI);
  setColor(cr, 0x000000, 0.5);
  cairo_set_line_width(cr, 0.6);
  cairo_stroke(cr);
  lanternfish(cr);
  // Gloss.
  cairo_save(cr);
  cairo_translate(cr, -3, -9);
  cairo_scale(cr, 1, 0.5);
  cairo_arc(cr, 0, 0, 11, 0, 2 * M_PI);
  cairo_pattern_t* gloss = cairo_pattern_create_radial(0, 0, 0, 0, 0, 11);
  cairo_pattern_add_color_stop_rgba(gloss, 0, 1, 1, 1, lit ? 0.3 : 0.2);
  cairo_pattern_add_color_stop_rgba(gloss, 1, 1, 1, 1, 0);
  cairo_set_source(cr, gloss);
  cairo_fill(cr);
  cairo_pattern_destroy(gloss);
  cairo_restore(cr);
  cairo_restore(cr);
}

}  // namespace

void drawScreenPicture(cairo_t* cr, Pic pic) {
  switch (pic) {
    case PitBackground:
      return drawPit(cr);
    case SidePanel:
      return drawSidePanel(cr);
    case LabelSpeed:
      return drawLabel(cr, _("Speed"));
    case LabelScore:
      return drawLabel(cr, _("Score"));
    case LabelPieces:
      return drawLabel(cr, _("Pieces"));
    case LabelLines:
      return drawLabel(cr, _("Lines"));
    case BtSoundUp:
    case BtSoundOver:
      return drawTimelineButton(cr, _("Sound"), 3, pic == BtSoundOver);
    case BtPauseUp:
    case BtPauseOver:
      return drawTimelineButton(cr, _("Pause"), 3, pic == BtPauseOver);
    case BtNewUp:
    case BtNewOver:
      return drawTimelineButton(cr, C_("game", "New"), 14, pic == BtNewOver);
    case BtHelpUp:
    case BtHelpOver:
      return drawTimelineButton(cr, _("Help"), 14, pic == BtHelpOver);
    case IndicatorUp:
    case IndicatorOver:
      return drawIndicator(cr, pic == IndicatorOver);
    case EmblemUp:
    case EmblemOver:
    case EmblemDown:
      return drawEmblem(cr, pic - EmblemUp);
    default:
      break;
  }
}

}  // namespace assets::art
