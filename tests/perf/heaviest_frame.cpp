// Frames for the instruction-count check, each phase counted and dumped on
// its own by callgrind's client requests (run with --collect-atstart=no):
//
// - "steady": the heaviest frame of the game, tick and render, 144 half
//   blocks bursting and six bolts over two thirds full pits, every one of
//   them on a new picture, after warm frames have drawn every picture once.
// - "first <screen>": the drawing of the first frame of each screen, after
//   the screen before it was drawn, with nothing drawn ahead: what a frame
//   costs when a picture is drawn for the first time inside it.
//
// Outside valgrind the requests do nothing and the program only checks that
// the scenes are what they claim to be.

#include <valgrind/callgrind.h>

#include <cstdio>
#include <string>

#include "assets/Fonts.h"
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

namespace {

template <typename F>
auto counted(const char* phase, F&& work) {
  CALLGRIND_ZERO_STATS;
  CALLGRIND_TOGGLE_COLLECT;
  auto result = work();
  CALLGRIND_TOGGLE_COLLECT;
  CALLGRIND_DUMP_STATS_AT(phase);
  return result;
}

bool steady() {
  bench::Session s;
  bench::toGame(s);
  bench::stackPits(s);
  bench::clearSixRows(s);
  bench::Frozen frozen(s.player());
  render::Renderer r;
  r.render(s.player());
  heaviest_frames(s, frozen, r, kWarmFrames);
  int drawn = counted("steady", [&] { return heaviest_frames(s, frozen, r, kFrames); });
  std::printf("steady: %d frames drawn, %zu clips changing\n", drawn, frozen.size());
  return drawn == kFrames && frozen.size() > 70;
}

bool firstFrame(const bench::ScreenChange& f) {
  bench::Session s;
  render::Renderer r;
  f.before(s);
  r.render(s.player());
  bool absent = !s.player().find(f.shows);
  f.change(s);
  bool present = static_cast<bool>(s.player().find(f.shows));
  std::string phase = std::string("first ") + f.screen;
  bool drawn = counted(phase.c_str(), [&] { return r.render(s.player()); });
  std::printf("%s: %s\n", phase.c_str(), drawn && absent && present ? "drawn" : "NOT THE SCREEN");
  return drawn && absent && present;
}

}  // namespace

int main() {
  // As the program does before its first frame.
  assets::loadFonts();
  bool ok = steady();
  for (const bench::ScreenChange& f : bench::screenChanges()) ok = firstFrame(f) && ok;
  return ok ? 0 : 1;
}
