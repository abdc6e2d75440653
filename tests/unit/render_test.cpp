// The renderer over a tiny library: where pictures land, mirroring, hiding,
// caching by change count, text fields as plain text, and the pictures'
// bounds.

#include <cairo.h>
#include <gtest/gtest.h>
#include <pango/pangocairo.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "assets/Draw.h"
#include "assets/Fonts.h"
#include "assets/Pictures.h"
#include "render/Renderer.h"
#include "render/Text.h"
#include "tests/unit/RuntimeFixture.h"

namespace {

using assets::Bounds;
using rt::ClipRef;

// Channels are 0 to 255 held as int, so the differences and sums the tests take of them cannot
// wrap.
struct Rgb {
  int r, g, b;
};

// 0x1dbc1d gives {29, 188, 29}.
Rgb rgbOf(unsigned hex) { return {int(hex >> 16 & 0xff), int(hex >> 8 & 0xff), int(hex & 0xff)}; }

// A pixel of an opaque image (the renderer paints black first).
Rgb pixel(const render::Renderer& r, int x, int y) {
  // The stride counts bytes and a pixel takes four of them. The word is read in native byte order,
  // which is how cairo lays out its 32-bit formats, so red is bits 16 to 23 on any machine. There
  // is no range check: x and y must lie inside the image.
  uint32_t v = *reinterpret_cast<const uint32_t*>(r.pixels() + y * r.stride() + x * 4);
  return {int(v >> 16 & 0xff), int(v >> 8 & 0xff), int(v & 0xff)};
}

bool isBlack(Rgb c) { return c.r == 0 && c.g == 0 && c.b == 0; }

// The mean of each channel over a box that must lie inside the image and hold at least one pixel,
// since the sums are divided by w * h. The division drops the fraction, so a result can be nearly
// 1 below the true mean, which the callers' tolerances absorb.
Rgb average(const render::Renderer& r, int x0, int y0, int w, int h) {
  long sum[3] = {};
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) {
      Rgb c = pixel(r, x, y);
      sum[0] += c.r, sum[1] += c.g, sum[2] += c.b;
    }
  long n = long(w) * h;
  return {int(sum[0] / n), int(sum[1] / n), int(sum[2] / n)};
}

// The columns that hold anything but black within a band of rows.
struct Extent {
  // The empty state is inverted on purpose: the first inked column replaces both ends through min
  // and max, and hi < lo still tells that nothing was found. Both ends are inclusive, so lo = hi =
  // 102 is a width of 1.
  int lo = 1 << 30, hi = -1;
  int width() const { return hi < lo ? 0 : hi - lo + 1; }
};
// Scans the full stage width for rows y0 to y1 - 1, so whatever else is drawn in the band counts
// too. A test that measures one clip has to keep the others out of its rows.
Extent inkColumns(const render::Renderer& r, int y0, int y1) {
  Extent e;
  for (int y = y0; y < y1; ++y)
    for (int x = 0; x < r.width(); ++x)
      if (!isBlack(pixel(r, x, y))) e.lo = std::min(e.lo, x), e.hi = std::max(e.hi, x);
  return e;
}

// GoogleTest builds a new fixture for each test, so each starts with a renderer that has drawn
// nothing, and its first render has to paint.
class RenderTest : public testing_rt::RuntimeTest {
 protected:
  // A symbol showing one picture.
  rt::Symbol& picture(const std::string& name, rt::PictureId pic) {
    rt::Symbol& s = lib.define(name);
    s.frames.resize(1);
    s.frames[0].picture = pic;
    return s;
  }
  // The instance name is the symbol's name followed by the depth, so "k0" at depth 1 becomes "k01"
  // and at depth 2 "k02". Two clips of one symbol under the same parent therefore need different
  // depths. Without a parent the clip hangs from the root.
  ClipRef attach(const std::string& name, double x, double y, int depth, ClipRef parent = {}) {
    ClipRef c =
        player.attachMovie(parent ? parent : player.root(), name, name + std::to_string(depth), depth);
    c.moveTo(x, y);
    return c;
  }
  // A clip with one text field showing its variable `v`.
  ClipRef textClip(const std::string& text, bool input = false) {
    // The field is 24 px high and its clip stands at y = 100, which is why the text tests measure
    // rows 100 to 123.
    rt::Symbol& s = lib.define("label");
    s.frames.resize(1);
    s.fields.push_back({.var = "v", .x = 0, .y = 0, .w = 400, .h = 24, .size = 16, .input = input});
    ClipRef c = attach("label", 100, 100, 1);
    c.setVar("v", text);
    return c;
  }

  render::Renderer r;
};

