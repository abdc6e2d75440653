// The pit grids, the piece catalogue and the three drawing routines every
// move goes through.

#include "movie/Movie.h"

namespace movie {

const std::array<Shape, 9> mf = {{
    {{{0, 0, 0}, {0, 1, 0}, {0, 0, 0}}},  // f0 single block
    {{{0, 0, 0}, {1, 1, 0}, {0, 0, 0}}},  // f1 lying pair
    {{{0, 1, 0}, {0, 1, 0}, {0, 0, 0}}},  // f2 standing pair
    {{{0, 0, 0}, {1, 1, 1}, {0, 0, 0}}},  // f3 lying bar
    {{{0, 1, 0}, {0, 1, 0}, {0, 1, 0}}},  // f4 standing bar
    {{{1, 0, 0}, {1, 1, 0}, {0, 0, 0}}},  // f5 corners
    {{{0, 1, 0}, {1, 1, 0}, {0, 0, 0}}},  // f6
    {{{1, 1, 0}, {0, 1, 0}, {0, 0, 0}}},  // f7
    {{{1, 1, 0}, {1, 0, 0}, {0, 0, 0}}},  // f8
}};

// The cells a shape needs free to turn into its successor. None of them is a
// cell of the shape itself, so a piece never blocks its own turn.
const std::array<Shape, 9> ppf = {{
    {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
    {{{0, 1, 0}, {0, 0, 0}, {0, 0, 0}}},
    {{{1, 0, 0}, {1, 0, 0}, {0, 0, 0}}},
    {{{1, 1, 1}, {0, 0, 0}, {1, 1, 1}}},
    {{{1, 0, 1}, {1, 0, 1}, {1, 0, 1}}},
    {{{0, 1, 0}, {0, 0, 0}, {0, 0, 0}}},
    {{{1, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
    {{{0, 0, 0}, {1, 0, 0}, {0, 0, 0}}},
    {{{0, 0, 0}, {0, 1, 0}, {0, 0, 0}}},
}};

const std::array<std::array<int, 4>, 9> mff = {{
    {0, 0, 0, 0},
    {1, 2, 1, 2},
    {2, 1, 2, 1},
    {3, 4, 3, 4},
    {4, 3, 4, 3},
    {5, 6, 7, 8},
    {6, 7, 8, 5},
    {7, 8, 5, 6},
    {8, 5, 6, 7},
}};

int shapeNumber(const Shape& s) {
  for (int n = 0; n < 9; ++n)
    if (mf[n] == s) return n;
  return -1;
}

void Movie::paintSq(int p, int c, int x, int y) {
  int depth = static_cast<int>(dp[p] + y * xx + x);
  std::string linkage = rt::numbered("k", c);
  ClipRef block = root().attachMovie(linkage, linkage + std::to_string(depth), depth);
  block.moveTo(x * kv + pitx[p], y * kv + pity[p]);
  pits[p][y][x] = block;
}

void Movie::paintFigs() {
  for (int k = 0; k < kPitCount; ++k)
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        if (figs[k][i][j] == 1)
          paintSq(k, static_cast<int>(colors[k]), static_cast<int>(figsx[k]) + j,
                  static_cast<int>(figsy[k]) + i);
}

void Movie::wipeFigs() {
  for (int k = 0; k < kPitCount; ++k)
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        if (figs[k][i][j] == 1) {
          ClipRef& cell = pits[k][static_cast<int>(figsy[k]) + i][static_cast<int>(figsx[k]) + j];
          cell.remove();
          cell = ClipRef();
        }
}

}  // namespace movie
