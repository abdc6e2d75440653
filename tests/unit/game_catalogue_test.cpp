// The piece catalogue: shapes, rotation cycles and clearance masks.

#include <gtest/gtest.h>

#include "movie/Movie.h"

namespace {

using movie::mf;
using movie::mff;
using movie::ppf;
using movie::Shape;

int blocks(const Shape& s) {
  int n = 0;
  for (auto& row : s)
    for (int v : row) n += v;
  return n;
}

TEST(Catalogue, EachShapeHasOneSuccessorInEveryCycleThatHoldsIt) {
  const int successor[9] = {0, 2, 1, 4, 3, 6, 7, 8, 5};
  for (int kind = 0; kind < 9; ++kind)
    for (int step = 0; step < 4; ++step) {
      int shape = mff[kind][step], next = mff[kind][(step + 1) % 4];
      EXPECT_EQ(next, successor[shape]) << "kind " << kind << " step " << step;
    }
}

TEST(Catalogue, KindsKeepTheirBlockCountThroughTheCycle) {
  const int expected[9] = {1, 2, 2, 3, 3, 3, 3, 3, 3};
  for (int kind = 0; kind < 9; ++kind)
    for (int step = 0; step < 4; ++step) EXPECT_EQ(blocks(mf[mff[kind][step]]), expected[kind]) << kind;
}

TEST(Catalogue, MasksNeverHoldTheirOwnShapesCellsButEveryNewCell) {
  for (int n = 0; n < 9; ++n) {
    const Shape& now = mf[n];
    int succ = -1;
    for (int kind = 0; kind < 9; ++kind)
      if (mff[kind][0] == n) succ = mff[kind][1];
    ASSERT_GE(succ, 0);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        if (now[i][j]) {
          EXPECT_EQ(ppf[n][i][j], 0) << "mask " << n << " covers its own cell " << i << "," << j;
        }
        if (mf[succ][i][j] && !now[i][j]) {
          EXPECT_EQ(ppf[n][i][j], 1) << "mask " << n << " misses " << i << "," << j;
        }
      }
  }
}

TEST(Catalogue, TurningBringsEachPieceBackToItsShape) {
  for (int kind = 0; kind < 9; ++kind) {
    int period = kind == 0 ? 1 : kind <= 4 ? 2 : 4;
    EXPECT_EQ(mff[kind][period % 4], mff[kind][0]) << kind;
    for (int p = 1; p < period; ++p) EXPECT_NE(mff[kind][p], mff[kind][0]) << kind;
  }
}

TEST(Catalogue, ShapeNumberFindsEveryShapeAndNothingElse) {
  for (int n = 0; n < 9; ++n) EXPECT_EQ(movie::shapeNumber(mf[n]), n);
  EXPECT_EQ(movie::shapeNumber(Shape{}), -1);
}

}  // namespace
