// Large pictures on large screens kept as runs of equal pixels: unpacked
// they are the pixels they were packed from, composited they give what
// pixman gives, and every screen looks as it does with nothing packed.

#include <gtest/gtest.h>
#include <pixman.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <random>
#include <vector>

#include "bench/Scenes.h"
#include "render/CachedImage.h"
#include "render/Renderer.h"

namespace {

using bench::Session;

// Premultiplied pixels in runs of random lengths, as a panel has them: clear,
// opaque and translucent ones.
std::vector<uint32_t> panelLike(int w, int h, unsigned seed) {
  std::minstd_rand rng(seed);
  std::vector<uint32_t> px(size_t(w) * size_t(h));
  for (size_t i = 0; i < px.size();) {
    uint32_t a = std::array<uint32_t, 4>{0, 0xff, 0x80, uint32_t(rng() & 0xff)}[rng() % 4];
    auto ch = [&] { return a == 0 ? 0u : uint32_t(rng() % (a + 1)); };
    uint32_t p = a << 24 | ch() << 16 | ch() << 8 | ch();
    for (size_t n = 1 + rng() % 40; n > 0 && i < px.size(); --n) px[i++] = p;
  }
  return px;
}

// Renders, and while the frame is put off for its pictures, draws them in
// pauses and renders again, as the window does.
void show(render::Renderer& r, bench::Session& s) {
  r.render(s.player());
  for (int i = 0; i < 10000 && r.stats().behind; ++i) {
    r.prepare(4);
    r.render(s.player());
  }
  ASSERT_FALSE(r.stats().behind);
}

struct Difference {
  int most = 0;      // of one channel of one pixel
  size_t bytes = 0;  // that differ at all
};
Difference difference(const render::Renderer& a, const render::Renderer& b) {
  Difference d;
  for (size_t i = 0; i < size_t(a.stride()) * a.height(); ++i)
    if (int by = std::abs(a.pixels()[i] - b.pixels()[i]); by > 0) {
      d.most = std::max(d.most, by);
      ++d.bytes;
    }
  return d;
}

}  // namespace

TEST(PackedPicture, UnpacksAndCompositesAsPixmanDoes) {
  const int w = 301, h = 37;
  const std::vector<uint32_t> src = panelLike(w, h, 1);
  render::Runs runs;
  runs.append(src.data(), w, 20, size_t(w));  // in two bands, as drawn ahead
  runs.append(src.data() + size_t(w) * 20, w, h - 20, size_t(w));
  EXPECT_LT(runs.pixel.size(), src.size() / 4);

  // Rectangles: all of it, a middle part, one column, one row at the end.
  struct Part {
    int x, y, w, h;
  };
  for (Part p : {Part{0, 0, w, h}, Part{17, 5, 200, 20}, Part{w - 1, 0, 1, h}, Part{0, h - 1, w, 1}}) {
    SCOPED_TRACE(testing::Message() << p.x << "," << p.y << " " << p.w << "x" << p.h);
    std::vector<uint32_t> out(size_t(p.w) * size_t(p.h));
    runs.unpack(p.x, p.y, p.w, p.h, out.data(), size_t(p.w));
    for (int y = 0; y < p.h; ++y)
      for (int x = 0; x < p.w; ++x)
        ASSERT_EQ(out[size_t(y * p.w + x)], src[size_t((p.y + y) * w + p.x + x)]) << x << "," << y;

    // Over an opaque background of every kind of pixel, against pixman.
    std::vector<uint32_t> dst = panelLike(p.w, p.h, 2), want;
    for (uint32_t& d : dst) d |= 0xff000000;
    want = dst;
    pixman_image_t* s =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, const_cast<uint32_t*>(src.data()), w * 4);
    pixman_image_t* d = pixman_image_create_bits(PIXMAN_a8r8g8b8, p.w, p.h, want.data(), p.w * 4);
    pixman_image_composite32(PIXMAN_OP_OVER, s, nullptr, d, p.x, p.y, 0, 0, 0, 0, p.w, p.h);
    pixman_image_unref(s);
    pixman_image_unref(d);
    runs.over(p.x, p.y, p.w, p.h, dst.data(), size_t(p.w));
    EXPECT_EQ(dst, want);
  }
}

TEST(PackedPicture, EveryScreenLooksAsWithNothingPacked) {
  // Everything packed against nothing packed, through the screens and the
  // frames that change parts of them, at a large scale.
  const std::function<void(Session&)> steps[] = {[](Session& s) { s.frames(5); },
                                                 bench::toMenu,
                                                 [](Session& s) { s.movie().showHelp(); },
                                                 [](Session& s) {
                                                   s.movie().returnHelp();
                                                   s.key(bench::kEnter);
                                                   s.frame();
                                                 },
                                                 [](Session& s) {
                                                   bench::stackPits(s);
                                                   bench::clearSixRows(s);
                                                   s.frames(3);
                                                 },
                                                 bench::gameOver,
                                                 bench::nameEntry,
                                                 bench::table,
                                                 bench::promotion};
  Session s;
  render::Renderer packed(2.5, 0), plain(2.5, SIZE_MAX);
  int step = 0;
  for (const auto& go : steps) {
    SCOPED_TRACE(step++);
    go(s);
    for (int i = 0; i < 3; ++i) {
      show(packed, s);
      show(plain, s);
      // Drawn in bands, a glyph cut by a band's edge may come out a few
      // levels lighter or darker in a few pixels along that edge; nothing more.
      const Difference d = difference(packed, plain);
      ASSERT_LE(d.most, 8) << "frame " << i;
      ASSERT_LT(d.bytes, size_t(packed.stride()) * packed.height() / 500) << "frame " << i;
      s.frame();
    }
  }
  EXPECT_LT(packed.stats().cachedBytes, plain.stats().cachedBytes / 2);
}
