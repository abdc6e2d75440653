// The texts' cache: the texts on the screen stay while old ones go, the next
// screen's texts are drawn before it shows, a text kept as its coverage looks
// exactly as cairo draws it, and a faded text's copy in colour goes with it.

#include <cairo.h>
#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <cstring>
#include <string>
#include <vector>

#include "assets/Fonts.h"
#include "render/Renderer.h"
#include "tests/unit/RuntimeFixture.h"

namespace {

using rt::ClipRef;

constexpr double kFieldW = 120, kFieldH = 20, kSize = 14;

class TextCache : public testing_rt::RuntimeTest {
 protected:
  // A symbol `name` with one field showing its variable `v`.
  rt::Symbol& label(const std::string& name, unsigned color = 0xffffff, double alpha = 1) {
    rt::Symbol& s = lib.define(name);
    s.frames.resize(1);
    s.alpha = alpha;
    s.fields.push_back({.var = "v", .w = kFieldW, .h = kFieldH, .size = kSize, .color = color});
    return s;
  }
  // `n` clips of one label each, in a grid, showing `prefix` and their number.
  std::vector<ClipRef> grid(int n, const std::string& prefix) {
    label("cell");
    std::vector<ClipRef> out;
    for (int i = 0; i < n; ++i) {
      ClipRef c = player.attachMovie(player.root(), "cell", "cell" + std::to_string(i), i + 10);
      c.moveTo(5 + double(i % 6) * kFieldW, 5 + double(i - i % 6) / 6 * kFieldH);
      c.setVar("v", prefix + std::to_string(i));
      out.push_back(c);
    }
    return out;
  }
  // `n` frames, each of which changes the stage, so that each is drawn.
  void frames(int n) {
    if (!ticker) {
      label("ticker");
      ticker = player.attachMovie(player.root(), "ticker", "ticker", 1);
      ticker.setVar("v", "tick");
    }
    for (int i = 0; i < n; ++i) {
      ticker.moveTo(600, 500 + double(ticks++ % 2));
      ASSERT_TRUE(r.render(player));
    }
  }

  render::Renderer r;
  ClipRef ticker;
  int ticks = 0;
};

void prepareAll(render::Renderer& r) {
  for (int i = 0; i < 100000 && r.prepare(4); ++i) {
  }
}

}  // namespace

TEST_F(TextCache, TextsInUseStayAndOldOnesGo) {
  // Far more texts than a screen of the game shows, for far longer than a
  // screen's change takes.
  constexpr int kTexts = 120, kFrames = 400;
  std::vector<ClipRef> cells = grid(kTexts, "first ");
  frames(1);
  const render::Renderer::Stats first = r.stats();
  ASSERT_GE(first.textsDrawnInFrames, kTexts);

  frames(kFrames);
  EXPECT_EQ(r.stats().textsDrawnInFrames, first.textsDrawnInFrames)
      << "texts shown all along were let go and drawn again";

  for (int i = 0; i < kTexts; ++i) cells[i].setVar("v", "second " + std::to_string(i));
  frames(kFrames);
  const render::Renderer::Stats second = r.stats();
  EXPECT_EQ(second.textsDrawnInFrames, first.textsDrawnInFrames + kTexts);
  // The first texts, gone from the screen long ago, are no longer held: the
  // cache holds what a renderer that only ever saw the second ones holds.
  render::Renderer fresh;
  ASSERT_TRUE(fresh.render(player));
  EXPECT_EQ(second.cachedBytes, fresh.stats().cachedBytes);
}

TEST_F(TextCache, EachNewScreensTextsAreDrawnBeforeItShows) {
  // Screens in turn, each announcing its texts one screen ahead.
  const std::vector<std::vector<std::string>> screens = {
      {"Anna", "Bo"}, {"Carl", "Dora", "Eve"}, {"Anna", "Fritz"}, {"Gül", "Håkan", "Ivo"}};
  label("name");
  size_t next = 0;
  player.upcoming = [&] {
    rt::Upcoming up;
    up.symbols = {"name"};
    if (next < screens.size())
      for (const std::string& t : screens[next]) up.texts.push_back({"name", "v", t});
    return up;
  };
  std::vector<ClipRef> shown;
  for (next = 0; next < screens.size(); ++next) {
    SCOPED_TRACE(next);
    r.render(player);
    prepareAll(r);
    int before = r.stats().textsDrawnInFrames;
    for (ClipRef& c : shown) c.remove();
    shown.clear();
    for (size_t i = 0; i < screens[next].size(); ++i) {
      ClipRef c = player.attachMovie(player.root(), "name", "n" + std::to_string(i), int(i) + 1);
      c.moveTo(10, 10 + 30 * double(i));
      c.setVar("v", screens[next][i]);
      shown.push_back(c);
    }
    ASSERT_TRUE(r.render(player));
    EXPECT_EQ(r.stats().textsDrawnInFrames, before) << "a text of the new screen was drawn in its frame";
  }
}

