// Moving and turning the pair, cell by cell: every move and turn is tried
// with an obstacle on each cell around the piece, in the left pit alone and
// in the right pit alone, and against the walls and the floor. The shapes and
// the cells each turn needs free are written out here as the rules give them,
// so a catalogue entry that lost a cell shows as a turn that should have been
// refused.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GameFixture.h"

namespace {

using testing_game::Game;
using testing_game::kShapes;

// The cells shape n needs inside the pit and free to turn into its successor:
// the cells the successor newly takes and the corners the turn sweeps.
const char* const kTurnNeeds[9][3] = {
    {"...", "...", "..."}, {".#.", "...", "..."}, {"#..", "#..", "..."},
    {"###", "...", "###"}, {"#.#", "#.#", "#.#"}, {".#.", "...", "..."},
    {"#..", "...", "..."}, {"...", "#..", "..."}, {"...", ".#.", "..."},
};
// The shape after one turn, as shape numbers.
const int kSuccessor[9] = {0, 2, 1, 4, 3, 6, 7, 8, 5};

bool in(const char* const (&grid)[3], int i, int j) {
  return i >= 0 && i < 3 && j >= 0 && j < 3 && grid[i][j] == '#';
}

// The box edges of shape n that hold a block: lowest row, leftmost and rightmost column.
struct Extent {
  int lowest = 0, left = 2, right = 0;
};
Extent extent(const char* const (&grid)[3]) {
  Extent e;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (in(grid, i, j)) e = {std::max(e.lowest, i), std::min(e.left, j), std::max(e.right, j)};
  return e;
}

// A game whose piece in pit `pit` is of shape `shape`; the piece in the other
// pit is a single block, which turns and moves wherever this one can.
struct Pair {
  Game g;
  int pit;
  explicit Pair(int shape, int p) : pit(p) { g.start(p == 0 ? shape : 0, p == 0 ? 0 : shape); }

  // Both pieces back in their spawn shape at column x, this one at row y.
  void reset(int x, int y) {
    movie::Movie& m = g.m();
    m.wipeFigs();
    for (int k = 0; k < 2; ++k) {
      m.ffn[k] = 0;
      m.figs[k] = movie::mf[movie::mff[static_cast<int>(m.mffn[k])][0]];
    }
    m.figsx[0] = m.figsx[1] = x;
    m.figsy[pit] = y;
    m.figsy[1 - pit] = 16;  // each piece is tested at its own height
    m.paintFigs();
  }
  void clear(int r, int c) {
    rt::ClipRef& cell = g.m().pits[pit][r][c];
    cell.remove();
    cell = rt::ClipRef();
  }
};

std::string name(int shape, int pit) {
  return "shape " + std::to_string(shape) + " in pit " + std::to_string(pit);
}

// Whether both pieces stand in the grids where their state says, with as many blocks as before.
bool painted(Game& g, const std::string& before) {
  movie::Movie& m = g.m();
  for (int k = 0; k < 2; ++k)
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        if (m.figs[k][i][j] != 1) continue;
        const int r = static_cast<int>(m.figsy[k]) + i, c = static_cast<int>(m.figsx[k]) + j;
        const rt::Clip* b = m.pits[k][r][c].get();
        if (!b || b->x != c * 23 + m.pitx[k] || b->y != r * 23 + m.pity[k]) return false;
      }
  const std::string after = g.grids();
  return std::count(after.begin(), after.end(), '#') == std::count(before.begin(), before.end(), '#');
}

// What a try did: "turned" / "moved" with both pieces changed together and
// drawn where they now stand, or "refused" with nothing changed; anything
// else is named as it is.
std::string outcome(Game& g, const std::string& before, double x0, double ffn0, double ffn1, bool turn) {
  movie::Movie& m = g.m();
  bool still = m.figsx[0] == x0 && m.ffn[0] == ffn0 && m.ffn[1] == ffn1;
  if (still) return g.grids() == before ? "refused" : "refused, but the grids changed";
  if (!painted(g, before)) return "changed, but the grids do not show it";
  if (turn)
    return m.ffn[0] == ffn0 + 1 && m.ffn[1] == ffn1 + 1 && m.figsx[0] == x0 ? "turned" : "turned apart";
  return m.figsx[0] == m.figsx[1] && m.ffn[0] == ffn0 ? "moved" : "moved apart";
}

