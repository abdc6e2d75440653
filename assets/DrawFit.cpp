#include <vector>

#include "assets/Draw.h"

namespace assets {

namespace {
bool noting = false;
std::vector<TextFit> notes;
}  // namespace

double largestFittingSize(const std::function<double(double)>& extent, double size, double smallest,
                          double room) {
  if (extent(size) <= room) return size;
  if (extent(smallest) > room) return smallest;
  // Sizes a text takes grow with its size, not always smoothly (wrapping
  // jumps): the search keeps the largest size found to fit.
  double lo = smallest, hi = size;
  for (int i = 0; i < 14; ++i) {
    double mid = (lo + hi) / 2;
    if (extent(mid) <= room)
      lo = mid;
    else
      hi = mid;
  }
  return lo;
}

void noteTextFits(bool on) {
  noting = on;
  notes.clear();
}

void noteTextFit(const TextFit& fit) {
  if (noting) notes.push_back(fit);
}

const std::vector<TextFit>& textFits() { return notes; }

}  // namespace assets
