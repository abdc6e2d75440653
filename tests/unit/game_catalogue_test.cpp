// The piece catalogue: shapes, rotation cycles and clearance masks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "movie/Movie.h"

namespace {

using movie::mf;
using movie::mff;
using movie::ppf;
using movie::Shape;

// Summing the cells gives the block count only while each cell holds 0 or 1.
int blocks(const Shape& s) {
  int n = 0;
  for (auto& row : s)
    for (int v : row) n += v;
  return n;
}

TEST(Catalogue, EachShapeHasOneSuccessorInEveryCycleThatHoldsIt) {
  // Indexed by shape number, not by kind: 0 follows itself, 1 and 2 alternate, as do 3 and 4, and
  // 5, 6, 7, 8 run in a ring.
  const int successor[9] = {0, 2, 1, 4, 3, 6, 7, 8, 5};
  std::vector<int> got, want;
  for (int kind = 0; kind < 9; ++kind)
    for (int step = 0; step < 4; ++step) {
      // The modulo makes step 3 wrap to step 0, so the closing turn of the cycle is tested too.
      got.push_back(mff[kind][(step + 1) % 4]);
      want.push_back(successor[mff[kind][step]]);
    }
  // A mismatch at index 14, for example, is kind 3, step 2.
  EXPECT_EQ(got, want) << "entry 4 x kind + step";
}

TEST(Catalogue, KindsKeepTheirBlockCountThroughTheCycle) {
  const int expected[9] = {1, 2, 2, 3, 3, 3, 3, 3, 3};
  std::vector<int> got, want;
  for (int kind = 0; kind < 9; ++kind)
    for (int step = 0; step < 4; ++step) {
      got.push_back(blocks(mf[mff[kind][step]]));
      want.push_back(expected[kind]);
    }
  EXPECT_EQ(got, want) << "entry 4 x kind + step";
}

TEST(Catalogue, MasksNeverHoldTheirOwnShapesCellsButEveryNewCell) {
  std::vector<std::string> wrong;
  for (int n = 0; n < 9; ++n) {
    const Shape& now = mf[n];
    // The successor is looked up through spawn shapes, so each shape must be step 0 of some kind;
    // the assertion below also keeps -1 from indexing the catalogue.
    int succ = -1;
    for (int kind = 0; kind < 9; ++kind)
      if (mff[kind][0] == n) succ = mff[kind][1];
    ASSERT_GE(succ, 0);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        std::string cell =
            "mask " + std::to_string(n) + " cell " + std::to_string(i) + "," + std::to_string(j);
        if (now[i][j] && ppf[n][i][j] != 0) wrong.push_back(cell + " is its own shape's");
        // Mask cells that are in neither shape pass both checks, which leaves room for corners
        // swept by the turn.
        if (mf[succ][i][j] && !now[i][j] && ppf[n][i][j] != 1)
          wrong.push_back(cell + " is new but not in it");
      }
  }
  EXPECT_EQ(wrong, std::vector<std::string>{});
}

TEST(Catalogue, TurningBringsEachPieceBackToItsShape) {
  // The number of turns after which each kind first shows its spawn shape again.
  std::vector<int> got;
  for (int kind = 0; kind < 9; ++kind) {
    // A kind that matches at no earlier step ends at 4, where the bound is tested before the table
    // is read.
    int p = 1;
    while (p < 4 && mff[kind][p] != mff[kind][0]) ++p;
    got.push_back(p);
  }
  EXPECT_EQ(got, (std::vector<int>{1, 2, 2, 2, 2, 4, 4, 4, 4}));
}

TEST(Catalogue, ShapeNumberFindsEveryShapeAndNothingElse) {
  for (int n = 0; n < 9; ++n) EXPECT_EQ(movie::shapeNumber(mf[n]), n);
  EXPECT_EQ(movie::shapeNumber(Shape{}), -1);
}

}  // namespace
