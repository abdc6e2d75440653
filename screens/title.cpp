// The title: the product name in half-size blocks falls into place piece by
// piece, is struck by two bolts and bursts, then the menu comes.

#include <cmath>

#include "movie/Movie.h"

namespace movie {

namespace {

constexpr double kTitleCell = 11.5;  // half a pit cell
constexpr double kTitleX = 35, kTitleY = 100;

int blockCount(const Shape& s) {
  int n = 0;
  for (auto& row : s)
    for (int v : row) n += v;
  return n;
}

std::string blockName(double depth) { return "kk" + rt::formatNumber(depth); }

}  // namespace

// BIPIT in capitals seven cells high: each piece is (kind, box column, box
// row); a box corner may lie at -1 where the shape leaves its first row or
// column empty.
void Movie::titleTable() {
  nk = {8, 0, 2, 4, 1, 2, 5, 0, 0, 4, 2, 3, 2, 2, 8, 0, 2, 0, 2, 4, 0, 7, 1, 4, 2};
  kx = {21, 22, 23, 20, 22, 23, 21, 22, 25, 25, 25, 28, 27, 30, 28, 29, 27, 32, 32, 32, 34, 36, 38, 36, 36};
  ky = {0, -1, 1, 2, 2, 4, 5, 5, -1, 2, 5, -1, 1, 1, 3, 2, 5, -1, 2, 4, -1, 0, -1, 2, 5};
}

void Movie::spl() {
  const int n = static_cast<int>(nk.size());
  double d = depth0;
  for (int k = 0; k < n; ++k) {
    const Shape& shape = mf[nk[k]];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        if (!shape[i][j]) continue;
        ClipRef block = root().attachMovie(rt::numbered("k", nk[k]), blockName(d), static_cast<int>(d));
        d += 1;
        // 185 px up: every block starts above the stage, and two steps of
        // stepind bring it 268 px down into its cell.
        block.moveTo(kTitleX + (kx[k] + j) * kTitleCell, kTitleY + (ky[k] + i) * kTitleCell - 185);
        block.setXscale(50);
        block.setYscale(50);
        block.setVar("t", 80 + player.random() * 65);
      }
    d = depth0 + 3 * (k + 1);
  }
  keyisdown = 0;
  setSlot(Step::DropHeader);
}

void Movie::dropHeader() {
  const int n = static_cast<int>(nk.size());
  if (lastind >= 0 && lastind < n) {
    int blocks = blockCount(mf[nk[static_cast<size_t>(lastind)]]);
    for (int b = 0; b < blocks; ++b) {
      ClipRef block = root().child(blockName(depth0 + 3 * lastind + b));
      if (!block) continue;
      block.setY(block.y() + stepind);
      playSound(bleenksnd);
    }
  }

  // Each piece moves on two frames; the skip and the next piece wait for the second.
  dropind -= 1;
  if (dropind >= 0) return;
  dropind = 1;

  if (truthy(keyisdown)) {
    for (int d = 0; d < 3 * n; ++d) root().child(blockName(depth0 + d)).remove();
    menuorOverName = "menu";
    menuorOver();
    return;
  }

  lastind -= 1;
  if (lastind >= 0) return;

  ctremove = 0;
  for (int k = 0; k < n; ++k) {
    int blocks = blockCount(mf[nk[k]]);
    for (int b = 0; b < blocks; ++b) {
      root().child(blockName(depth0 + 3 * k + b)).gotoAndPlay(3);
      ctremove += 1;
    }
  }
  setSlot(Step::Wait);
  nexttime = now() + 2400;
}

void Movie::wait() {
  if (now() < nexttime) return;
  if (!truthy(waitIslight)) {
    // Two bolts from the stage's edges along the word's middle row.
    ClipRef left = root().attachMovie("lightning", "l1", static_cast<int>(depth3));
    left.moveTo(10, 225);
    ClipRef right = root().attachMovie("lightning", "l2", static_cast<int>(depth3 + 1));
    right.moveTo(750, 225);
    right.setXscale(-100);
    playSound(cannonsnd);
    waitIslight = 1;
  }
  // The menu waits for the last burst, however long the bolts are gone.
  if (ctremove == 0) {
    menuorOverName = "menu";
    menuorOver();
  }
}

}  // namespace movie