TEST_F(RenderTest, BlocksShowTheColoursOfTheirPieceKinds) {
  // The average colours the pieces are known by.
  const unsigned kinds[9] = {0x6164cd, 0x1dbc1d, 0x1bc71b, 0x1ececf, 0x6ec0c1,
                             0xde4848, 0xd84f4f, 0xe2514e, 0xdc1818};
  for (int c = 0; c < 9; ++c) {
    SCOPED_TRACE("k" + std::to_string(c));
    picture("k" + std::to_string(c), assets::blockPic(c, 1));
    // Column 3, row 5 of the left pit.
    ClipRef k = attach("k" + std::to_string(c), 10 + 23 * 3, 3 + 23 * 5, 1);
    ASSERT_TRUE(r.render(player));
    // 10 + 23 * 3 = 79 and 3 + 23 * 5 = 118, so the block fills columns 79 to 101 and rows 118 to
    // 140. The mean is taken over just that square; a block one pixel off would mix in black.
    Rgb want = rgbOf(kinds[c]), got = average(r, 79, 118, 23, 23);
    EXPECT_NEAR(got.r, want.r, 6);
    EXPECT_NEAR(got.g, want.g, 6);
    EXPECT_NEAR(got.b, want.b, 6);
    // Exactly its cell, nothing around it.
    EXPECT_TRUE(isBlack(pixel(r, 78, 125)));
    // Column 102 and row 141 are the first ones past the cell, 78 and 117 the last ones before it.
    // The two corner pixels checked after them show that the block reaches its full size.
    EXPECT_TRUE(isBlack(pixel(r, 102, 125)));
    EXPECT_TRUE(isBlack(pixel(r, 90, 117)));
    EXPECT_TRUE(isBlack(pixel(r, 90, 141)));
    EXPECT_FALSE(isBlack(pixel(r, 79, 118)));
    EXPECT_FALSE(isBlack(pixel(r, 101, 140)));
    // The next kind goes to the same cell at the same depth, so this one has to be gone before it
    // is measured.
    k.remove();
  }
}

TEST_F(RenderTest, AtDoubleDensityEverythingIsTwiceAsLarge) {
  render::Renderer hi(2);
  EXPECT_EQ(hi.width(), 1540);
  EXPECT_EQ(hi.height(), 1128);
  picture("k5", assets::blockPic(5, 1));
  attach("k5", 100, 50, 1);
  ASSERT_TRUE(r.render(player));
  ASSERT_TRUE(hi.render(player));
  // The 23 px block at (100, 50) becomes 46 px at (200, 100), filling columns 200 to 245. Columns
  // 199 and 246 must stay black.
  Rgb lo = average(r, 100, 50, 23, 23), two = average(hi, 200, 100, 46, 46);
  EXPECT_NEAR(lo.r, two.r, 4);
  EXPECT_NEAR(lo.g, two.g, 4);
  EXPECT_NEAR(lo.b, two.b, 4);
  EXPECT_TRUE(isBlack(pixel(hi, 199, 120)));
  EXPECT_TRUE(isBlack(pixel(hi, 246, 120)));
}

TEST_F(RenderTest, AMirroredClipIsTheMirrorImage) {
  picture("fish", assets::fishPic(0, 1));
  ClipRef plain = attach("fish", 300, 100, 1);
  ASSERT_TRUE(r.render(player));
  Extent ink = inkColumns(r, 90, 180);
  // Guards the comparison below: with no ink the loops would run over no columns and find no
  // mismatch.
  ASSERT_GT(ink.width(), 60);
  std::vector<Rgb> before;
  for (int y = 95; y < 175; ++y)
    for (int x = ink.lo; x <= ink.hi; ++x) before.push_back(pixel(r, x, y));

  // Mirrored about its origin: x = 300 maps the picture onto 300 - w .. 300.
  plain.setXscale(-100);
  // At scale -100 the pixel column p of the plain picture lands on column X - p + 299, X being the
  // clip's new x. Setting that equal to lo + hi - p gives X = lo + hi - 299. With ink from 300 to
  // 380, X is 381 and column 300 goes to 380.
  plain.setX(ink.lo + ink.hi - 299);  // so that it covers the same columns
  ASSERT_TRUE(r.render(player));
  size_t i = 0;
  int mismatches = 0;
  for (int y = 95; y < 175; ++y)
    for (int x = ink.lo; x <= ink.hi; ++x, ++i) {
      // The loops run in the order that filled `before`, so i names the plain pixel at (x, y), and
      // its partner is read from the mirrored column. The match has to be exact, with no tolerance
      // for resampling.
      Rgb m = pixel(r, ink.lo + ink.hi - x, y), p = before[i];
      mismatches += m.r != p.r || m.g != p.g || m.b != p.b;
    }
  EXPECT_EQ(mismatches, 0);
  // And it is not symmetric, so the test would see an unmirrored copy.
  plain.setXscale(100);
  plain.setX(300);
  ASSERT_TRUE(r.render(player));
  int differ = 0;
  // One row and the red channel are enough here: more than ten columns must differ from their
  // mirror partners.
  for (int x = ink.lo; x <= ink.hi; ++x) differ += pixel(r, x, 130).r != pixel(r, ink.lo + ink.hi - x, 130).r;
  EXPECT_GT(differ, 10);
}

