// The turn cycle's spine: starting a game and spawning each pair; the
// steps that follow a spawn are in fall.cpp, clear.cpp and score.cpp.

#include <cmath>

#include "movie/Movie.h"

namespace movie {

// An argument of 1 starts again from speed0, undoing the raises newFigs made during play; any
// other value keeps the current speed and stores it there.
void Movie::startGame(double arg) {
  root().child("gover").remove();
  root().child("menu").remove();
  root().child("btHelp").remove();
  if (arg == 1)
    speed = speed0;
  else
    speed0 = speed;
  lines = 0;
  pieces = 0;
  score = 0;
  timestep = 2000 - 200 * speed;
  showNum(speed, 0);
  showNum(score, 1);
  showNum(pieces, 2);
  showNum(lines, 3);
  for (auto& grid : pits)
    for (auto& row : grid)
      for (ClipRef& cell : row) {
        cell.remove();
        cell = ClipRef();
      }
  root().attachMovie("keydownact", "keydownact", static_cast<int>(depth5 + 1));
  gamestate = gamest;
  root().child("btPause").setUseHandCursor(true);
  root().child("btNew").setUseHandCursor(true);
  // newFigs returns early while nexttime lies ahead, so a wait left from before must not hold back
  // the first pair.
  nexttime = now();
  newFigs();
}

void Movie::newFigs() {
  if (now() < nexttime || truthy(ispaused)) return;
  // One pit lying bar and the other standing bar is drawn again, once.
  for (int draw = 1;; ++draw) {
    for (int k = 0; k < kPitCount; ++k) {
      mffn[k] = std::floor(player.random() * 9);
      ffn[k] = 0;
      colors[k] = mffn[k];
      figs[k] = mf[mff[static_cast<int>(mffn[k])][0]];
      figsx[k] = 5;
      figsy[k] = 0;
    }
    // Only shapes 3 and 4, in either order, add up to 7 and multiply to 12.
    bool crossedBars = mffn[0] + mffn[1] == 7 && mffn[0] * mffn[1] == 12;
    if (!crossedBars || draw > 1) break;
  }
  // Tested before paintFigs, which writes the new blocks into these same cells and would make
  // every spawn look blocked.
  bool over = false;
  for (int k = 0; k < kPitCount; ++k)
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        if (figs[k][i][j] == 1 &&
            occupied(pits[k][static_cast<int>(figsy[k]) + i][static_cast<int>(figsx[k]) + j]))
          over = true;
  paintFigs();
  pieces += 2;
  showNum(pieces, 2);
  if (over) {
    playSound(goversnd);
    if (score > maxscore) maxscore = score;
    clearSlot();
    root().child("keydownact").remove();
    for (const char* bt : {"btPause", "btNew"}) {
      root().child(bt).gotoAndStop(1);
      root().child(bt).setUseHandCursor(false);
    }
    menuorOverName = "gover";
    menuorOver();
    return;
  }
  controlenabled = 1;
  // Each landing in downOrWaitAction takes one off: the first two open a 400 ms window, the third
  // none.
  numact = 3;
  if (pieces > 0 && std::fmod(pieces, 40) == 0 && speed < 9) {
    speed += 1;
    timestep -= 200;
    showNum(speed, 0);
    playSound(bleep3snd);
  }
  // Set after any speed raise, because downFigs takes off speed + 1 a row and stops only at
  // exactly 0. At speed 2, 60 points reach 0 in 20 rows; 40 would step from 1 to -2.
  currscore = (speed + 1) * 20;
  showNum(currscore, 4);
  downOrWaitAction();
}

}  // namespace movie
