// Drawing only what changed must give the picture that drawing everything
// gives, frame after frame, through every screen; and the damage it reports
// must cover every pixel that changed, since the window copies only those.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench/Scenes.h"
#include "driver/HeadlessProgram.h"
#include "render/Renderer.h"
#include "runtime/Player.h"

namespace {

class DamageTest : public ::testing::Test {
 protected:
  DamageTest() : session_(&events_) {}

  // Renders as the window does, then checks against a full redraw.
  void check(const std::string& where) {
    SCOPED_TRACE(where);
    std::vector<uint8_t> before(pixels(partial_), pixels(partial_) + size(partial_));
    bool drew = partial_.render(player());
    full_.invalidate();
    full_.render(player());
    ASSERT_EQ(std::memcmp(pixels(partial_), pixels(full_), size(full_)), 0)
        << where << ": the partly redrawn picture differs from the whole one at " << firstDifference();
    if (!drew) {
      EXPECT_TRUE(partial_.damage().empty());
    }
    // Every pixel that changed lies in the damage.
    if (std::memcmp(before.data(), pixels(partial_), before.size()) != 0) {
      const int w = partial_.width(), h = partial_.height(), stride = partial_.stride();
      std::vector<char> covered(size_t(w) * h, 0);
      for (const render::Rect& r : partial_.damage())
        for (int y = std::max(0, r.y); y < std::min(h, r.y + r.h); ++y)
          for (int x = std::max(0, r.x); x < std::min(w, r.x + r.w); ++x) covered[size_t(y) * w + x] = 1;
      for (int y = 0; y < h; ++y) {
        const size_t row = size_t(y) * stride;
        if (std::memcmp(&before[row], pixels(partial_) + row, size_t(w) * 4) == 0) continue;
        for (int x = 0; x < w; ++x)
          if (!covered[size_t(y) * w + x] &&
              std::memcmp(&before[row + x * 4], pixels(partial_) + row + x * 4, 4) != 0)
            FAIL() << where << ": pixel " << x << "," << y << " changed outside the damage";
      }
    }
    ++checked_;
  }
  void frame(const std::string& where) {
    session_.frame();
    check(where);
    // As the window does in the pauses: pictures drawn ahead must be the ones
    // that would have been drawn when first shown.
    partial_.prepare(4);
  }
  void frames(int n, const std::string& where) {
    for (int i = 0; i < n && !HasFatalFailure(); ++i) frame(where + " " + std::to_string(i));
  }
  void key(unsigned msg, int vk) {
    session_.post(msg, static_cast<uintptr_t>(vk));
    if (player().takeRedrawRequest()) check("immediate redraw after key " + std::to_string(vk));
  }
  void press(int vk) {
    key(platform::WM_KEYDOWN, vk);
    key(platform::WM_KEYUP, vk);
  }

  rt::Player& player() { return session_.player(); }
  movie::Movie& movie() { return session_.movie(); }
  static const uint8_t* pixels(const render::Renderer& r) { return r.pixels(); }
  static size_t size(const render::Renderer& r) { return size_t(r.stride()) * size_t(r.height()); }
  std::string firstDifference() {
    for (int y = 0; y < full_.height(); ++y)
      for (int x = 0; x < full_.width(); ++x) {
        size_t at = size_t(y) * full_.stride() + size_t(x) * 4;
        if (std::memcmp(pixels(partial_) + at, pixels(full_) + at, 4) != 0)
          return std::to_string(x) + "," + std::to_string(y);
      }
    return "nowhere";
  }

  std::ostringstream events_;
  driver::HeadlessProgram session_;
  host::Program& program_ = session_.program();
  render::Renderer partial_, full_;
  int checked_ = 0;
};

TEST_F(DamageTest, PartialRedrawsMatchWholeOnesThroughEveryScreen) {
  check("before the first frame");
  frames(80, "title");  // the drop, the bolts and the explosions
  press(32);
  for (int f = 0; f < 400 && movie().gamestate != movie().menust && !HasFatalFailure(); ++f)
    frame("title, skipped " + std::to_string(f));
  ASSERT_EQ(movie().gamestate, movie().menust);
  frames(5, "menu");
  for (int vk : {39, 39, 39, 37, 53, 48}) {  // speed up, down, by digit
    press(vk);
    frames(2, "speed " + std::to_string(vk));
  }
  press(72);
  frames(3, "help");
  press(27);
  frames(3, "help closed");

  press(13);
  ASSERT_EQ(movie().gamestate, movie().gamest);
  std::mt19937 rng(3);
  const int steering[] = {37, 39, 38, 40, 32};
  for (int f = 0; f < 400 && movie().gamestate == movie().gamest && !HasFatalFailure(); ++f) {
    frame("game " + std::to_string(f));
    if (rng() % 3 == 0) press(steering[rng() % 5]);
  }

  // Three full rows in each pit, struck and bursting, then closed up.
  if (movie().gamestate == movie().gamest) {
    bench::strikeSixRows(movie());
    frames(40, "clearing");
  }
  press(80);
  frames(10, "paused");
  press(80);

  // To the end of the game, then name entry with its caret, the table, the promotion.
  for (int f = 0; f < 4000 && movie().gamestate == movie().gamest && !HasFatalFailure(); ++f) {
    session_.frame();
    if (f % 5 == 0) press(40);
  }
  ASSERT_TRUE(player().find("gover")) << "the game should have ended";
  frames(10, "game over");
  movie().maxscore = 1e9;  // a record, so the name is asked for
  press(78);
  ASSERT_TRUE(player().find("enterName"));
  frames(3, "name entry");
  for (char ch : std::string("Ab<c>")) {
    platform::Message typed;
    typed.message = platform::WM_CHAR;
    typed.text = std::string(1, ch);
    program_.post(typed);
    frames(1, std::string("typed ") + ch);
  }
  for (int vk : {37, 37, 36, 35, 8}) {  // caret left, home, end, backspace
    press(vk);
    frames(1, "edit " + std::to_string(vk));
  }
  press(13);
  ASSERT_TRUE(player().find("topten"));
  frames(5, "table");
  movie().reclama();
  ASSERT_TRUE(player().find("tryother"));
  frames(40, "promotion");
  EXPECT_GT(checked_, 500);
}

}  // namespace