TEST_F(RenderTest, InvisibleClipsAndTheirChildrenDrawNothing) {
  picture("k0", assets::blockPic(0, 1));
  rt::Symbol& holder = lib.define("holder");
  holder.frames.resize(1);
  // The holder has a frame but no picture, so the ink near (210, 210) can come from the child
  // alone, which stands at 200 + 5.
  ClipRef parent = attach("holder", 200, 200, 1);
  ClipRef child = attach("k0", 5, 5, 1, parent);
  ClipRef other = attach("k0", 400, 100, 2);

  ASSERT_TRUE(r.render(player));
  EXPECT_FALSE(isBlack(pixel(r, 210, 210)));
  EXPECT_FALSE(isBlack(pixel(r, 410, 110)));

  parent.setVisible(false);
  ASSERT_TRUE(r.render(player));
  EXPECT_TRUE(isBlack(pixel(r, 210, 210)));
  EXPECT_FALSE(isBlack(pixel(r, 410, 110)));

  parent.setVisible(true);
  // The parent is shown again, so the child must now vanish by its own flag. With the other block
  // hidden too, the whole stage has to be black.
  child.setVisible(false);
  other.setVisible(false);
  ASSERT_TRUE(r.render(player));
  EXPECT_EQ(inkColumns(r, 0, r.height()).width(), 0);
}

TEST_F(RenderTest, ChildrenFollowTheirParentsPositionAndScale) {
  picture("k1", assets::blockPic(1, 1));
  rt::Symbol& holder = lib.define("holder");
  holder.frames.resize(1);
  ClipRef parent = attach("holder", 100, 100, 1);
  attach("k1", 46, 0, 1, parent);
  // The child's offset shrinks along with its picture: 46 px at 50 % is 23, so it starts at x =
  // 123 and its 23 px become 11.5.
  parent.setXscale(50);
  parent.setYscale(50);
  ASSERT_TRUE(r.render(player));
  // At half size the block covers 123 .. 134.5 and 100 .. 111.5.
  Rgb mid = pixel(r, 128, 105), want = rgbOf(0x1dbc1d);
  // This is a single pixel of a shaded block, not the average that the colour stands for, hence
  // the wide tolerance. The black checks keep a pixel or more away from the half-covered edges.
  EXPECT_NEAR(mid.g, want.g, 40);
  EXPECT_TRUE(isBlack(pixel(r, 121, 105)));
  EXPECT_TRUE(isBlack(pixel(r, 137, 105)));
  EXPECT_TRUE(isBlack(pixel(r, 128, 114)));
}

TEST_F(RenderTest, ASymbolsAlphaFadesItAndItsChildren) {
  picture("k8", assets::blockPic(8, 1));
  rt::Symbol& veil = lib.define("veil");
  veil.frames.resize(1);
  // The alpha belongs to the symbol, and the veil has no picture of its own, so the fade can reach
  // the stage only through its child. Over the black background, half alpha halves each channel.
  veil.alpha = 0.5;
  attach("k8", 10, 10, 1);
  ClipRef holder = attach("veil", 100, 10, 2);
  attach("k8", 0, 0, 1, holder);
  ASSERT_TRUE(r.render(player));
  Rgb full = average(r, 10, 10, 23, 23), half = average(r, 100, 10, 23, 23);
  EXPECT_NEAR(half.r, full.r / 2.0, 3);
  EXPECT_NEAR(half.g, full.g / 2.0, 3);
}

TEST_F(RenderTest, RendersOnlyWhenTheStageChanged) {
  picture("k2", assets::blockPic(2, 1));
  ClipRef k = attach("k2", 50, 50, 1);
  EXPECT_TRUE(r.render(player));
  // A first render reports the whole stage as one damaged rectangle. A render that finds nothing
  // changed returns false and leaves the damage list empty.
  ASSERT_EQ(r.damage().size(), 1u);
  EXPECT_EQ(r.damage()[0].w, r.width());
  EXPECT_EQ(r.damage()[0].h, r.height());
  EXPECT_FALSE(r.render(player));
  EXPECT_TRUE(r.damage().empty());
  EXPECT_FALSE(r.render(player));

  k.setX(80);
  EXPECT_TRUE(r.render(player));
  EXPECT_FALSE(isBlack(pixel(r, 90, 60)));
  // The block covered columns 50 to 72 and now covers 80 to 102, so x = 60 must have been cleared,
  // not merely painted beside.
  EXPECT_TRUE(isBlack(pixel(r, 60, 60)));
  EXPECT_FALSE(r.render(player));
  // A second renderer has drawn nothing yet.
  render::Renderer other;
  // The stage has not changed since r drew it, yet this renderer must paint: what has been drawn
  // is remembered for each renderer, not in the player.
  EXPECT_TRUE(other.render(player));
}

