// Drawing ahead in the pauses: the next screen's pictures are ready before
// the frame that first shows it, pictures drawn in bands are the pictures
// drawn whole, and the one-shot screens' pictures are let go once gone.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "assets/Pictures.h"
#include "bench/Scenes.h"
#include "render/Renderer.h"

namespace {

using bench::Session;

// Every pause, drawing ahead until nothing is left, as the window does.
void prepareAll(render::Renderer& r) {
  for (int i = 0; i < 100000 && r.prepare(4); ++i) {
  }
}

bool samePicture(const render::Renderer& a, const render::Renderer& b) {
  return a.width() == b.width() && a.height() == b.height() &&
         std::memcmp(a.pixels(), b.pixels(), size_t(a.stride()) * a.height()) == 0;
}

// The largest difference of one channel of one pixel; 256 when the sizes differ.
int largestDifference(const render::Renderer& a, const render::Renderer& b) {
  if (a.width() != b.width() || a.height() != b.height()) return 256;
  int most = 0;
  for (size_t i = 0; i < size_t(a.stride()) * a.height(); ++i)
    most = std::max(most, std::abs(a.pixels()[i] - b.pixels()[i]));
  return most;
}

}  // namespace

TEST(DrawAhead, NothingKnownAheadIsDrawnForTheFirstTimeInTheFrameOfAChangeOfScreen) {
  for (const bench::ScreenChange& c : bench::screenChanges()) {
    SCOPED_TRACE(c.screen);
    Session s;
    render::Renderer r;
    c.before(s);
    r.render(s.player());
    prepareAll(r);
    render::Renderer::Stats before = r.stats();
    c.change(s);
    r.render(s.player());
    EXPECT_EQ(r.stats().drawnInFrames, before.drawnInFrames) << "pictures drawn in the frame of the change";
    if (c.newText)
      EXPECT_GT(r.stats().textsDrawnInFrames, before.textsDrawnInFrames);
    else
      EXPECT_EQ(r.stats().textsDrawnInFrames, before.textsDrawnInFrames)
          << "texts drawn in the frame of the change";

    // And what it shows is what a renderer that drew nothing ahead shows.
    render::Renderer cold;
    cold.render(s.player());
    EXPECT_TRUE(samePicture(r, cold));
    EXPECT_GT(cold.stats().drawnInFrames, 0) << "the change shows nothing new: it tests nothing";
  }
}

TEST(DrawAhead, PicturesDrawnInBandsAreThePicturesDrawnWhole) {
  // Slices so short that every large picture is drawn in many bands.
  for (double scale : {1.0, 2.0}) {
    SCOPED_TRACE(scale);
    // From each screen, every picture it leads to, drawn ahead, then shown.
    const std::function<void(Session&)> steps[] = {[](Session& s) { s.frames(5); },
                                                   bench::toMenu,
                                                   [](Session& s) {
                                                     s.key(bench::kEnter);
                                                     s.frame();
                                                   },
                                                   bench::gameOver,
                                                   bench::nameEntry,
                                                   bench::table,
                                                   bench::promotion};
    Session s;
    render::Renderer banded(scale);
    for (const auto& step : steps) {
      banded.render(s.player());
      for (int i = 0; i < 1000000 && banded.prepare(0.3); ++i) {
      }
      step(s);
      render::Renderer whole(scale);
      banded.render(s.player());
      whole.render(s.player());
      // At scale 2 the text of a large panel cut by a band's edge may come
      // out one level lighter or darker in a few pixels; nothing more.
      EXPECT_LE(largestDifference(banded, whole), scale == 1 ? 0 : 1);
    }
  }
}

TEST(DrawAhead, OneShotPicturesAreLetGoWhenTheirScreenHasGone) {
  Session s;
  render::Renderer r;
  bench::toTable(s);
  r.render(s.player());
  prepareAll(r);
  EXPECT_TRUE(r.holds(assets::ToptenPanel));
  EXPECT_TRUE(r.holds(assets::TryotherPanel)) << "the promotion screen is drawn ahead from the table";
  EXPECT_FALSE(r.holds(assets::EnterNamePanel)) << "name entry has gone";
  EXPECT_FALSE(r.holds(assets::GoverPanel)) << "no game over comes after the table";
  size_t onTable = r.stats().cachedBytes;

  bench::promotion(s);
  r.render(s.player());
  prepareAll(r);
  EXPECT_FALSE(r.holds(assets::ToptenPanel)) << "the table has gone";
  EXPECT_FALSE(r.holds(assets::PitBackground)) << "the game screen has gone";
  EXPECT_TRUE(r.holds(assets::Background));
  EXPECT_LT(r.stats().cachedBytes, onTable + size_t(770) * 564 * 4);

  // Let go, never lost: shown whole again, the picture is the right one.
  render::Renderer cold;
  r.invalidate();
  r.render(s.player());
  cold.render(s.player());
  EXPECT_TRUE(samePicture(r, cold));
}

