// Moving and turning both pieces at once: all or nothing over the two pits.

#include "movie/Movie.h"

namespace movie {

namespace {

// Whether every block of the piece may step one column by dx (-1 or +1).
bool canShift(const Movie& m, int k, int dx) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      if (m.figs[k][i][j] != 1) continue;
      int r = static_cast<int>(m.figsy[k]) + i, c = static_cast<int>(m.figsx[k]) + j;
      if (c + dx < 0 || c + dx > m.xx - 1) return false;
      // Only the outermost block of a row tests the neighbouring cell.
      bool ownNext = j + dx >= 0 && j + dx <= 2 && m.figs[k][i][j + dx] == 1;
      if (occupied(m.pits[k][r][c + dx]) && !ownNext) return false;
    }
  return true;
}

}  // namespace

void Movie::moveLeft() {
  if (!canShift(*this, 0, -1) || !canShift(*this, 1, -1)) return;
  wipeFigs();
  figsx[0] -= 1;
  figsx[1] -= 1;
  paintFigs();
  downOrWaitAction(1);
}

void Movie::moveRight() {
  if (!canShift(*this, 0, 1) || !canShift(*this, 1, 1)) return;
  wipeFigs();
  figsx[0] += 1;
  figsx[1] += 1;
  paintFigs();
  downOrWaitAction(1);
}

void Movie::rotateFigs() {
  for (int k = 0; k < kPitCount; ++k) {
    int n = shapeNumber(figs[k]);
    if (n < 0) return;  // no piece in play
    const Shape& mask = ppf[n];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        if (mask[i][j] != 1) continue;
        int r = static_cast<int>(figsy[k]) + i, c = static_cast<int>(figsx[k]) + j;
        if (r >= yy || c < 0 || c >= xx || occupied(pits[k][r][c])) return;
      }
  }
  wipeFigs();
  for (int k = 0; k < kPitCount; ++k) {
    ffn[k] = static_cast<int>(ffn[k] + 1) % 4;
    figs[k] = mf[mff[static_cast<int>(mffn[k])][static_cast<int>(ffn[k])]];
  }
  paintFigs();
  downOrWaitAction(1);
}

}  // namespace movie