TEST_F(RenderTest, TextFieldsShowTheirTextPlainNeverAsMarkup) {
  ClipRef c = textClip("x");
  ASSERT_TRUE(r.render(player));
  int plainX = inkColumns(r, 100, 124).width();
  ASSERT_GT(plainX, 3);

  c.setVar("v", "<b>x</b>");
  ASSERT_TRUE(r.render(player));
  // Markup would have shown one bold x; the brackets and letters are all there.
  EXPECT_GT(inkColumns(r, 100, 124).width(), 5 * plainX);

  c.setVar("v", "&amp;");
  ASSERT_TRUE(r.render(player));
  // Decoded as an entity this would be one ampersand; as plain text it is five characters.
  EXPECT_GT(inkColumns(r, 100, 124).width(), 3 * plainX);
}

TEST_F(RenderTest, TextKeepsItsColourPlainFadedAndScaled) {
  // A text is kept as its coverage and drawn through its colour; shown faded
  // or scaled it goes through the picture in colour instead. Each way, every
  // pixel it inks is its colour at some strength, and its fullest pixels are
  // the colour itself (at the fade's strength).
  struct Case {
    const char* how;
    unsigned color;
    double alpha, scale;
  };
  const Case cases[] = {
      {"plain", 0xff0000, 1, 100},
      {"plain", 0x20c0ff, 1, 100},
      {"faded", 0x00ff80, 0.5, 100},
      {"scaled", 0xffff00, 1, 200},
      {"faded and scaled", 0x8040ff, 0.5, 150},
  };
  // Each case on a band of its own.
  for (size_t i = 0; i < std::size(cases); ++i) {
    rt::Symbol& s = lib.define("label" + std::to_string(i));
    s.frames.resize(1);
    s.alpha = cases[i].alpha;
    s.fields.push_back({.var = "v", .w = 200, .h = 30, .size = 20, .color = cases[i].color});
    // The bands are 100 px apart. The largest case doubles a 30 px field to 60 px, so it ends at
    // 80 px into its band and cannot run into the next one.
    ClipRef t = attach("label" + std::to_string(i), 40, 20 + 100 * i, int(i) + 1);
    t.setVar("v", "HIT me");
    t.setXscale(cases[i].scale);
    t.setYscale(cases[i].scale);
  }
  ASSERT_TRUE(r.render(player));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.how);
    Rgb want = rgbOf(c.color), most{0, 0, 0};
    int inked = 0;
    for (int y = 10 + 100 * int(i); y < 100 + 100 * int(i); ++y)
      for (int x = 30; x < 700; ++x) {
        Rgb p = pixel(r, x, y);
        if (isBlack(p)) continue;
        ++inked;
        // Its channels stand as the colour's do, to rounding.
        double k = std::max({p.r, p.g, p.b}) / double(std::max({want.r, want.g, want.b}));
        // k is the pixel's strength, its strongest channel over the colour's strongest. For
        // 0x20c0ff, which is (32, 192, 255), a pixel whose blue is 128 gives k = 0.502 and must
        // have red near 16 and green near 96. A coloured fringe or swapped channels would break
        // these ratios.
        ASSERT_NEAR(p.r, want.r * k, 2) << x << "," << y;
        ASSERT_NEAR(p.g, want.g * k, 2) << x << "," << y;
        ASSERT_NEAR(p.b, want.b * k, 2) << x << "," << y;
        if (p.r + p.g + p.b > most.r + most.g + most.b) most = p;
      }
    EXPECT_GT(inked, 100);
    // At alpha 0.5 the colour 0x00ff80 must peak near (0, 127.5, 64). Some pixel has to be fully
    // covered for this to hold, so the letters must be thick enough at each scale.
    EXPECT_NEAR(most.r, want.r * c.alpha, 1);
    EXPECT_NEAR(most.g, want.g * c.alpha, 1);
    EXPECT_NEAR(most.b, want.b * c.alpha, 1);
  }
}

