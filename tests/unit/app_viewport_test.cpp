// The window's scale, zoom steps and place, and the stage fitted into a
// fullscreen window, with the pointer mapped back to stage pixels.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/Viewport.h"

using namespace app;

TEST(DesktopScale, GdkScaleThenXftDpiThenSdlEachToAQuarter) {
  const std::string dpi144 = "Xft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n";
  struct Case {
    std::string gdk, resources;
    double sdl, scale;
  } cases[] = {
      {"", "", 1, 1},
      {"2", dpi144, 1, 2},   // GDK_SCALE first
      {"", dpi144, 2, 1.5},  // then Xft.dpi
      {"", "Xft.dpi: 120\n", 1, 1.25},
      {"", "Xft.dpi:\t100\n", 1, 1},                 // 1.04 to the nearest quarter
      {"", "Xft.dpi: 192\nXft.dpi: 240\n", 1, 2.5},  // the last one counts
      {"", "Xft.dpix: 192\n*dpi: 192\n", 1, 1},      // other resources
      {"", "", 2, 2},                                // then SDL
      {"x", "Xft.dpi: abc\n", 1.5, 1.5},             // what does not read is not set
      {"0", "", 1, 1},
      {"-2", "", 1, 1},
      {"", "Xft.dpi: 24\n", 1, 0.5},  // never below the smallest scale
      {"64", "", 1, 16},              // nor above the largest
  };
  for (const Case& c : cases)
    EXPECT_EQ(desktopScale(c.gdk, c.resources, c.sdl), c.scale)
        << "GDK_SCALE=" << c.gdk << " resources=" << c.resources << " sdl=" << c.sdl;
}

TEST(Zoom, QuarterStepsBetweenTheSmallestAndTheLargestThatFits) {
  // A 1920 x 1080 screen with a panel: 1920 x 1050 of work area, a frame of
  // 2 + 2 by 25 + 2.
  const double largest = largestScale({1920, 1050}, {4, 27});
  EXPECT_EQ(largest, 1.75);  // 1023 / 564 = 1.81
  EXPECT_EQ(largestScale({3840, 2160}, {4, 27}), 3.75);
  EXPECT_EQ(largestScale({640, 480}, {4, 27}), 0.75);
  EXPECT_EQ(largestScale({400, 300}, {4, 27}), 0.5);  // never below the smallest
  struct Case {
    double from, in, out;
  } cases[] = {
      {1, 1.25, 0.75},   {0.5, 0.75, 0.5},
      {1.75, 1.75, 1.5}, {1.6, 1.75, 1.5},  // off the grid (a desktop's own factor): to the next step
      {3, 1.75, 1.75},                      // a window larger than fits only comes down
  };
  for (const Case& c : cases) {
    EXPECT_EQ(zoomIn(c.from, largest), c.in) << c.from;
    EXPECT_EQ(zoomOut(c.from, largest), c.out) << c.from;
  }
}

TEST(WindowPlace, TheDesignedPlaceScaledAndKeptOnTheScreen) {
  struct Case {
    double scale;
    Point origin;
    Size screen, outer;
    Point at;
  } cases[] = {
      {1, {0, 0}, {1280, 1024}, {774, 591}, {230, 139}},  // as designed
      {2, {0, 0}, {3840, 2160}, {1544, 1155}, {460, 278}},
      {1.5, {0, 0}, {2560, 1440}, {1159, 873}, {345, 209}},
      {2, {0, 0}, {1920, 1200}, {1544, 1155}, {376, 45}},      // moved in to fit
      {2, {1920, 0}, {1920, 1200}, {1544, 1155}, {2296, 45}},  // on a second monitor
      {2, {0, 0}, {1280, 1024}, {1544, 1155}, {0, 0}},         // larger than the screen: its corner on it
  };
  for (const Case& c : cases) {
    Point p = windowPlace(c.scale, c.origin, c.screen, c.outer);
    EXPECT_EQ(p.x, c.at.x) << c.scale << " on " << c.screen.w << "x" << c.screen.h;
    EXPECT_EQ(p.y, c.at.y) << c.scale << " on " << c.screen.w << "x" << c.screen.h;
  }
  Size s = windowSize(2);
  EXPECT_EQ(s.w, 1540);
  EXPECT_EQ(s.h, 1128);
  s = windowSize(1.5);
  EXPECT_EQ(s.w, 1155);
  EXPECT_EQ(s.h, 846);
}

