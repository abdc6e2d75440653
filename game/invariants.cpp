// Consistency of the grids with the stage, checked by the tests and the soak
// run after every frame.

#include <cmath>

#include "movie/Movie.h"

namespace movie {

namespace {

std::string cellName(int p, int row, int col) {
  return "pit " + std::to_string(p) + " row " + std::to_string(row) + " column " + std::to_string(col);
}

}  // namespace

std::vector<std::string> Movie::checkInvariants() const {
  std::vector<std::string> bad;
  if (!depth0.isSet()) return bad;  // before start-up nothing is laid out yet
  // The promotion screen takes every attached clip away and puts its own at
  // low depths; the grids keep their old references for good.
  if (root().currentframe() == 6) return bad;

  const std::optional<Step> step = slot();
  const bool clearing = step == Step::RemoveLayers || step == Step::Explode;
  for (int p = 0; p < kPitCount; ++p)
    for (int row = 0; row < kRows; ++row)
      for (int col = 0; col < kCols; ++col) {
        const ClipRef& cell = pits[p][row][col];
        if (!occupied(cell)) continue;
        int depth = static_cast<int>(dp[p]) + row * kCols + col;
        rt::Clip* c = cell.get();
        if (!c) {
          // A burst block goes before the rows close up; nowhere else may a cell lose its clip.
          if (!(clearing && layers[p][row] == 1))
            bad.push_back(cellName(p, row, col) + " holds a clip that is gone");
          continue;
        }
        if (c->depth != depth || c->parent.get() != root().get())
          bad.push_back(cellName(p, row, col) + " holds a clip that is not at its depth");
        if (c->x != col * kv + pitx[p] || c->y != row * kv + pity[p])
          bad.push_back(cellName(p, row, col) + " holds a block placed elsewhere");
      }

  // Every block of the pit bands stands in its cell.
  for (auto& [depth, ref] : root().get()->children) {
    rt::Clip* c = ref.get();
    if (!c || c->placed || depth < depth0 || depth >= depth1) continue;
    if (c->name.rfind("kk", 0) == 0) continue;  // the title's blocks, gone before the first game
    int idx = depth - static_cast<int>(depth0);
    int p = idx / (kRows * kCols), row = (idx % (kRows * kCols)) / kCols, col = idx % kCols;
    if (pits[p][row][col].get() != c) bad.push_back("block " + c->name + " on the stage is not in its cell");
  }

  if (gamestate == gamest) {
    if (figsx[0] != figsx[1]) bad.push_back("the two pieces stand in different columns");
    for (int k = 0; k < kPitCount; ++k)
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
          if (figs[k][i][j] != 1) continue;
          int r = static_cast<int>(figsy[k]) + i, c = static_cast<int>(figsx[k]) + j;
          if (r < 0 || r >= kRows || c < 0 || c >= kCols)
            bad.push_back("a falling block lies outside pit " + std::to_string(k));
        }
    if (speed < 0 || speed > 9) bad.push_back("speed out of range");
    if (currscore < 0 || currscore > (speed + 1) * 20) bad.push_back("current points out of range");
    if (std::fmod(pieces, 2) != 0 || pieces < 0) bad.push_back("pieces not an even count");
    if (lines < 0 || score < 0) bad.push_back("negative lines or score");
    if (timestep != 2000 - 200 * speed) bad.push_back("gravity interval does not match the speed");
  }
  return bad;
}

}  // namespace movie