// The literal is broken after each \x80 because a hex escape takes in all the hex digits that
// follow, and B and C are such digits. The NUL is added as a char, since a string built from a
// plain literal would end at it.
TEST_F(RenderTest, TextThatIsNoUtf8StillShows) {
  // A lone surrogate, a stray continuation byte and a NUL.
  ClipRef c = textClip(std::string("A\xED\xA0\x80"
                                   "B\x80"
                                   "C") +
                       '\0' + "D");
  ASSERT_TRUE(r.render(player));
  int broken = inkColumns(r, 100, 124).width();
  c.setVar("v", "ABCD");
  ASSERT_TRUE(r.render(player));
  // Three replacement marks more than the four letters.
  EXPECT_GT(broken, inkColumns(r, 100, 124).width() + 15);
}

TEST_F(RenderTest, TheFocusedInputFieldShowsItsCaret) {
  ClipRef c = textClip("", true);
  ASSERT_TRUE(r.render(player));
  EXPECT_EQ(inkColumns(r, 100, 124).width(), 0);

  player.setFocus(c, "v");
  ASSERT_TRUE(r.render(player));
  Extent caret = inkColumns(r, 100, 124);
  // The field is empty, so all the ink there is the caret: one column wide, near the field's left
  // edge at x = 100.
  EXPECT_EQ(caret.width(), 1);
  EXPECT_NEAR(caret.lo, 102, 1);

  player.textInput("WW");
  ASSERT_TRUE(r.render(player));
  Extent text = inkColumns(r, 100, 124);
  // The caret now stands after the text, on its own column.
  EXPECT_GT(text.hi, 112);
  int caretColumn = text.hi;
  // The rightmost ink must be dark at neither of two heights 10 px apart, as befits an upright
  // line and not the slanted end of a W.
  EXPECT_FALSE(isBlack(pixel(r, caretColumn, 106)));
  EXPECT_FALSE(isBlack(pixel(r, caretColumn, 116)));

  player.keyDown(36);  // Home
  ASSERT_TRUE(r.render(player));
  // With the caret back at the start, the rightmost ink is the last letter's, which lies left of
  // where the caret stood.
  EXPECT_LT(inkColumns(r, 100, 124).hi, caretColumn);
}

TEST_F(RenderTest, WritesThePictureAsPng) {
  picture("k3", assets::blockPic(3, 1));
  attach("k3", 0, 0, 1);
  ASSERT_TRUE(r.render(player));
  std::string path = std::string(BIPIT_BINARY_DIR) + "/render_test.png";
  ASSERT_TRUE(r.writePng(path));
  cairo_surface_t* back = cairo_image_surface_create_from_png(path.c_str());
  ASSERT_EQ(cairo_surface_status(back), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(back), 770);
  EXPECT_EQ(cairo_image_surface_get_height(back), 564);
  cairo_surface_destroy(back);
  std::filesystem::remove(path);
  // A folder that does not exist must come back as false, so a caller can tell that nothing was
  // written.
  EXPECT_FALSE(r.writePng("/nonexistent-dir/x.png"));
}

// ---- Pictures on their own ------------------------------------------------------

// A picture drawn alone at `scale`, with room all round, and where its clip's
// origin lies in the image.
struct Drawn {
  // Owned by this object: the constructor creates it and the destructor destroys it. Use a Drawn
  // in place and do not copy it, since a copy would hold the same pointer.
  cairo_surface_t* s;
  int ox, oy, w, h;
  double scale;
  explicit Drawn(rt::PictureId id, double sc = 1) : scale(sc) {
    Bounds b = assets::bounds(id);
    // The margin is what lets a picture's stray ink be seen: without it, anything painted outside
    // the bounds would be clipped away and the bounds test could not fail.
    constexpr int margin = 40;
    w = int(std::ceil(b.w * sc)) + 2 * margin;
    h = int(std::ceil(b.h * sc)) + 2 * margin;
    // Rounding down keeps the origin on a whole pixel and the bounds clear of the margin. With b.x
    // = -4.5 at scale 1 the origin goes to 45 and the left bound to 40.5.
    ox = margin - int(std::floor(b.x * sc));
    oy = margin - int(std::floor(b.y * sc));
    s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    // Translating before scaling keeps ox and oy in image pixels, the unit in which ink()
    // subtracts them.
    cairo_translate(cr, ox, oy);
    cairo_scale(cr, sc, sc);
    assets::drawPicture(cr, id);
    cairo_destroy(cr);
    // Cairo requires a flush before the pixels are read directly, as at() does.
    cairo_surface_flush(s);
  }
  ~Drawn() { cairo_surface_destroy(s); }
  uint32_t at(int x, int y) const {
    return *reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) +
                                              y * cairo_image_surface_get_stride(s) + x * 4);
  }
  // The painted area, in the clip's coordinates.
  Bounds ink() const {
    // Any alpha above zero counts as paint, so a barely touched pixel counts in full. The +1 below
    // makes the inclusive ends a size: with ox = 45 and scale 2, columns 41 to 48 give x = -2 and
    // w = 4.
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (at(x, y) >> 24)
          x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    if (x1 < 0) return {};
    return {(x0 - ox) / scale, (y0 - oy) / scale, (x1 - x0 + 1) / scale, (y1 - y0 + 1) / scale};
  }
};