TEST(Turning, EachCellAroundThePieceInEitherPitAloneDecidesTheTurn) {
  std::vector<std::string> got, want;
  for (int shape = 0; shape < 9; ++shape)
    for (int pit = 0; pit < 2; ++pit) {
      Pair pair(shape, pit);
      // Cell -1: nothing around the piece; else the box cell 3 x row + column.
      for (int cell = -1; cell < 9; ++cell) {
        const int i = cell / 3, j = cell % 3;
        if (cell >= 0 && in(kShapes[shape], i, j)) continue;
        pair.reset(4, 10);
        if (cell >= 0) pair.g.block(pit, 10 + i, 4 + j);
        const std::string before = pair.g.grids();
        pair.g.m().rotateFigs();
        std::string what = name(shape, pit) + (cell < 0 ? ", nothing around"
                                                        : ", a block on box cell " + std::to_string(i) + "," +
                                                              std::to_string(j));
        got.push_back(what + ": " + outcome(pair.g, before, 4, 0, 0, true));
        want.push_back(what + ": " + (cell >= 0 && in(kTurnNeeds[shape], i, j) ? "refused" : "turned"));
        if (cell >= 0) pair.clear(10 + i, 4 + j);
      }
    }
  EXPECT_EQ(got, want);
}

TEST(Turning, TheTurnedPieceTakesItsSuccessorInTheSameBox) {
  std::vector<std::string> got, want;
  for (int shape = 0; shape < 9; ++shape) {
    Pair pair(shape, 1);
    pair.reset(4, 10);
    pair.g.m().rotateFigs();
    std::string cells;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) cells += movie::occupied(pair.g.m().pits[1][10 + i][4 + j]) ? '#' : '.';
    std::string expected;
    for (int i = 0; i < 3; ++i) expected += kShapes[kSuccessor[shape]][i];
    got.push_back(name(shape, 1) + ": " + cells);
    want.push_back(name(shape, 1) + ": " + expected);
  }
  EXPECT_EQ(got, want);
}

// At the floor and at both walls a turn goes ahead exactly when every cell it
// needs lies inside the pit: the bottom row itself is inside.
TEST(Turning, AtTheFloorAndTheWallsOnlyCellsOutsideThePitRefuse) {
  std::vector<std::string> got, want;
  for (int shape = 0; shape < 9; ++shape)
    for (int pit = 0; pit < 2; ++pit) {
      const Extent e = extent(kShapes[shape]);
      struct Spot {
        const char* where;
        int x, y;
      };
      const Spot spots[] = {
          {"resting on the floor", 4, 23 - e.lowest},
          {"a row above the floor", 4, 22 - e.lowest},
          {"against the left wall", -e.left, 10},
          {"against the right wall", 11 - e.right, 10},
      };
      Pair pair(shape, pit);
      for (const Spot& s : spots) {
        pair.reset(s.x, s.y);
        bool inside = true;
        for (int i = 0; i < 3; ++i)
          for (int j = 0; j < 3; ++j)
            if (in(kTurnNeeds[shape], i, j))
              inside = inside && s.y + i <= 23 && s.x + j >= 0 && s.x + j <= 11;
        const std::string before = pair.g.grids();
        pair.g.m().rotateFigs();
        std::string what = name(shape, pit) + " " + s.where;
        got.push_back(what + ": " + outcome(pair.g, before, s.x, 0, 0, true));
        want.push_back(what + ": " + (inside ? "turned" : "refused"));
      }
    }
  EXPECT_EQ(got, want);
}

