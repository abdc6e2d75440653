// Drawing straight into pixels the window lends: the same picture as in the
// renderer's own image, inside the rows and never past them, and the whole
// picture again wherever it is sent next.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "bench/Scenes.h"
#include "render/Renderer.h"

namespace {

using bench::Session;

// Window-like pixels: rows longer than the picture, with a pattern in the
// spare bytes that drawing must leave alone.
struct Lent {
  static constexpr int kSpare = 40;
  explicit Lent(const render::Renderer& r)
      : width(r.width()),
        height(r.height()),
        stride(r.width() * 4 + kSpare),
        bytes(size_t(stride) * height, 0x5a) {}
  platform::Canvas canvas() { return {bytes.data(), width, height, stride}; }
  bool sameAs(const render::Renderer& r) const {
    for (int y = 0; y < height; ++y)
      if (std::memcmp(&bytes[size_t(y) * stride], r.pixels() + size_t(y) * r.stride(), size_t(width) * 4) !=
          0)
        return false;
    return true;
  }
  bool spareUntouched() const {
    for (int y = 0; y < height; ++y)
      for (int x = width * 4; x < stride; ++x)
        if (bytes[size_t(y) * stride + x] != 0x5a) return false;
    return true;
  }
  int width, height, stride;
  std::vector<uint8_t> bytes;
};

}  // namespace

TEST(DrawInto, TheLentPixelsShowWhatTheOwnImageShowsFrameAfterFrame) {
  Session s;
  render::Renderer own, lending;
  Lent window(lending);
  EXPECT_TRUE(lending.drawInto(window.canvas()));
  EXPECT_FALSE(lending.drawInto(window.canvas())) << "the same pixels again change nothing";
  EXPECT_EQ(lending.pixels(), window.bytes.data());
  bench::toGame(s);
  bench::stackPits(s);
  bench::clearSixRows(s);
  for (int i = 0; i < 12; ++i) {
    s.frame();
    own.render(s.player());
    lending.render(s.player());
    ASSERT_TRUE(window.sameAs(own)) << "frame " << i;
  }
  EXPECT_TRUE(window.spareUntouched()) << "drawing went past the rows' pixels";
}

TEST(DrawInto, ANewPlaceGetsTheWholePictureAndTheOldOneNoMore) {
  Session s;
  render::Renderer own, lending;
  Lent first(lending), second(lending);
  bench::toMenu(s);
  lending.drawInto(first.canvas());
  lending.render(s.player());
  own.render(s.player());
  std::vector<uint8_t> firstBefore = first.bytes;

  // Nothing changed on the stage: the new place still gets all of it.
  EXPECT_TRUE(lending.drawInto(second.canvas()));
  EXPECT_TRUE(lending.render(s.player()));
  EXPECT_TRUE(second.sameAs(own));
  s.movie().showHelp();
  lending.render(s.player());
  EXPECT_EQ(first.bytes, firstBefore) << "the pixels given up are no longer drawn into";

  // Pixels of another size are refused: back to its own image, drawn whole.
  Lent small = second;
  small.width -= 1;
  EXPECT_TRUE(lending.drawInto(small.canvas()));
  EXPECT_NE(lending.pixels(), small.bytes.data());
  own.render(s.player());
  EXPECT_TRUE(lending.render(s.player()));
  EXPECT_EQ(std::memcmp(lending.pixels(), own.pixels(), size_t(own.stride()) * own.height()), 0);
}

TEST(DrawInto, PixelsMadeAgainAtTheSameAddressAreDrawnWholeOnceInvalidated) {
  // A window's surface made again in the same place, its pixels lost: the
  // same canvas is no reason to skip the whole picture.
  Session s;
  render::Renderer own, lending;
  Lent window(lending);
  bench::toMenu(s);
  lending.drawInto(window.canvas());
  lending.render(s.player());
  own.render(s.player());
  ASSERT_TRUE(window.sameAs(own));

  std::fill(window.bytes.begin(), window.bytes.end(), uint8_t(0));
  lending.invalidate();
  EXPECT_FALSE(lending.drawInto(window.canvas())) << "the same place, not a new one";
  ASSERT_TRUE(lending.render(s.player())) << "the invalidation was lost";
  ASSERT_EQ(lending.damage().size(), 1u);
  EXPECT_EQ(lending.damage()[0].w, lending.width());
  EXPECT_EQ(lending.damage()[0].h, lending.height());
  EXPECT_TRUE(window.sameAs(own));
}
