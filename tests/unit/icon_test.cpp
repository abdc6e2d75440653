// The window icon as the program hands it to the window: the pictures of
// data/bipit.svg at every installed size, straight RGBA, rows from the top.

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

// Window managers pick the size they show from the list: the 32 and 48 px
// pictures the window names, and larger ones for docks, in rising order.
TEST(WindowIcon, HoldsTheNamedSizesAndLargerOnesSmallestFirst) {
  const auto& icons = assets::iconPictures();
  ASSERT_GE(icons.size(), 3u);
  for (size_t i = 0; i < icons.size(); ++i) {
    const auto& icon = icons[i];
    EXPECT_EQ(icon.width, icon.height) << "picture " << i;
    EXPECT_EQ(icon.rgba.size(), size_t(icon.width) * icon.height * 4) << "picture " << i;
    if (i > 0) {
      EXPECT_GT(icon.width, icons[i - 1].width) << "picture " << i;
    }
  }
  for (int size : {32, 48}) {
    const assets::IconPixels* icon = assets::iconPicture(size);
    ASSERT_NE(icon, nullptr) << size;
    EXPECT_EQ(icon->width, size);
  }
  EXPECT_GE(icons.back().width, 128);
  EXPECT_EQ(assets::iconPicture(47), nullptr);
  EXPECT_EQ(&icons, &assets::iconPictures());
}

// The picture sits on a 16 x 16 grid, so at every size the middle of each
// shape is its exact colour; a swapped channel, a flipped row or a picture of
// the wrong size under its label shows here. Points are in grid units.
TEST(WindowIcon, ShapesKeepTheirColoursAtEverySize) {
  struct Case {
    const char* what;
    double gx, gy;
    Rgba want;
  } cases[] = {
      {"blue block, left pit floor", 2, 14, {0x61, 0x64, 0xcd, 255}},
      {"green block, left pit floor", 4, 14, {0x1d, 0xbc, 0x1d, 255}},
      {"cyan block above it", 2, 12, {0x1e, 0xce, 0xcf, 255}},
      {"red piece falling on the left", 4, 4, {0xde, 0x48, 0x48, 255}},
      {"blue piece falling on the right", 10, 4, {0x61, 0x64, 0xcd, 255}},
      {"empty left pit", 2, 9, {0x1b, 0x10, 0x0a, 255}},
      {"frame between the pits", 8, 8, kBrown},
      {"frame under the pits", 8, 15.5, kBrown},
  };
  for (const auto& icon : assets::iconPictures()) {
    for (const auto& c : cases) {
      Rgba p = at(icon, int(c.gx * icon.width / 16), int(c.gy * icon.height / 16));
      EXPECT_EQ(p.r, c.want.r) << c.what << " at " << icon.width;
      EXPECT_EQ(p.g, c.want.g) << c.what << " at " << icon.width;
      EXPECT_EQ(p.b, c.want.b) << c.what << " at " << icon.width;
      EXPECT_EQ(p.a, c.want.a) << c.what << " at " << icon.width;
    }
  }
}

// Window managers take straight alpha: the half-covered pixels of the rounded
// corners must still be brown, not brown darkened by their coverage.
TEST(WindowIcon, CornersAreTransparentWithStraightAlpha) {
  for (const auto& icon : assets::iconPictures()) {
    const int n = icon.width;
    ASSERT_GT(n, 0);
    for (auto [x, y] : {std::pair{0, 0}, {n - 1, 0}, {0, n - 1}, {n - 1, n - 1}})
      EXPECT_EQ(at(icon, x, y).a, 0) << x << "," << y << " at " << n;
    int partial = 0;
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        Rgba p = at(icon, x, y);
        if (p.a == 0 || p.a == 255) continue;
        ++partial;
        // 8-bit premultiplied storage rounds; the faintest pixels lose the most.
        int slack = 2 + 255 / p.a;
        EXPECT_LE(std::abs(p.r - kBrown.r), slack) << x << "," << y << " alpha " << p.a << " at " << n;
        EXPECT_LE(std::abs(p.g - kBrown.g), slack) << x << "," << y << " alpha " << p.a << " at " << n;
        EXPECT_LE(std::abs(p.b - kBrown.b), slack) << x << "," << y << " alpha " << p.a << " at " << n;
      }
    EXPECT_GT(partial, 0) << "at " << n;
  }
}
