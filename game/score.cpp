// The five number displays and the points of a pair.

#include <cmath>

#include "movie/Movie.h"

namespace movie {

void Movie::showNum(double num, int ind) {
  double x = 750, y = ind * 35 + 30;
  int first = static_cast<int>(depth2) + ind * 5;
  for (int i = 0; i < 5; ++i) {
    double digit = std::fmod(num, 10);
    double rest = num;
    num = std::floor(num / 10);
    int depth = first + i;
    std::string name = rt::numbered("dig", depth);
    root().child(name).remove();
    // Leading zeros stay blank; the units always show.
    if (i == 0 || rest != 0) {
      // A number that is none names no digit clip, so nothing shows.
      std::string linkage = std::isfinite(digit) ? rt::numbered("d", static_cast<int>(digit)) : "dNaN";
      root().attachMovie(linkage, name, depth).moveTo(x, y);
      x -= 15;
    }
  }
}

void Movie::updateScore() {
  if (now() < nexttime) return;
  score += currscore;
  showNum(score, 1);
  nexttime = now() + 100;
  setSlot(Step::NewFigs);
}

// The units, tens and hundreds of the current points fly up towards the score.
void Movie::scoreUpAnimation() {
  for (int i = 20; i <= 22; ++i) root().child(rt::numbered("dig", static_cast<int>(depth2) + i)).play();
}

}  // namespace movie