TEST(Pictures, EveryPictureStaysWithinItsBounds) {
  // Since partly covered pixels count whole, bounds must reach out to the pixel edge at both
  // scales. Scale 2 also shows an overrun of half a pixel that scale 1 may hide.
  for (double scale : {1.0, 2.0})
    for (int id = 0; id < assets::pictureCount(); ++id) {
      SCOPED_TRACE("picture " + std::to_string(id) + " at " + std::to_string(scale));
      Bounds b = assets::bounds(id);
      ASSERT_GT(b.w, 0);
      ASSERT_GT(b.h, 0);
      Drawn d(id, scale);
      Bounds ink = d.ink();
      ASSERT_GT(ink.w, 0) << "draws nothing";
      EXPECT_GE(ink.x, b.x - 1e-9);
      EXPECT_GE(ink.y, b.y - 1e-9);
      EXPECT_LE(ink.x + ink.w, b.x + b.w + 1e-9);
      EXPECT_LE(ink.y + ink.h, b.y + b.h + 1e-9);
    }
}

TEST(Pictures, FramesMapToPicturesAsTheClipsPlayThem) {
  // A block rests on frames 1 to 3, then every frame of the burst is new.
  for (int c = 0; c < 9; ++c) {
    EXPECT_EQ(assets::blockPic(c, 1), assets::blockPic(c, 3));
    for (int f = 4; f <= 10; ++f) EXPECT_NE(assets::blockPic(c, f), assets::blockPic(c, f - 1));
    EXPECT_EQ(assets::blockPic(c, 11), rt::kNoPicture);
  }
  // One frame past the last, or a kind past the last, has to give kNoPicture and not run on into
  // the next kind's ids.
  EXPECT_EQ(assets::digitPic(0, 8), rt::kNoPicture);
  EXPECT_EQ(assets::lightningPic(8), rt::kNoPicture);
  EXPECT_EQ(assets::tailPic(0, 5), rt::kNoPicture);
  EXPECT_EQ(assets::blockPic(9, 1), rt::kNoPicture);
  // Every picture of every kind has an id of its own.
  std::vector<rt::PictureId> ids;
  // The block loop below starts at frame 3 because the resting frames share one picture, which may
  // enter the list once only.
  for (int i = 0; i < assets::NamedCount; ++i) ids.push_back(i);
  for (int c = 0; c < 9; ++c)
    for (int f = 3; f <= 10; ++f) ids.push_back(assets::blockPic(c, f));
  for (int d = 0; d < 10; ++d)
    for (int f = 1; f <= 7; ++f) ids.push_back(assets::digitPic(d, f));
  for (int f = 1; f <= 7; ++f) ids.push_back(assets::lightningPic(f));
  for (int k = 0; k < assets::kFishCount; ++k) {
    for (int f = 1; f <= 2; ++f) ids.push_back(assets::fishPic(k, f));
    for (int f = 1; f <= 4; ++f) ids.push_back(assets::tailPic(k, f));
  }
  for (int t = 0; t < 4; ++t) ids.push_back(assets::productPic(t));
  std::sort(ids.begin(), ids.end());
  // No duplicates, a first id of 0, a last of count - 1 and a size of count together mean that the
  // ids fill the range without a gap. A new kind of picture must be added to this list, or the
  // last checks fail.
  EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
  EXPECT_EQ(ids.front(), 0);
  EXPECT_EQ(ids.back(), assets::pictureCount() - 1);
  EXPECT_EQ(int(ids.size()), assets::pictureCount());
}

// The brightest pixel of a picture, unpremultiplied.
Rgb brightest(const Drawn& d) {
  Rgb best{0, 0, 0};
  for (int y = 0; y < d.h; ++y)
    for (int x = 0; x < d.w; ++x) {
      uint32_t v = d.at(x, y);
      int a = v >> 24;
      // The stored channels are premultiplied. At an alpha of 250 or more they lie within about 2
      // % of the plain colour and are used as they are; thinner edge pixels are skipped. A picture
      // without such pixels gives black.
      if (a < 250) continue;
      Rgb c{int(v >> 16 & 0xff), int(v >> 8 & 0xff), int(v & 0xff)};
      if (c.r + c.g + c.b > best.r + best.g + best.b) best = c;
    }
  return best;
}

