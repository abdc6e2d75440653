// The heaviest frame of the game, tick and render, for the instruction-count
// check: 144 half blocks bursting and six bolts over two thirds full pits,
// every one of them on a new picture. Only heaviest_frames() is counted
// (callgrind --toggle-collect), after the pictures have been drawn once.

#include <cstdio>

#include "bench/Scenes.h"

namespace {

constexpr int kWarmFrames = 14;  // twice round the looks: every picture cached
constexpr int kFrames = 20;

}  // namespace

extern "C" __attribute__((noinline)) int heaviest_frames(bench::Session& s, bench::Frozen& frozen,
                                                         render::Renderer& r, int n) {
  int drawn = 0;
  for (int i = 0; i < n; ++i) {
    s.frame();
    frozen.step();
    drawn += r.render(s.player());
  }
  return drawn;
}

int main() {
  bench::Session s;
  bench::toGame(s);
  bench::stackPits(s);
  bench::clearSixRows(s);
  bench::Frozen frozen(s.player());
  render::Renderer r;
  r.render(s.player());
  heaviest_frames(s, frozen, r, kWarmFrames);
  int drawn = heaviest_frames(s, frozen, r, kFrames);
  std::printf("%d frames drawn, %zu clips changing\n", drawn, frozen.size());
  return drawn == kFrames && frozen.size() > 70 ? 0 : 1;
}
