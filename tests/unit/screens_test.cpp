// The screens' own rules that a scenario reaches only with long set-ups: the
// saved table's text and how it is made to fit the score file, and the title's
// pieces spelling the word.

#include "screens/Screens.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "RuntimeFixture.h"
#include "driver/Scenario.h"
#include "host/Inside.h"
#include "host/Program.h"
#include "movie/Movie.h"

namespace {

using movie::fitTable;
using movie::tableText;
using movie::utf16Units;
using rt::Value;

std::vector<Value> scores(std::initializer_list<Value> v) { return std::vector<Value>(v); }

std::vector<Value> repeated(const std::string& s) { return std::vector<Value>(10, Value(s)); }

std::string times(int n, const std::string& s) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(TableText, DefaultTableAndTheSoundDigit) {
  std::vector<std::string> names = {"Author"};
  names.resize(10, "<empty>");
  auto sc = repeated("0");
  sc[0] = Value("26121");
  std::string on = tableText(names, sc, true);
  EXPECT_EQ(on, "Author|26121|" + times(9, "<empty>|0|") + "1");
  EXPECT_EQ(utf16Units(on), 104u);
  EXPECT_EQ(tableText(names, sc, false).back(), '0');
}

TEST(TableText, ScoresFromTheHostGoBackAsTheyCame) {
  std::vector<std::string> names(10, "x");
  auto sc = scores({Value(" 007"), Value("1e3"), Value("abc"), Value(3000.0), Value("0"), Value("0"),
                    Value("0"), Value("0"), Value("0"), Value("")});
  EXPECT_EQ(tableText(names, sc, true), "x| 007|x|1e3|x|abc|x|3000|" + times(5, "x|0|") + "x||1");
}

TEST(TableText, CodeUnitsCountSurrogatePairsTwice) {
  EXPECT_EQ(utf16Units(""), 0u);
  EXPECT_EQ(utf16Units("a\u00e9\u20ac"), 3u);  // a, e acute, euro sign
  EXPECT_EQ(utf16Units("\xF0\x9F\x98\x80"
                       "b"),
            3u);  // a face outside the BMP, then b
}

TEST(FitTable, ATableThatFitsIsLeftAlone) {
  std::vector<std::string> names(10, times(30, "n"));
  std::vector<std::string> before = names;
  auto sc = repeated("12345");
  ASSERT_LE(utf16Units(tableText(names, sc, true)), movie::kMaxTableUnits);
  EXPECT_TRUE(fitTable(names, sc, true));
  EXPECT_EQ(names, before);
}

struct FitCase {
  const char* what;
  std::vector<std::string> names;
  std::string score;
  std::vector<std::string> expected;
};

class FitTableCases : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitTableCases, LongestNamesGiveWayTopRowFirst) {
  FitCase c = GetParam();
  auto sc = repeated(c.score);
  ASSERT_GT(utf16Units(tableText(c.names, sc, true)), movie::kMaxTableUnits);
  ASSERT_TRUE(fitTable(c.names, sc, true));
  EXPECT_EQ(c.names, c.expected);
  EXPECT_LE(utf16Units(tableText(c.names, sc, true)), movie::kMaxTableUnits);
}

std::vector<std::string> rows(std::initializer_list<std::pair<int, std::string>> runs) {
  std::vector<std::string> out;
  for (auto& [count, name] : runs)
    for (int i = 0; i < count; ++i) out.push_back(name);
  return out;
}

const std::string kFace = "\xF0\x9F\x98\x80";  // two code units

INSTANTIATE_TEST_SUITE_P(Cases, FitTableCases,
                         ::testing::Values(
                             // 431 units: nine too many, rows 0 to 8 lose one each.
                             FitCase{"ten full names", rows({{10, times(40, "a")}}), "1",
                                     rows({{9, times(39, "a")}, {1, times(40, "a")}})},
                             // Accented letters are one code unit each and go whole.
                             FitCase{"accents", rows({{10, times(40, "\u00e9")}}), "1",
                                     rows({{9, times(39, "\u00e9")}, {1, times(40, "\u00e9")}})},
                             // 473 units: the one longer name first comes down to the others, then
                             // all go down together, ties from the top.
                             FitCase{"one longer name", rows({{9, times(38, "b")}, {1, times(40, "c")}}),
                                     "1234567", rows({{9, times(33, "b")}, {1, times(34, "c")}})},
                             // A character outside the BMP goes with both its code units: row 0
                             // loses two at once, so one row fewer has to give way.
                             FitCase{"surrogate pair",
                                     rows({{1, times(38, "a") + kFace}, {9, times(40, "b")}}), "1",
                                     rows({{1, times(38, "a")}, {7, times(39, "b")}, {2, times(40, "b")}})}),
                         [](const ::testing::TestParamInfo<FitCase>& p) {
                           std::string n = p.param.what;
                           for (char& ch : n)
                             if (ch == ' ') ch = '_';
                           return n;
                         });