TEST(Pictures, DigitsRiseAndFadeFromWhiteToBrown) {
  Bounds rest = Drawn(assets::digitPic(8, 1)).ink();
  // About 18 px high, 12 to 16 px wide, around the origin.
  EXPECT_NEAR(rest.h, 18.5, 2.5);
  EXPECT_GE(rest.w, 11);
  EXPECT_LE(rest.w, 18);
  EXPECT_NEAR(rest.y + rest.h / 2, 0, 2);
  Rgb beige = brightest(Drawn(assets::digitPic(8, 1)));
  EXPECT_NEAR(beige.r, 0xb5, 3);
  EXPECT_NEAR(beige.g, 0x9e, 3);
  EXPECT_NEAR(beige.b, 0x84, 3);
  for (int f = 2; f <= 7; ++f) {
    SCOPED_TRACE("frame " + std::to_string(f));
    Bounds b = Drawn(assets::digitPic(8, f)).ink();
    // Stage y grows downwards, so a rise makes b.y smaller. Frame 2 still stands at rest, and
    // frame 7 is 105 * 5 / 6 = 87.5 px higher.
    EXPECT_NEAR(rest.y - b.y, 105.0 * (f - 2) / 6, 1);
    Rgb c = brightest(Drawn(assets::digitPic(8, f)));
    double t = (f - 2) / 6.0;
    // t runs from 0 on frame 2 to 5/6 on frame 7, where red is 255 - 140 * 5 / 6, about 138, and
    // blue about 101. The end colour itself is not reached.
    EXPECT_NEAR(c.r, 255 + (0x73 - 255) * t, 4);
    EXPECT_NEAR(c.b, 255 + (0x46 - 255) * t, 4);
  }
}

TEST(Pictures, TheBoltGrowsFromItsLeftEndAndShrinksIntoItsRightEnd) {
  struct Case {
    int frame;
    double from, to;
  };
  // Up to frame 5 the left end stays at 0 while the right end advances by 61.75 px a frame. Then
  // the right end stays near 274 and the left one moves in.
  for (Case c : {Case{1, 0, 27},
                 {2, 0, 88.75},
                 {3, 0, 150.5},
                 {4, 0, 212.25},
                 {5, 0, 274},
                 {6, 86.7, 274.3},
                 {7, 173.3, 274.7}}) {
    SCOPED_TRACE("frame " + std::to_string(c.frame));
    Bounds ink = Drawn(assets::lightningPic(c.frame)).ink();
    // The glow reaches a few pixels past the line's ends.
    EXPECT_NEAR(ink.x, c.from - 4.5, 2);
    EXPECT_NEAR(ink.x + ink.w, c.to + 4.5, 2);
    EXPECT_GE(ink.y, -10.5 - 6);
    EXPECT_LE(ink.y + ink.h, 12.5 + 6);
  }
}

TEST(Pictures, BurstFragmentsFlyAboveTheCell) {
  for (int c = 0; c < 9; ++c) {
    if (c == 3) continue;  // its left half is still there on the last frame
    SCOPED_TRACE("k" + std::to_string(c));
    Bounds ink = Drawn(assets::blockPic(c, 10)).ink();
    // A block's cell runs from y = 0 to 23 in these coordinates, so the negative range puts the
    // last fragments wholly above it.
    EXPECT_GE(ink.y, -56);
    EXPECT_LE(ink.y + ink.h, -24);
  }
  // Halves move up and apart, and shrink: frame 9 is above and wider than frame 4.
  Bounds early = Drawn(assets::blockPic(5, 4)).ink(), late = Drawn(assets::blockPic(5, 9)).ink();
  EXPECT_LT(late.y + late.h, early.y + early.h - 20);
  EXPECT_GT(late.w, early.w);
}

// ---- Fonts -------------------------------------------------------------------------

// Glyphs Pango found no font for, shown as boxes.
int unknownGlyphs(rt::FontRole role, const std::string& text) {
  // Nothing is drawn on this surface; one pixel is enough to get the cairo context that a layout
  // needs.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* cr = cairo_create(s);
  PangoLayout* layout = assets::newLayout(cr);
  PangoFontDescription* fd = assets::newFontDescription(role, 16);
  pango_layout_set_font_description(layout, fd);
  // The layout keeps its own copy of the description, so this one can be freed at once.
  pango_font_description_free(fd);
  pango_layout_set_text(layout, text.c_str(), -1);
  // Asking for the count makes Pango lay the text out, so font and text must both be set by now.
  int n = pango_layout_get_unknown_glyphs_count(layout);
  g_object_unref(layout);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  return n;
}