TEST_F(TextCache, ATextKeptAsItsCoverageLooksAsCairoDrawsIt) {
  // Colours whose channels round differently at every strength of a glyph's edge.
  const unsigned colours[] = {0xffffff, 0x000001, 0x7f7f7f, 0x808080, 0x010203, 0xfefdfc, 0x20c0ff, 0xff0000};
  const std::string text = "Wavy jÅg 0123";
  const int x0 = 100, y0 = 100;
  for (unsigned colour : colours) {
    SCOPED_TRACE(testing::Message() << std::hex << colour);
    const std::string name = "colour" + std::to_string(colour);
    label(name, colour);
    render::Renderer own;
    ClipRef c = player.attachMovie(player.root(), name, name, 1);
    c.moveTo(x0, y0);
    c.setVar("v", text);
    ASSERT_TRUE(own.render(player));

    // The same text drawn by cairo straight onto black, as the field lays it out.
    cairo_surface_t* want = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, own.width(), own.height());
    cairo_t* cr = cairo_create(want);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    cairo_rectangle(cr, x0, y0, kFieldW, kFieldH + 10);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, (colour >> 16 & 0xff) / 255.0, (colour >> 8 & 0xff) / 255.0,
                         (colour & 0xff) / 255.0);
    PangoLayout* layout = assets::newLayout(cr);
    PangoFontDescription* fd = assets::newFontDescription(rt::FontRole::Sans, kSize);
    pango_layout_set_font_description(layout, fd);
    pango_font_description_free(fd);
    pango_layout_set_single_paragraph_mode(layout, TRUE);
    pango_layout_set_width(layout, int((kFieldW - 4) * PANGO_SCALE));
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    pango_layout_set_text(layout, text.c_str(), int(text.size()));
    cairo_move_to(cr, x0 + 2, y0 + 2);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
    cairo_destroy(cr);
    cairo_surface_flush(want);

    int differ = 0, inked = 0;
    const uint8_t* w = cairo_image_surface_get_data(want);
    const int ws = cairo_image_surface_get_stride(want);
    for (int y = 0; y < own.height(); ++y)
      for (int x = 0; x < own.width(); ++x) {
        uint32_t got = *reinterpret_cast<const uint32_t*>(own.pixels() + y * own.stride() + x * 4);
        uint32_t exp = *reinterpret_cast<const uint32_t*>(w + y * ws + x * 4);
        differ += (got & 0xffffff) != (exp & 0xffffff);
        inked += (exp & 0xffffff) != 0;
      }
    cairo_surface_destroy(want);
    EXPECT_GT(inked, 100) << "the text drew nothing: the comparison proves nothing";
    EXPECT_EQ(differ, 0) << "pixels unlike cairo's own drawing of the text";
    // A text of one colour is kept as its coverage: a byte a pixel of its field, not four.
    EXPECT_LT(own.stats().cachedBytes, size_t(kFieldW * (kFieldH + 10) * 2));
    c.remove();
  }
}

TEST_F(TextCache, AFadedTextsCopyInColourGoesWithIt) {
  // Shown faded, a text gets an image in colour beside its coverage; once the
  // text has gone for long, both are let go (the leak check of the sanitizer
  // build sees a copy that is not).
  label("faded", 0x40ff80, 0.5);
  ClipRef f = player.attachMovie(player.root(), "faded", "faded", 5);
  f.moveTo(300, 400);
  f.setVar("v", "faded away");
  frames(1);
  const size_t withFaded = r.stats().cachedBytes;
  ASSERT_GT(withFaded, size_t(kFieldW * kFieldH * 4)) << "no copy in colour was made";
  f.remove();

  // Enough other texts for long enough that an old one is let go.
  std::vector<ClipRef> cells = grid(120, "other ");
  frames(400);
  for (ClipRef& c : cells) c.remove();
  const size_t others = r.stats().cachedBytes;
  frames(400);
  EXPECT_LT(r.stats().cachedBytes, others);
  EXPECT_LT(r.stats().cachedBytes, withFaded);
}
