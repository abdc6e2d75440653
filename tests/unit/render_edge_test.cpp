// The window is one pixel wider than the stage; that column stays black
// whatever reaches past the stage's edge.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "RuntimeFixture.h"
#include "assets/Pictures.h"
#include "render/Renderer.h"

namespace {

uint32_t pixelAt(const render::Renderer& r, int x, int y) {
  uint32_t v;
  std::memcpy(&v, r.pixels() + y * r.stride() + x * 4, 4);
  return v & 0xffffff;
}

class StageEdge : public testing_rt::RuntimeTest {};

TEST_F(StageEdge, TheSpareColumnStaysBlackAtEveryDensity) {
  rt::Symbol& panel = lib.define("sidepanel");
  panel.frames.resize(1);
  panel.frames[0].picture = assets::SidePanel;  // 165 px wide from x 605: to the window's edge
  player.start();
  player.tick();
  player.root().attachMovie("sidepanel", "p", 1).moveTo(605, 3);
  for (double scale : {1.0, 2.0}) {
    SCOPED_TRACE(scale);
    render::Renderer r(scale);
    ASSERT_TRUE(r.render(player));
    int y = static_cast<int>(100 * scale);
    int spare = static_cast<int>(rt::kStageWidth * scale);
    EXPECT_NE(pixelAt(r, spare - 1, y), 0u) << "the panel reaches the stage's last column";
    for (int x = spare; x < r.width(); ++x) EXPECT_EQ(pixelAt(r, x, y), 0u) << "column " << x;
  }
}

// A text taller than any image cairo can make (without usable fonts a field
// measures about a million pixels): its image fails, the frame is drawn
// without it and without reading the failed image, and a focused field still
// shows its caret.
TEST_F(StageEdge, ATextTooTallForAnImageShowsNothingAndBreaksNothing) {
  rt::Symbol& s = lib.define("tall");
  s.frames.resize(1);
  s.fields.push_back({.var = "t", .x = 0, .y = 0, .w = 300, .h = 24, .multiline = true, .input = true});
  rt::Symbol& panel = lib.define("sidepanel");
  panel.frames.resize(1);
  panel.frames[0].picture = assets::SidePanel;
  player.start();
  player.tick();
  player.root().attachMovie("sidepanel", "p", 1).moveTo(605, 3);
  rt::ClipRef tall = player.root().attachMovie("tall", "f", 2);
  tall.moveTo(10, 10);
  std::string text;
  for (int i = 0; i < 2500; ++i) text += "line\n";  // some 45,000 px
  tall.setVar("t", text + "end");
  for (bool focused : {false, true}) {
    SCOPED_TRACE(focused);
    if (focused) player.setFocus(tall, "t");
    render::Renderer r(1.0);
    ASSERT_TRUE(r.render(player));
    EXPECT_NE(pixelAt(r, 700, 100), 0u) << "the rest of the stage is drawn";
    EXPECT_EQ(pixelAt(r, 100, 40), 0u) << "no text where the image could not be made";
    r.render(player);  // the failed image is not made again, nor read
  }
}

}  // namespace
