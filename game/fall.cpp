// Gravity, the hard drop and the landing window.

#include <algorithm>

#include "movie/Movie.h"

namespace movie {

int Movie::isDown() {
  for (int k = 0; k < kPitCount; ++k)
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        if (figs[k][i][j] != 1) continue;
        int r = static_cast<int>(figsy[k]) + i, c = static_cast<int>(figsx[k]) + j;
        if (r > yy - 2) return 0;
        // The piece's own block below does not stop it.
        bool ownBelow = i < 2 && figs[k][i + 1][j] == 1;
        if (occupied(pits[k][r + 1][c]) && !ownBelow) return 0;
      }
  return 1;
}

void Movie::downFigs() {
  if (now() < nexttime) return;
  if (currscore != 0) {
    currscore -= speed + 1;
    showNum(currscore, 4);
  }
  wipeFigs();
  figsy[0] += 1;
  figsy[1] += 1;
  paintFigs();
  downOrWaitAction();
}

void Movie::downOrWaitAction(double arg) {
  if (isDown()) {
    setSlot(Step::DownFigs);
    // A move keeps the fall's rhythm: only gravity and the spawn restart it.
    if (!truthy(arg)) nexttime = now() + timestep;
    return;
  }
  numact -= 1;
  nexttime = numact > 0 ? now() + 400 : 0;
  setSlot(Step::WaitForAction);
}

void Movie::waitForAction() {
  if (now() < nexttime) return;
  controlenabled = 0;
  dropFigs();
  if (numlayers[0] > 0 || numlayers[1] > 0) {
    nexttime = now() + 100;
    setSlot(Step::Lightning1);
    return;
  }
  scoreUpAnimation();
  playSound(scoreupsnd);
  nexttime = now() + 400;
  setSlot(Step::UpdateScore);
}

void Movie::dropFigs() {
  std::array<int, 2> h{};
  for (int k = 0; k < kPitCount; ++k) {
    h[k] = static_cast<int>(yy);
    for (int j = 0; j < 3; ++j) {
      // From the column's lowest block, so the piece's own blocks never stop it.
      int lowest = -1;
      for (int i = 2; i >= 0 && lowest < 0; --i)
        if (figs[k][i][j] == 1) lowest = i;
      if (lowest < 0) continue;
      int r = static_cast<int>(figsy[k]) + lowest, c = static_cast<int>(figsx[k]) + j;
      int free = 0;
      while (r + free + 1 < yy && !occupied(pits[k][r + free + 1][c])) ++free;
      h[k] = std::min(h[k], free);
    }
  }
  if (h[0] + h[1] == 0) {
    controlenabled = 0;
    if (isLayer()) {
      nexttime = now() + 100;
      setSlot(Step::Lightning1);
    } else {
      nexttime = now() + 330;
      setSlot(Step::UpdateScore);
    }
    return;
  }
  wipeFigs();
  figsy[0] += h[0];
  figsy[1] += h[1];
  paintFigs();
  playSound(fallsnd);
  isLayer();
  nexttime = now() + 400;
  setSlot(Step::WaitForAction);
}

}  // namespace movie