TEST(FitTable, ScoresAloneTooLongForTheFileCannotFit) {
  std::vector<std::string> names(10, "ab");
  auto sc = repeated(times(41, "9"));  // 431 code units with every name empty
  EXPECT_FALSE(fitTable(names, sc, true));
  EXPECT_EQ(names, std::vector<std::string>(10, "ab"));
}

// ---- The title ------------------------------------------------------------

class TitleTable : public testing_rt::RuntimeTest {};

TEST_F(TitleTable, PiecesCoverTheLettersOfBipitExactlyOnce) {
  movie::Movie m(player);
  m.titleTable();
  ASSERT_EQ(m.nk.size(), 25u);
  ASSERT_EQ(m.kx.size(), 25u);
  ASSERT_EQ(m.ky.size(), 25u);

  // Columns 21 to 39, rows 0 to 6: B, I, P, I, T with one free column between.
  const char* word[7] = {
      "###. # ###. # #####",  //
      "#..# . #..# . ..#..",  //
      "#..# # #..# # ..#..",  //
      "###. # ###. # ..#..",  //
      "#..# # #... # ..#..",  //
      "#..# # #... # ..#..",  //
      "###. # #... # ..#..",
  };
  std::multiset<std::pair<int, int>> covered;
  int blocks = 0;
  for (size_t k = 0; k < m.nk.size(); ++k) {
    ASSERT_GE(m.nk[k], 0);
    ASSERT_LE(m.nk[k], 8);
    const movie::Shape& s = movie::mf[m.nk[k]];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        if (s[i][j]) {
          covered.insert({m.kx[k] + j, m.ky[k] + i});
          ++blocks;
        }
  }
  EXPECT_EQ(blocks, 53);
  for (int row = 0; row < 7; ++row)
    for (int col = 0; col < 19; ++col) {
      bool want = word[row][col] == '#';
      EXPECT_EQ(covered.count({21 + col, row}), want ? 1u : 0u) << "cell " << 21 + col << "," << row;
    }
  EXPECT_EQ(covered.size(), 53u);  // nothing outside the word
}

}  // namespace

// ---- The promotion screen -------------------------------------------------

class Promotion : public testing_rt::RuntimeTest {};

// Body and tail overlap, so a click cannot tell them apart; their handlers can.
TEST_F(Promotion, EachFishAndItsTailOpenTheSamePageInANewWindow) {
  movie::Movie m(player);
  m.links = {"https://one.example/", "https://two.example/", "https://three.example/",
             "https://four.example/"};
  m.soundenabled = 0.0;
  m.reclama();
  for (size_t i = 0; i < 4; ++i)
    for (rt::ClipRef clip : {m.fish[i], m.pfish[i]}) {
      ASSERT_TRUE(clip) << i;
      const rt::Handler* release = clip.handler(rt::Event::Release);
      ASSERT_NE(release, nullptr) << clip.name();
      release->fn(clip);
      ASSERT_FALSE(dev.opened().empty());
      EXPECT_EQ(dev.opened().back(), m.links[i] + " _blank") << clip.name();
    }
  EXPECT_EQ(dev.opened().size(), 8u);
}

// ---- Steering keys ----------------------------------------------------------

// A key-down that steers shows at once, not up to a frame later; one that
// comes while the pair may not be steered is dropped whole, redraw and all.
TEST(KeyDown, RedrawsAtOnceOnlyWhileThePairMayBeSteered) {
  std::ostringstream out, err;
  driver::Session run(out, err);
  for (const char* line : {"menu", "rand 0 0", "key enter"}) ASSERT_TRUE(run.feed(line)) << line << err.str();
  movie::Movie& m = host::Inside(*run.program()).movie;
  rt::Player& player = host::Inside(*run.program()).player;
  ASSERT_EQ(m.controlenabled, 1);
  player.takeRedrawRequest();

  struct Case {
    const char* what;
    double controlenabled;
    const char* key;
    bool redraw;
    double figsx;  // after the key
  };
  const Case cases[] = {
      {"Left while steering", 1, "keydown left", true, 4},
      {"an unused key while steering", 1, "keydown a", true, 4},
      {"Right while the pair may not move", 0, "keydown right", false, 4},
      {"Left while the pair may not move", 0, "keydown left", false, 4},
      {"Right once steering is back", 1, "keydown right", true, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m.controlenabled = c.controlenabled;
    ASSERT_TRUE(run.feed(c.key));
    EXPECT_EQ(player.takeRedrawRequest(), c.redraw);
    EXPECT_EQ(m.figsx[0], c.figsx);
    EXPECT_EQ(m.figsx[1], c.figsx);
  }
}
