// The window icon as the program hands it to SDL: the 48 px picture of
// data/bipit.svg, straight RGBA, rows from the top.

#include "assets/Icon.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

namespace {

struct Rgba {
  int r, g, b, a;
};

Rgba at(const assets::IconPixels& icon, int x, int y) {
  const uint8_t* p = &icon.rgba[(static_cast<size_t>(y) * icon.width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

constexpr Rgba kBrown{0x4a, 0x2c, 0x1a, 255};

}  // namespace

TEST(WindowIcon, IsTheFortyEightPixelPicture) {
  const auto& icon = assets::iconPixels();
  ASSERT_EQ(icon.width, 48);
  ASSERT_EQ(icon.height, 48);
  ASSERT_EQ(icon.rgba.size(), 48u * 48u * 4u);
  EXPECT_EQ(&icon, &assets::iconPixels());
}

// The picture sits on a grid of 3 px cells at this size, so the middle of each
// shape is its exact colour; a swapped channel or a flipped row shows here.
TEST(WindowIcon, ShapesKeepTheirColours) {
  const auto& icon = assets::iconPixels();
  ASSERT_EQ(icon.width, 48);
  struct Case {
    const char* what;
    int x, y;
    Rgba want;
  } cases[] = {
      {"blue block, left pit floor", 6, 42, {0x61, 0x64, 0xcd, 255}},
      {"green block, left pit floor", 12, 42, {0x1d, 0xbc, 0x1d, 255}},
      {"cyan block above it", 6, 36, {0x1e, 0xce, 0xcf, 255}},
      {"red piece falling on the left", 12, 12, {0xde, 0x48, 0x48, 255}},
      {"blue piece falling on the right", 30, 12, {0x61, 0x64, 0xcd, 255}},
      {"empty left pit", 6, 27, {0x1b, 0x10, 0x0a, 255}},
      {"frame between the pits", 23, 24, kBrown},
      {"frame under the pits", 24, 46, kBrown},
  };
  for (const auto& c : cases) {
    Rgba p = at(icon, c.x, c.y);
    EXPECT_EQ(p.r, c.want.r) << c.what;
    EXPECT_EQ(p.g, c.want.g) << c.what;
    EXPECT_EQ(p.b, c.want.b) << c.what;
    EXPECT_EQ(p.a, c.want.a) << c.what;
  }
}

// Window managers take straight alpha: the half-covered pixels of the rounded
// corners must still be brown, not brown darkened by their coverage.
TEST(WindowIcon, CornersAreTransparentWithStraightAlpha) {
  const auto& icon = assets::iconPixels();
  ASSERT_EQ(icon.width, 48);
  for (auto [x, y] : {std::pair{0, 0}, {47, 0}, {0, 47}, {47, 47}}) EXPECT_EQ(at(icon, x, y).a, 0);
  int partial = 0;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 48; ++x) {
      Rgba p = at(icon, x, y);
      if (p.a == 0 || p.a == 255) continue;
      ++partial;
      // 8-bit premultiplied storage rounds; the faintest pixels lose the most.
      int slack = 2 + 255 / p.a;
      EXPECT_LE(std::abs(p.r - kBrown.r), slack) << x << "," << y << " alpha " << p.a;
      EXPECT_LE(std::abs(p.g - kBrown.g), slack) << x << "," << y << " alpha " << p.a;
      EXPECT_LE(std::abs(p.b - kBrown.b), slack) << x << "," << y << " alpha " << p.a;
    }
  EXPECT_GT(partial, 0);
}
