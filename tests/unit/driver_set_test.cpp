// The driver's `set`: it changes what `get` reads back, or it is an error
// line that leaves everything as it was; never a silent no-op.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "driver/Scenario.h"
#include "host/Inside.h"
#include "host/Program.h"
#include "movie/Movie.h"

namespace {

// A game in progress whose first pair is two single blocks.
const char* const kInGame[] = {"menu", "rand 0 0", "key enter"};

// When a line is refused, out ends with its error line, so a failed case shows its reason in the
// comparison.
struct Ran {
  bool fed;         // the set line went through
  std::string out;  // what the lines after the set-up printed
};

// Every call opens its own session and plays it into a game, so no case sees lists that another
// has changed.
Ran runAfterGame(const std::vector<std::string>& lines) {
  std::ostringstream out, err;
  driver::Session s(out, err);
  for (const char* l : kInGame) EXPECT_TRUE(s.feed(l)) << l;
  // Drops what the set-up printed, so that callers can compare the output exactly.
  out.str("");
  bool fed = true;
  // The && stops feeding at the first refusal, so fed covers all the lines given, the gets as well
  // as the set.
  for (const std::string& l : lines) fed = fed && s.feed(l);
  return {fed, out.str()};
}

// Every list of the pieces and the variable named, as `get` prints them.
std::string pieceState(host::Program& p, const std::string& named) {
  std::string all;
  // The extra name comes last and may repeat one of the lists, which does no harm because the text
  // is only compared with another from this same function.
  for (const std::string& name : {std::string("mffn"), std::string("ffn"), std::string("figsx"),
                                  std::string("figsy"), std::string("colors"), std::string("figs"), named}) {
    // A new string for each name keeps a value from carrying over to the next. The call's result
    // is not looked at, since some refused names are routines or paths and only have to read the
    // same before and after.
    std::string v;
    host::Inside(p).movie.getVariable(name, v);
    all += name + "=" + v + " ";
  }
  return all;
}

// In the table of refusals the last line is the one to be refused and those before it must pass.
// There expected is the bare message, without the error prefix and line number.
struct SetCase {
  const char* what;
  std::vector<std::string> lines;  // the set, then the gets that show its effect
  std::string expected;
};

TEST(DriverSet, TheListsAScenarioArrangesTakeOneEntryPerPit) {
  // The entries are for pit 0, then pit 1. A single block sits in the middle of its three by three
  // box, so figsx -1 puts it in column 0. The figs list has nine cells for each pit, row by row:
  // for mffn 4,3 that is a standing bar, then a lying one.
  const SetCase cases[] = {
      {"pieces in different columns", {"set figsx 3,5", "get figsx"}, "figsx=3,5\n"},
      {"the left wall's box column", {"set figsx -1,-1", "get figsx"}, "figsx=-1,-1\n"},
      {"rows, each piece its own", {"set figsy 22,7", "get figsy"}, "figsy=22,7\n"},
      {"colours", {"set colors 8,0", "get colors"}, "colors=8,0\n"},
      {"kinds bring their spawn shapes",
       {"set mffn 4,3", "get mffn", "get figs"},
       "mffn=4,3\nfigs=0,1,0,0,1,0,0,1,0,0,0,0,1,1,1,0,0,0\n"},
      {"the step turns the shape along the kind's cycle",
       {"set mffn 5,1", "set ffn 1,3", "get figs"},
       "figs=0,1,0,1,1,0,0,0,0,0,1,0,0,1,0,0,0,0\n"},
  };
  std::vector<std::string> got, want;
  for (const SetCase& c : cases) {
    Ran r = runAfterGame(c.lines);
    got.push_back(std::string(c.what) + ": " + (r.fed ? "" : "refused ") + r.out);
    want.push_back(std::string(c.what) + ": " + c.expected);
  }
  EXPECT_EQ(got, want);
}

TEST(DriverSet, WhatCannotBeSetIsAnErrorLineAndChangesNothing) {
  // Ranges are checked for each entry, then the blocks against the pit, whose last row is 23. A
  // box at row 23 has its middle block in row 24. A standing bar at 22 covers rows 22 to 24, so it
  // is refused where a single block still fits.
  const SetCase cases[] = {
      {"one entry for two pits", {"set figsx 3"}, "figsx takes two whole numbers from -1 to 11 as A,B"},
      {"three entries", {"set figsx 3,4,5"}, "figsx takes two whole numbers from -1 to 11 as A,B"},
      {"not a number", {"set figsy a,1"}, "figsy takes two whole numbers from 0 to 23 as A,B"},
      {"not whole", {"set figsx 2.5,3"}, "figsx takes two whole numbers from -1 to 11 as A,B"},
      {"an empty entry", {"set colors ,3"}, "colors takes two whole numbers from 0 to 8 as A,B"},
      {"no such kind", {"set mffn 9,0"}, "mffn takes two whole numbers from 0 to 8 as A,B"},
      {"no such step", {"set ffn 0,4"}, "ffn takes two whole numbers from 0 to 3 as A,B"},
      {"a block below the pit", {"set figsy 0,23"}, "figsy would put a block of pit 1 outside it"},
      {"a block left of the pit",
       {"set figsx -1,0", "set mffn 1,1"},
       "mffn would put a block of pit 0 outside it"},
      {"a standing bar past the floor",
       {"set figsy 22,22", "set mffn 0,4"},
       "mffn would put a block of pit 1 outside it"},
      {"geometry", {"set pitx 0,0"}, "pitx is read-only"},
      {"depth bands", {"set dp 1,2"}, "dp is read-only"},
      {"shapes follow kinds", {"set figs 0"}, "figs is read-only"},
      {"full-row flags", {"set numlayers 1,1"}, "numlayers is read-only"},
      {"the table's names", {"set topnames a"}, "topnames is read-only"},
      {"a routine", {"set newFigs 1"}, "newFigs is a routine"},
      {"a property of the main timeline",
       {"set _currentframe 3"},
       "_currentframe is a property of the main timeline, read-only here"},
      {"the slot", {"set onEnterFrame x"}, "onEnterFrame is a property of the main timeline, read-only here"},
      {"a path",
       {"set gameact.onEnterFrame newFigs"},
       "gameact.onEnterFrame is a path; set takes a main-timeline variable"},
  };
  std::vector<std::string> got, want;
  for (const SetCase& c : cases) {
    std::ostringstream out, err;
    driver::Session s(out, err);
    for (const char* l : kInGame) ASSERT_TRUE(s.feed(l));
    for (size_t i = 0; i + 1 < c.lines.size(); ++i) ASSERT_TRUE(s.feed(c.lines[i])) << c.what;
    // Cuts the variable's name out of the line, from behind the four characters of "set " up to
    // the next blank: in "set figsx 3" the blank is at 9, which leaves five characters.
    const std::string named = c.lines.back().substr(4, c.lines.back().find(' ', 4) - 4);
    const std::string before = pieceState(*s.program(), named);
    out.str("");
    EXPECT_FALSE(s.feed(c.lines.back())) << c.what;
    // The refused line is the last one fed, so its number is the three set-up lines plus the
    // case's own: 4 for a case of one line, 5 for a case of two.
    const int line = static_cast<int>(std::size(kInGame) + c.lines.size());
    got.push_back(std::string(c.what) + ": " + out.str() + pieceState(*s.program(), named));
    // The state read before the refused line is part of the expected text, so one comparison
    // checks both the message and that nothing changed.
    want.push_back(std::string(c.what) + ": error: " + std::to_string(line) + ": " + c.expected + "\n" +
                   before);
  }
  EXPECT_EQ(got, want);
}

// The pair is wiped before its lists change and painted after, because the test accepts no
// occupied cell besides the two new ones. The closing check also has to find the stage and the
// grids in agreement.
TEST(DriverSet, AMovedPairIsPaintedWhereTheListsSay) {
  Ran r =
      runAfterGame({"call wipeFigs", "set figsx 9,9", "set figsy 22,10", "call paintFigs", "pits", "check"});
  ASSERT_TRUE(r.fed) << r.out;
  std::istringstream rows(r.out);
  std::vector<std::string> occupied;
  // A row is 28 characters: two digits, a separator, twelve cells, a separator, twelve cells.
  // Cells of pit p therefore start at 3 + 13p, and the first line of another length, the check's
  // answer, ends the loop.
  for (std::string line; std::getline(rows, line) && line.size() == 28;)
    for (int p = 0; p < 2; ++p)
      for (int col = 0; col < 12; ++col)
        if (line[3 + p * 13 + col] != '.')
          occupied.push_back(std::to_string(p) + ":" + line.substr(0, 2) + "," + std::to_string(col));
  // Each block lies one right of and one below its box's corner: 9 gives column 10, and 22 and 10
  // give rows 23 and 11. Rows are read from the top, so pit 1 comes first.
  EXPECT_EQ(occupied, (std::vector<std::string>{"1:11,10", "0:23,10"}));
  EXPECT_TRUE(r.out.ends_with("check ok\n")) << r.out;
}

// Text keeps its inner blank, and a dotted name is accepted here although other paths are refused.
// A fractional score can be set, too; it is check, not run here, that reports one.
TEST(DriverSet, PlainVariablesAndTheRoutinesPropertiesStillSet) {
  Ran r = runAfterGame({"set probe some text", "get probe", "set score 52.5", "get score",
                        "set menuorOver.name gover", "get menuorOver.name"});
  EXPECT_TRUE(r.fed);
  EXPECT_EQ(r.out, "probe=some text\nscore=52.5\nmenuorOver.name=gover\n");
}

}  // namespace