TEST(DrawAhead, PicturesOnTheImageStayWhateverComesUp) {
  // The table keeps the game's blocks in view behind it; a game's blocks are
  // not among what the table leads to.
  Session s;
  render::Renderer r;
  bench::toGame(s);
  bench::stackPits(s);
  s.frame();
  bench::gameOver(s);
  bench::nameEntry(s);
  bench::table(s);
  r.render(s.player());
  prepareAll(r);
  EXPECT_TRUE(r.holds(assets::blockPic(0, 1)));
  EXPECT_TRUE(r.holds(assets::PitBackground));
  int drawn = r.stats().drawnInFrames;
  r.invalidate();
  r.render(s.player());
  EXPECT_EQ(r.stats().drawnInFrames, drawn) << "a whole redraw of the same screen draws no picture again";
}

TEST(DrawAhead, OnALargeScreenAFrameWaitsForItsPicturesRatherThanDrawingThemAll) {
  // The title's pictures at scale 3 take longer than a frame may spend on
  // them: the frame is put off, the last picture stays, and the pauses draw
  // them; at scale 2 a frame draws whatever it needs.
  for (double scale : {2.0, 3.0}) {
    SCOPED_TRACE(scale);
    Session s;
    render::Renderer r(scale);
    s.frames(3);
    r.render(s.player());  // the movie's first frames show nothing
    const std::vector<uint8_t> black(r.pixels(), r.pixels() + size_t(r.stride()) * r.height());
    s.frame();
    const bool drawn = r.render(s.player());
    if (scale <= 2) {
      EXPECT_TRUE(drawn);
      EXPECT_FALSE(r.stats().behind);
      continue;
    }
    EXPECT_FALSE(drawn);
    ASSERT_TRUE(r.stats().behind);
    EXPECT_EQ(std::memcmp(r.pixels(), black.data(), black.size()), 0) << "a put-off frame drew";
    EXPECT_FALSE(r.render(s.player())) << "with no pause between, the frame waits again";
    int pauses = 0;
    for (; pauses < 10000 && r.stats().behind; ++pauses) {
      r.prepare(4);
      r.render(s.player());
    }
    EXPECT_FALSE(r.stats().behind);
    size_t lit = 0;
    for (int y = 0; y < r.height(); ++y)
      for (int x = 0; x < r.width(); ++x)
        lit += (r.pixels()[size_t(y) * r.stride() + size_t(x) * 4 + 1]) != 0;
    EXPECT_GT(lit, size_t(r.width()) * r.height() / 4) << "the title's pictures were not drawn";
  }
}

TEST(DrawAhead, OnALargeScreenPanelsAreDrawnAheadForTheNextScreenOnly) {
  // At 4K the table's panel is megabytes: a game does not hold it for the
  // screen after the next. The promotion's first frame waits for its own
  // panels there, and once it shows, the table's panel is let go all the
  // same. Up to scale 2 every screen a game can lead to is drawn ahead.
  struct Case {
    double scale;
    bool tableHeldInGame;
  };
  for (const Case& c : {Case{2.0, true}, Case{2160.0 / 564, false}}) {
    SCOPED_TRACE(c.scale);
    Session s;
    render::Renderer r(c.scale);
    // The frame, and the pauses after it until nothing is left to draw.
    auto show = [&] {
      r.render(s.player());
      for (int i = 0; i < 100000 && r.stats().behind; ++i) {
        r.prepare(4);
        r.render(s.player());
      }
      prepareAll(r);
      r.render(s.player());
    };
    bench::toGame(s);
    s.frame();
    show();
    EXPECT_EQ(r.holds(assets::ToptenPanel), c.tableHeldInGame);
    for (const auto& step : {bench::gameOver, bench::nameEntry, bench::table}) {
      step(s);
      show();
    }
    EXPECT_TRUE(r.holds(assets::ToptenPanel));
    bench::promotion(s);
    show();
    EXPECT_TRUE(r.holds(assets::Background));
    EXPECT_FALSE(r.holds(assets::ToptenPanel)) << "the table's panel outlived its screen";

    render::Renderer cold(c.scale);
    for (int i = 0; i < 100000 && (i == 0 || cold.stats().behind); ++i) {
      cold.prepare(4);
      cold.render(s.player());
    }
    // Text cut by a band's edge may come out one level apart, as in bands at scale 2.
    EXPECT_LE(largestDifference(r, cold), 1);
  }
}