// A move tests, in each row, the cell beyond the piece's outermost block in
// that direction; the piece's own blocks never stop it.
TEST(Moving, TheCellBeyondEachRowsOutermostBlockInEitherPitAloneDecidesTheMove) {
  std::vector<std::string> got, want;
  for (int shape = 0; shape < 9; ++shape)
    for (int pit = 0; pit < 2; ++pit)
      for (int dx : {-1, 1}) {
        Pair pair(shape, pit);
        const char* dir = dx < 0 ? " left" : " right";
        for (int i = 0; i < 3; ++i)
          for (int j = -1; j <= 3; ++j) {
            if (in(kShapes[shape], i, j)) continue;
            pair.reset(4, 10);
            pair.g.block(pit, 10 + i, 4 + j);
            const std::string before = pair.g.grids();
            dx < 0 ? pair.g.m().moveLeft() : pair.g.m().moveRight();
            std::string what =
                name(shape, pit) + dir + ", a block at " + std::to_string(i) + "," + std::to_string(j);
            got.push_back(what + ": " + outcome(pair.g, before, 4, 0, 0, false));
            want.push_back(what + ": " + (in(kShapes[shape], i, j - dx) ? "refused" : "moved"));
            pair.clear(10 + i, 4 + j);
          }
      }
  EXPECT_EQ(got, want);
}

TEST(Moving, AWallInEitherPitAloneStopsBothPieces) {
  std::vector<std::string> got, want;
  for (int shape = 0; shape < 9; ++shape)
    for (int pit = 0; pit < 2; ++pit) {
      const Extent e = extent(kShapes[shape]);
      Pair pair(shape, pit);
      for (int dx : {-1, 1}) {
        const int wall = dx < 0 ? -e.left : 11 - e.right;
        for (int x : {wall, wall - dx}) {
          pair.reset(x, 10);
          const std::string before = pair.g.grids();
          dx < 0 ? pair.g.m().moveLeft() : pair.g.m().moveRight();
          std::string what =
              name(shape, pit) + (dx < 0 ? " left" : " right") + " from column " + std::to_string(x);
          got.push_back(what + ": " + outcome(pair.g, before, x, 0, 0, false));
          want.push_back(what + ": " + (x == wall ? "refused" : "moved"));
        }
      }
    }
  EXPECT_EQ(got, want);
}

TEST(Turning, WithNoPieceInPlayNothingTurns) {
  Game g;  // the menu: no game yet
  const std::string before = g.grids();
  g.m().rotateFigs();
  EXPECT_FALSE(g.m().ffn[0].isSet() || g.m().ffn[1].isSet());
  EXPECT_EQ(g.m().figs[0], movie::Shape{});
  EXPECT_EQ(g.grids(), before);
}

// After a move or turn that goes ahead: a falling pair keeps its gravity
// deadline; a landed pair spends an action and gets a fresh 400 ms window, or,
// with its last action, the window ends at the next frame.
TEST(Steering, WhatASuccessfulMoveOrTurnDoesToTheClockAndTheActions) {
  struct Op {
    const char* name;
    void (movie::Movie::*call)();
  };
  const Op ops[] = {{"left", &movie::Movie::moveLeft},
                    {"right", &movie::Movie::moveRight},
                    {"turn", &movie::Movie::rotateFigs}};
  std::vector<std::string> got, want;
  for (const Op& op : ops)
    for (int left : {0, 2, 1}) {  // 0: still falling; else the actions left to a landed pair
      const char* state = left == 0   ? "falling"
                          : left == 2 ? "landed, two actions left"
                                      : "landed, one action left";
      Game g;
      g.start(1, 0);  // a lying pair, which turns on the floor too
      g.frames(7);
      const bool falling = left == 0;
      if (!falling) {
        g.place(4, 22, 22);  // on the floor
        g.m().downOrWaitAction();
        g.m().numact = left;
      }
      const double deadline = g.m().nexttime, actions = g.m().numact;
      g.frames(2);
      (g.m().*op.call)();
      std::string what = std::string(op.name) + ", " + state;
      const double delay = g.m().nexttime == 0 ? -1 : g.m().nexttime - g.now();
      got.push_back(what + ": " + g.slot() +
                    (g.m().nexttime == deadline ? " same deadline" : " +" + rt::formatNumber(delay)) +
                    ", actions " + rt::formatNumber(actions - g.m().numact));
      const bool last = left == 1;
      want.push_back(what + ": " +
                     (falling ? "downFigs same deadline, actions 0"
                              : std::string("waitForAction +") + (last ? "-1" : "400") + ", actions 1"));
    }
  EXPECT_EQ(got, want);
}

