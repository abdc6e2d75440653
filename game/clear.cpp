// Full rows: the test, the bolts, the bursts and the compaction.

#include "movie/Movie.h"

namespace movie {

// Marks the full rows in layers and counts them in numlayers, which the later steps of the clear
// read. It must run while figsy still gives the landed piece's position.
int Movie::isLayer() {
  bool any = false;
  for (int k = 0; k < kPitCount; ++k) {
    for (Num& flag : layers[k]) flag = 0;
    numlayers[k] = 0;
    // Only the rows of the piece's box can have become full.
    int fy = static_cast<int>(figsy[k]);
    for (int i = fy + 2; i >= fy; --i) {
      // The 3x3 box can reach outside the grid where its own rows are empty.
      if (i > kRows - 1 || i < 0) continue;
      bool full = true;
      for (const ClipRef& cell : pits[k][i]) full = full && occupied(cell);
      if (full) {
        layers[k][i] = 1;
        numlayers[k] += 1;
        any = true;
      }
    }
  }
  return any ? 1 : 0;
}

void Movie::lightning1() {
  if (now() < nexttime) return;
  // Each bolt takes a depth of its own, since a clip attached at a depth in use replaces the one
  // there.
  int d = static_cast<int>(depth3);
  for (int k = 0; k < kPitCount; ++k)
    for (int i = 0; i < kRows; ++i)
      if (layers[k][i] == 1) {
        ClipRef bolt = root().attachMovie("lightning", rt::numbered("l", d), d);
        bolt.moveTo(pitx[k], i * 23 + pity[k] + 11);
        ++d;
      }
  playSound(cannonsnd);
  nexttime = now() + 300;
  setSlot(Step::Explode);
}

// Sets each block of a full row off; the block then runs its own frames (the
// k0 to k8 symbols in movie/library.cpp): it waits t frames, bursts with the
// explosion sound and removes itself.
void Movie::explode() {
  if (now() < nexttime) return;
  for (int k = 0; k < kPitCount; ++k)
    for (int i = 0; i < kRows; ++i)
      if (layers[k][i] == 1)
        for (const ClipRef& block : pits[k][i]) {
          block.setVar("t", player.random() * 10);
          block.gotoAndPlay(3);
        }
  // Arms the score animation, which removeLayers plays once, when less than 500 ms of this 1000 ms
  // wait are left.
  scoreupdated = 0;
  nexttime = now() + 1000;
  setSlot(Step::RemoveLayers);
}

void Movie::removeLayers() {
  if (scoreupdated == 0 && now() > nexttime - 500) {
    scoreUpAnimation();
    playSound(scoreupsnd);
    scoreupdated = 1;
  }
  if (now() < nexttime) return;
  for (int k = 0; k < kPitCount; ++k) {
    if (!(numlayers[k] > 0)) continue;
    lines += numlayers[k];
    // The lowest full row is the first destination, the first row above it
    // that stays is the first source.
    int iz = -1, inz = -1;
    // With rows 9 and 7 full, iz is 9 and inz is 8. Row 8 moves to 9, full row 7 is skipped, then
    // 6 moves to 8 and so on until 0 moves to 2.
    for (int r = kRows - 1; r >= 0; --r) {
      if (iz < 0) {
        if (layers[k][r] == 1) iz = r;
      } else if (layers[k][r] != 1) {
        inz = r;
        break;
      }
    }
    // Runs at least once: if no row above stays, inz is -1 and moveLayer just empties the
    // destination.
    do {
      moveLayer(k, inz, iz);
      --iz;
      --inz;
      while (inz >= 0 && layers[k][inz] == 1) --inz;
    } while (inz >= 0);
    // Moving copies a row and leaves its source in place, so the top rows, as many as were
    // cleared, still hold old blocks.
    for (int r = 0; r < numlayers[k]; ++r)
      for (ClipRef& cell : pits[k][r]) {
        cell.remove();
        cell = ClipRef();
      }
  }
  showNum(lines, 3);
  playSound(movelayersnd);
  nexttime = 0;
  setSlot(Step::UpdateScore);
}

// Replaces row iz of pit k with fresh clips copied from row inz; a source outside the grid leaves
// the row empty.
void Movie::moveLayer(int k, int inz, int iz) {
  if (iz < 0 || iz >= kRows) return;
  for (int j = 0; j < kCols; ++j) {
    ClipRef& dest = pits[k][iz][j];
    dest.remove();
    dest = ClipRef();
    if (inz < 0 || inz >= kRows) continue;
    const ClipRef& src = pits[k][inz][j];
    if (!occupied(src)) continue;
    // A block's instance name starts with its linkage name ("k" + colour).
    std::string linkage = src.name().substr(0, 2);
    // The depth is fixed by the cell, as checkInvariants expects: row 2, column 3 gives dp[k] +
    // 27. A block therefore needs a new clip here, not just a new position.
    int depth = static_cast<int>(dp[k] + iz * 12 + j);
    ClipRef block = root().attachMovie(linkage, linkage + std::to_string(depth), depth);
    block.moveTo(j * 23 + pitx[k], iz * 23 + pity[k]);
    dest = block;
  }
}

}  // namespace movie