TEST(Viewport, FullscreenFitsTheStageCentredBetweenBars) {
  struct Case {
    Size screen;
    Point corner;
    Size picture;
  } cases[] = {
      {{1920, 1080}, {223, 0}, {1474, 1080}},
      {{1280, 1024}, {0, 43}, {1280, 938}},  // bars above and below
      {{770, 564}, {0, 0}, {770, 564}},
  };
  for (const Case& c : cases) {
    Viewport v = fitted(c.screen);
    EXPECT_EQ(v.corner.x, c.corner.x) << c.screen.w;
    EXPECT_EQ(v.corner.y, c.corner.y) << c.screen.w;
    EXPECT_EQ(v.picture.w, c.picture.w) << c.screen.w;
    EXPECT_EQ(v.picture.h, c.picture.h) << c.screen.w;
  }
  EXPECT_DOUBLE_EQ(fitted({1920, 1080}).scale, 1080.0 / 564);
}

// A window of a size the program did not ask for (tiled, dragged, maximised):
// the largest quarter step that fits, centred between bars; the size asked
// for keeps the stage in its corner; fullscreen fits exactly.
TEST(Viewport, AnImposedSizeTakesTheLargestQuarterStepCentred) {
  struct Case {
    bool full;
    Size window;
    double scale;  // the window's own
    double shown;
    Point corner;
    Size picture;
  } cases[] = {
      {false, {770, 564}, 1, 1, {0, 0}, {770, 564}},
      {false, {1540, 1128}, 2, 2, {0, 0}, {1540, 1128}},
      {false, {1540, 1128}, 1, 2, {0, 0}, {1540, 1128}},    // a scale-2 output came later
      {false, {960, 1050}, 1, 1.0, {95, 243}, {770, 564}},  // a tile taller than wide
      {false, {1280, 700}, 1, 1.0, {255, 68}, {770, 564}},
      {false, {1000, 800}, 1, 1.25, {18, 47}, {963, 705}},
      {false, {769, 563}, 1, 0.75, {95, 70}, {578, 423}},  // one pixel short is a step down
      {false, {300, 200}, 1, 0.5, {0, 0}, {300, 200}},     // below the smallest: cut, never smaller
      {true, {1920, 1080}, 1, 1080.0 / 564, {223, 0}, {1474, 1080}},
  };
  for (const Case& c : cases) {
    const Viewport v = laidOut(c.full, c.window, c.scale);
    const std::string label = std::to_string(c.window.w) + "x" + std::to_string(c.window.h);
    EXPECT_DOUBLE_EQ(v.scale, c.shown) << label;
    EXPECT_EQ(v.corner.x, c.corner.x) << label;
    EXPECT_EQ(v.corner.y, c.corner.y) << label;
    EXPECT_EQ(v.picture.w, c.picture.w) << label;
    EXPECT_EQ(v.picture.h, c.picture.h) << label;
  }
}

TEST(Viewport, ThePointerLandsOnTheSameStagePixelInEveryMode) {
  // Stage points that matter: the corners, a button, the last column.
  const Point points[] = {{0, 0}, {648, 500}, {768, 563}, {384, 282}};
  // (Below scale 1 several stage pixels share a window pixel.)
  const Viewport modes[] = {
      windowed(1),          windowed(2),          windowed(1.5),           windowed(1.25),
      fitted({1920, 1080}), fitted({1280, 1024}), steppedFit({960, 1050}), steppedFit({1000, 800})};
  for (const Viewport& v : modes)
    for (Point p : points) {
      // The window pixel at the middle of that stage pixel.
      int px = v.corner.x + int(std::floor((p.x + 0.5) * v.scale));
      int py = v.corner.y + int(std::floor((p.y + 0.5) * v.scale));
      auto s = v.toStage(px, py);
      ASSERT_TRUE(s) << v.scale << ": " << p.x << "," << p.y;
      EXPECT_EQ(s->x, p.x) << v.scale;
      EXPECT_EQ(s->y, p.y) << v.scale;
    }
}

TEST(Viewport, BarsAndTheSpareColumnReachNothing) {
  Viewport full = fitted({1920, 1080});
  Viewport twice = windowed(2);
  struct Case {
    const Viewport* v;
    int px, py;
  } cases[] = {
      {&full, 0, 540},                                // the left bar
      {&full, 222, 540},                              // its last pixel
      {&full, 1919, 540},                             // the right bar
      {&full, 223 + 1473, 540},                       // the spare column, scaled
      {&twice, 1538, 100},                            // the spare column at scale 2
      {&twice, 1539, 100},      {&twice, 100, 1128},  // below the stage
      {&twice, -1, 100},
  };
  for (const Case& c : cases)
    EXPECT_FALSE(c.v->toStage(c.px, c.py)) << c.v->scale << ": " << c.px << "," << c.py;
  EXPECT_TRUE(full.toStage(223, 0));
  EXPECT_TRUE(twice.toStage(1537, 1127));
}