TEST(Fonts, TextOfAnyScriptFindsAFont) {
  for (rt::FontRole role : {rt::FontRole::Display, rt::FontRole::Table, rt::FontRole::Sans})
    for (const char* text :
         {"Zo\u00eb M\u00fcller", "\u0416\u0435\u043d\u044f", "\u0391\u03b8\u03b7\u03bd\u03ac",
          "\u05e9\u05dc\u05d5\u05dd", "\u0645\u0631\u062d\u0628\u0627", "\u5c71\u7530\u592a\u90ce",
          "\ud55c\uae00", "\u3072\u3089\u304c\u306a", "\u0e2a\u0e27\u0e31\u0e2a\u0e14\u0e35",
          "\u0928\u092e\u0938\u094d\u0924\u0947", "\u0532\u0561\u0580\u0565\u0582",
          "\u10d2\u10d0\u10db\u10d0\u10e0\u10ef\u10dd\u10d1\u10d0", "\u12a0\u121b\u122d\u129b",
          "\u0bb5\u0ba3\u0b95\u0bcd\u0b95\u0bae\u0bcd", "\u2603\u2665"}) {
      SCOPED_TRACE(text);
      EXPECT_EQ(unknownGlyphs(role, text), 0);
    }
}

TEST(Fonts, TheTableIsSetInTahoma) {
  if (access("/usr/share/wine/fonts/tahoma.ttf", R_OK) != 0) GTEST_SKIP() << "fonts-wine is not installed";
  assets::registerFonts();
  PangoFontMap* map = pango_cairo_font_map_get_default();
  PangoContext* ctx = pango_font_map_create_context(map);
  PangoFontDescription* fd = assets::newFontDescription(rt::FontRole::Table, 16);
  PangoFont* font = pango_font_map_load_font(map, ctx, fd);
  ASSERT_NE(font, nullptr);
  // Pango quietly substitutes another family when it lacks the one asked for. Describing the
  // loaded font tells what was really found, where fd would only repeat the request.
  PangoFontDescription* got = pango_font_describe(font);
  EXPECT_STREQ(pango_font_description_get_family(got), "Tahoma");
  pango_font_description_free(got);
  g_object_unref(font);
  pango_font_description_free(fd);
  g_object_unref(ctx);
}

// ---- Display text -------------------------------------------------------------------

TEST(DisplayText, ReplacesWhatIsNoUtf8) {
  const std::string fffd = "\xEF\xBF\xBD";
  struct Case {
    std::string in, out;
  };
  // An encoded surrogate becomes one mark for its three bytes, while other invalid bytes get a
  // mark each, so the overlong pair gives two. A high surrogate followed by a low one is joined:
  // D83D and DE00 make U+1F600. The NUL case passes its length, or the string would end at the
  // NUL.
  for (const Case& c : {
           Case{"plain", "plain"},
           {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
           {"a\xED\xA0\x80z", "a" + fffd + "z"},              // lone high surrogate
           {"a\xED\xB0\x80z", "a" + fffd + "z"},              // lone low surrogate
           {"\xED\xA0\xBD\xED\xB8\x80", "\xF0\x9F\x98\x80"},  // a pair written apart
           {"\xED\xB8\x80\xED\xA0\xBD", fffd + fffd},         // the pair the wrong way round
           {"a\x80z", "a" + fffd + "z"},                      // stray continuation
           {"a\xC3", "a" + fffd},                             // cut short
           {"\xC0\xAF", fffd + fffd},                         // overlong
           {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},   // beyond U+10FFFF
           {std::string("a\0b", 3), "a" + fffd + "b"},
       }) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(render::displayText(c.in), c.out);
  }
}

TEST(DisplayText, MovesAnOffsetWithTheText) {
  struct Case {
    std::string in;
    size_t offset, moved;
  };
  // Offsets count bytes, and a mark takes three. In "a\x80bc" the offset 2 becomes 1 + 3 = 4, and
  // with two stray bytes the end moves from 3 to 1 + 3 + 3 = 7. A surrogate is three bytes
  // already, so what follows it does not shift.
  for (const Case& c : {
           Case{"abc", 2, 2},
           {"a\x80"
            "bc",
            2, 4},                   // after the replaced byte
           {"\xED\xA0\x80x", 3, 3},  // after the replaced surrogate
           {"\xED\xA0\x80x", 1, 0},  // inside it: to its start
           {"a\x80\x80", 3, 7},      // the end stays the end
       }) {
    size_t off = c.offset;
    // The offset is both input and result: displayText rewrites it in place, and the returned text
    // is not needed here.
    render::displayText(c.in, &off);
    EXPECT_EQ(off, c.moved) << c.in << " at " << c.offset;
  }
}

}  // namespace