// The pair steps down only while every block of both pieces has a free cell
// or its own block under it, each piece at its own height, and not from the
// bottom row.
TEST(Falling, TheCellBelowEachColumnsLowestBlockInEitherPitAloneStopsThePair) {
  std::vector<std::string> got, want;
  for (int shape = 0; shape < 9; ++shape)
    for (int pit = 0; pit < 2; ++pit) {
      Pair pair(shape, pit);
      const Extent e = extent(kShapes[shape]);
      // Cell -1: nothing below; else a block on box cell 3 x row + column, rows 1 to 3.
      for (int cell = -1; cell < 9; ++cell) {
        const int i = cell / 3 + 1, j = cell % 3;
        if (cell >= 0 && in(kShapes[shape], i, j)) continue;
        pair.reset(4, 10);
        if (cell >= 0) pair.g.block(pit, 10 + i, 4 + j);
        std::string what = name(shape, pit) + (cell < 0 ? ", nothing below"
                                                        : ", a block on box cell " + std::to_string(i) + "," +
                                                              std::to_string(j));
        got.push_back(what + ": " + (pair.g.m().isDown() ? "falls" : "stops"));
        want.push_back(what + ": " + (cell >= 0 && in(kShapes[shape], i - 1, j) ? "stops" : "falls"));
        if (cell >= 0) pair.clear(10 + i, 4 + j);
      }
      for (int y : {22 - e.lowest, 23 - e.lowest}) {
        pair.reset(4, y);
        std::string what = name(shape, pit) + " with its lowest block in row " + std::to_string(y + e.lowest);
        got.push_back(what + ": " + (pair.g.m().isDown() ? "falls" : "stops"));
        want.push_back(what + ": " + (y + e.lowest == 23 ? "stops" : "falls"));
      }
    }
  EXPECT_EQ(got, want);
}

TEST(Falling, AGravityStepMovesBothPiecesOneRowDownAndDrawsThem) {
  std::vector<std::string> got, want;
  for (int shape = 0; shape < 9; ++shape) {
    Pair pair(shape, 1);
    pair.reset(4, 10);
    const std::string before = pair.g.grids();
    pair.g.m().nexttime = 0;
    pair.g.m().downFigs();
    got.push_back(name(shape, 1) + ": rows " + rt::formatNumber(pair.g.m().figsy[0]) + "," +
                  rt::formatNumber(pair.g.m().figsy[1]) +
                  (painted(pair.g, before) ? ", drawn" : ", not drawn"));
    want.push_back(name(shape, 1) + ": rows 17,11, drawn");
  }
  EXPECT_EQ(got, want);
}

// A drop moves each piece by its own distance: the fewest free cells under
// the lowest block of any of its columns.
TEST(Dropping, EachPieceFallsToTheNearestObstacleUnderAnyOfItsColumns) {
  std::vector<std::string> got, want;
  for (int shape = 0; shape < 9; ++shape)
    for (int pit = 0; pit < 2; ++pit)
      for (int j = 0; j < 3; ++j) {
        int lowest = -1;
        for (int i = 0; i < 3; ++i)
          if (in(kShapes[shape], i, j)) lowest = i;
        if (lowest < 0) continue;
        Pair pair(shape, pit);
        pair.reset(4, 5);
        pair.g.block(pit, 15, 4 + j);  // under this column only
        pair.g.m().dropFigs();
        const std::string what = name(shape, pit) + ", a block under box column " + std::to_string(j);
        got.push_back(what + ": rows " + rt::formatNumber(pair.g.m().figsy[pit]) + " and " +
                      rt::formatNumber(pair.g.m().figsy[1 - pit]));
        // This piece comes to rest on the block, the single block in the other pit on the floor.
        want.push_back(what + ": rows " + std::to_string(14 - lowest) + " and 22");
      }
  EXPECT_EQ(got, want);
}

}  // namespace
