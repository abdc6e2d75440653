// Names in right-to-left scripts: each takes the direction of its own text,
// stands where the column's other names stand, and while it is typed the
// caret stands where the next letter of its direction goes.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "render/Renderer.h"
#include "tests/unit/RuntimeFixture.h"

namespace {

using rt::ClipRef;

class RightToLeft : public testing_rt::RuntimeTest {
 protected:
  // A column of names as the top ten sets them: left aligned, one line, a
  // field of 233 px at x = 100, rows 30 px apart from y = 100.
  ClipRef column(std::initializer_list<std::string> names, bool input = false) {
    rt::Symbol& s = lib.define("names");
    s.frames.resize(1);
    for (size_t i = 0; i < names.size(); ++i)
      s.fields.push_back({.var = "n" + std::to_string(i),
                          .y = 30.0 * i,
                          .w = 233,
                          .h = 23,
                          .size = 16,
                          .align = rt::Align::Left,
                          .input = input});
    ClipRef c = player.attachMovie(player.root(), "names", "names", 1);
    c.moveTo(100, 100);
    size_t i = 0;
    for (const std::string& n : names) c.setVar("n" + std::to_string(i++), n);
    return c;
  }
  bool ink(int x, int y) const {
    uint32_t v = *reinterpret_cast<const uint32_t*>(r.pixels() + y * r.stride() + x * 4);
    return (v & 0xffffff) != 0;
  }
  // The first and last columns with ink in the row of field `row`.
  std::pair<int, int> inkOf(int row) const {
    int lo = 1 << 30, hi = -1;
    for (int y = 100 + 30 * row; y < 100 + 30 * row + 23; ++y)
      for (int x = 90; x < 350; ++x)
        if (ink(x, y)) lo = std::min(lo, x), hi = std::max(hi, x);
    return {lo, hi};
  }
  render::Renderer r;
};

TEST_F(RightToLeft, ANameStartsWhereTheColumnsOtherNamesStart) {
  column({"Author", "שלום abc", "مرحبا", "abc שלום"});
  ASSERT_TRUE(r.render(player));
  const int start = inkOf(0).first;
  for (int row = 1; row < 4; ++row) {
    SCOPED_TRACE(row);
    EXPECT_NEAR(inkOf(row).first, start, 2);
    // Short names: nowhere near the field's far end.
    EXPECT_LT(inkOf(row).second, start + 120);
  }
}

// A name is read in the direction of its first strong letter: a Hebrew name
// with a Latin word after it ends, on its left, in that word, a Latin name
// with a Hebrew word after it starts with its Latin word, and digits before
// a Hebrew word stand at its right. Its left end is drawn as the name made
// of that word alone, in the row above.
TEST_F(RightToLeft, ANameIsLaidOutInTheDirectionOfItsOwnText) {
  struct Case {
    std::string name;
    std::string leftWord;  // what the name shows at its left end
  };
  for (const Case& c : {Case{"שלום abc", "abc"}, Case{"abc שלום", "abc"}, Case{"12 שלום", "שלום"},
                        Case{"مرحبا Ann", "Ann"}}) {
    SCOPED_TRACE(c.name);
    ClipRef names = column({c.leftWord, c.name});
    ASSERT_TRUE(r.render(player));
    auto [lo, hi] = inkOf(0);
    ASSERT_LT(lo, hi);
    EXPECT_NEAR(inkOf(1).first, lo, 1);
    int differ = 0;
    for (int y = 100; y < 123; ++y)
      for (int x = lo; x <= hi; ++x) differ += ink(x, y) != ink(x, y + 30);
    EXPECT_LE(differ, 2) << "the left end of \"" << c.name << "\" is not \"" << c.leftWord << "\"";
    names.remove();
  }
}

TEST_F(RightToLeft, TheCaretStandsWhereTheNextLetterOfTheNamesDirectionGoes) {
  struct Case {
    std::string name;
    bool atLeft;  // the caret at the end of the text stands at its left end
  };
  for (const Case& c :
       {Case{"שלום abc", true}, Case{"abc שלום", false}, Case{"مرحبا", true}, Case{"Ann", false}}) {
    SCOPED_TRACE(c.name);
    ClipRef names = column({c.name}, true);
    ASSERT_TRUE(r.render(player));
    auto [lo, hi] = inkOf(0);
    player.setFocus(names, "n0");
    for (size_t i = 0; i < c.name.size(); ++i) player.keyDown(35);  // End
    ASSERT_TRUE(r.render(player));
    auto [focusedLo, focusedHi] = inkOf(0);
    if (c.atLeft) {
      EXPECT_LE(focusedLo, lo);
      EXPECT_EQ(focusedHi, hi);
    } else {
      EXPECT_GE(focusedHi, hi);
      EXPECT_EQ(focusedLo, lo);
    }
    names.remove();
  }
}

}  // namespace
