// The cost of one frame, tick and render, in the states a player sees.

#include <benchmark/benchmark.h>

#include "Session.h"

namespace {

using bench::Session;

constexpr int kSpace = 32, kEnter = 13;

void toMenu(Session& s) {
  s.frames(5);
  s.key(kSpace);  // skips the title
  s.frames(3);
}

void toGame(Session& s) {
  toMenu(s);
  s.key(kEnter);
}

// Two thirds of both pits stacked, one hole a row so no row is full.
void stackPits(Session& s) {
  movie::Movie& m = s.movie();
  for (int p = 0; p < 2; ++p)
    for (int row = 8; row < 24; ++row)
      for (int col = 0; col < 12; ++col)
        if (col != (row * 5) % 12) m.paintSq(p, (row + col) % 9, col, row);
}

// Frames the clips of the busiest moments on pictures of their animation,
// spread over its frames, so every run renders the same heavy picture.
void freezeAnimations(rt::Player& player) {
  std::vector<rt::ClipRef> moving;
  player.forEachDrawn([&](rt::Clip& c) {
    if (c.playing && c.totalFrames() >= 8 && !c.placed) moving.push_back(c.self);
    return true;
  });
  int n = 0;
  for (rt::ClipRef& c : moving) {
    // Blocks on their burst pictures (4-10), bolts on theirs (1-7); no frame
    // whose script would remove the clip.
    int first = c.totalframes() == 11 ? 4 : 1;
    c.gotoAndStop(first + n++ % 7);
  }
}

void renderForced(benchmark::State& state, Session& s, render::Renderer& r) {
  for (auto _ : state) {
    s.player().touch();
    benchmark::DoNotOptimize(r.render(s.player()));
  }
}

void BM_MenuAtRest(benchmark::State& state) {
  Session s;
  toMenu(s);
  render::Renderer r;
  renderForced(state, s, r);
}
BENCHMARK(BM_MenuAtRest)->Unit(benchmark::kMicrosecond);

void BM_GameTwoThirdsFull(benchmark::State& state) {
  Session s;
  toGame(s);
  stackPits(s);
  render::Renderer r;
  for (auto _ : state) {
    s.frame();
    s.player().touch();
    benchmark::DoNotOptimize(r.render(s.player()));
  }
}
BENCHMARK(BM_GameTwoThirdsFull)->Unit(benchmark::kMicrosecond);

void BM_ClearingSixRows(benchmark::State& state) {
  Session s;
  toGame(s);
  stackPits(s);
  movie::Movie& m = s.movie();
  m.wipeFigs();
  // Three full rows in each pit, struck and bursting.
  for (int p = 0; p < 2; ++p) {
    for (int row = 21; row < 24; ++row) {
      for (int col = 0; col < 12; ++col) m.paintSq(p, (row + col) % 9, col, row);
      m.layers[p][row] = 1;
    }
    m.numlayers[p] = 3;
  }
  m.nexttime = 0;
  m.lightning1();
  m.nexttime = 0;
  m.explode();
  freezeAnimations(s.player());
  render::Renderer r;
  renderForced(state, s, r);
}
BENCHMARK(BM_ClearingSixRows)->Unit(benchmark::kMicrosecond);

void BM_TitleExplosions(benchmark::State& state) {
  Session s;
  s.frames(5 + 50);  // start-up and the whole drop
  movie::Movie& m = s.movie();
  m.nexttime = 0;
  s.frames(2);  // the bolts
  freezeAnimations(s.player());
  render::Renderer r;
  renderForced(state, s, r);
}
BENCHMARK(BM_TitleExplosions)->Unit(benchmark::kMicrosecond);

void BM_PromotionScreen(benchmark::State& state) {
  Session s;
  toMenu(s);
  s.movie().reclama();
  s.frames(2);
  render::Renderer r;
  for (auto _ : state) {
    s.frame();  // the fish swim every frame
    benchmark::DoNotOptimize(r.render(s.player()));
  }
}
BENCHMARK(BM_PromotionScreen)->Unit(benchmark::kMicrosecond);

// A frame in which nothing on the stage changes: the tick finds nothing due
// and the renderer finds nothing to draw.
void BM_FrameWithNothingChanged(benchmark::State& state) {
  Session s;
  toMenu(s);
  render::Renderer r;
  r.render(s.player());
  for (auto _ : state) {
    s.frame();
    benchmark::DoNotOptimize(r.render(s.player()));
  }
}
BENCHMARK(BM_FrameWithNothingChanged)->Unit(benchmark::kMicrosecond);

// Headless game frames without drawing, as the driver runs them.
void BM_HeadlessGameFrame(benchmark::State& state) {
  Session s;
  toGame(s);
  for (auto _ : state) {
    s.frame();
    if (!s.movie().gameact().handler(rt::Event::EnterFrame)) {
      state.PauseTiming();
      s.key(kEnter);  // game over: the next game
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HeadlessGameFrame);

}  // namespace

BENCHMARK_MAIN();
