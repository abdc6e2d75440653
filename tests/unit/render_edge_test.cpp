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

}  // namespace
