// The cost of frames in the states a player sees. BM_Frame_*: one frame as
// the window runs it, tick and render, drawing only what changed. BM_Redraw_*:
// the whole picture drawn anew, as after the window was covered; the bound of
// any frame of that state.

#include <benchmark/benchmark.h>

#include "Scenes.h"

namespace {

using namespace bench;

void redrawWhole(benchmark::State& state, Session& s) {
  render::Renderer r;
  r.render(s.player());
  for (auto _ : state) {
    r.invalidate();
    benchmark::DoNotOptimize(r.render(s.player()));
  }
}

void BM_Redraw_Menu(benchmark::State& state) {
  Session s;
  toMenu(s);
  redrawWhole(state, s);
}
BENCHMARK(BM_Redraw_Menu)->Unit(benchmark::kMicrosecond);

void BM_Redraw_GameTwoThirdsFull(benchmark::State& state) {
  Session s;
  toGame(s);
  stackPits(s);
  redrawWhole(state, s);
}
BENCHMARK(BM_Redraw_GameTwoThirdsFull)->Unit(benchmark::kMicrosecond);

void BM_Redraw_ClearingSixRows(benchmark::State& state) {
  Session s;
  toGame(s);
  stackPits(s);
  clearSixRows(s);
  Frozen frozen(s.player());
  redrawWhole(state, s);
}
BENCHMARK(BM_Redraw_ClearingSixRows)->Unit(benchmark::kMicrosecond);

void toTitleExplosions(Session& s) {
  s.frames(5 + 50);  // start-up and the whole drop
  s.movie().nexttime = 0;
  s.frames(2);  // the bolts
}

void BM_Redraw_TitleExplosions(benchmark::State& state) {
  Session s;
  toTitleExplosions(s);
  Frozen frozen(s.player());
  redrawWhole(state, s);
}
BENCHMARK(BM_Redraw_TitleExplosions)->Unit(benchmark::kMicrosecond);

void BM_Redraw_PromotionScreen(benchmark::State& state) {
  Session s;
  toMenu(s);
  s.movie().reclama();
  s.frames(2);
  redrawWhole(state, s);
}
BENCHMARK(BM_Redraw_PromotionScreen)->Unit(benchmark::kMicrosecond);

// The heaviest frame there is: 144 blocks bursting and six bolts, every one of
// them on a new picture, over two thirds full pits.
void BM_Frame_HeaviestClearing(benchmark::State& state) {
  Session s;
  toGame(s);
  stackPits(s);
  clearSixRows(s);
  Frozen frozen(s.player());
  render::Renderer r;
  r.render(s.player());
  for (auto _ : state) {
    s.frame();
    frozen.step();
    benchmark::DoNotOptimize(r.render(s.player()));
  }
  state.counters["clips"] = double(frozen.size());
}
BENCHMARK(BM_Frame_HeaviestClearing)->Unit(benchmark::kMicrosecond);

// The same frame drawn at the densities of a larger window: scale 2, and the
// stage filling a 1920 x 1080 screen (1080 / 564).
void BM_Frame_HeaviestClearingScaled(benchmark::State& state) {
  const double scale = state.range(0) == 0 ? 2.0 : 1080.0 / 564;
  Session s;
  toGame(s);
  stackPits(s);
  clearSixRows(s);
  Frozen frozen(s.player());
  render::Renderer r(scale);
  r.render(s.player());
  for (auto _ : state) {
    s.frame();
    frozen.step();
    benchmark::DoNotOptimize(r.render(s.player()));
  }
  state.SetLabel(state.range(0) == 0 ? "scale 2" : "fullscreen 1920 x 1080");
}
BENCHMARK(BM_Frame_HeaviestClearingScaled)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_Frame_TitleExplosions(benchmark::State& state) {
  Session s;
  toTitleExplosions(s);
  Frozen frozen(s.player());
  render::Renderer r;
  r.render(s.player());
  for (auto _ : state) {
    s.frame();
    frozen.step();
    benchmark::DoNotOptimize(r.render(s.player()));
  }
}
BENCHMARK(BM_Frame_TitleExplosions)->Unit(benchmark::kMicrosecond);

// Frames as the window runs them: the tick, then the picture of what changed.
void runFrames(benchmark::State& state, Session& s, render::Renderer& r) {
  r.render(s.player());
  for (auto _ : state) {
    s.frame();
    benchmark::DoNotOptimize(r.render(s.player()));
  }
}

// A running game as it plays: most frames only wait, some move the pair.
void BM_Frame_GameTwoThirdsFull(benchmark::State& state) {
  Session s;
  toGame(s);
  stackPits(s);
  render::Renderer r;
  r.render(s.player());
  for (auto _ : state) {
    s.frame();
    benchmark::DoNotOptimize(r.render(s.player()));
    if (s.movie().gamestate != s.movie().gamest) {
      state.PauseTiming();
      s.key(kEnter);  // game over: the next game
      s.frame();
      stackPits(s);
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_Frame_GameTwoThirdsFull)->Unit(benchmark::kMicrosecond);

void BM_Frame_PromotionScreen(benchmark::State& state) {
  Session s;
  toMenu(s);
  s.movie().reclama();
  s.frames(2);
  render::Renderer r;
  runFrames(state, s, r);  // the fish swim every frame
}
BENCHMARK(BM_Frame_PromotionScreen)->Unit(benchmark::kMicrosecond);

// A frame in which nothing on the stage changes: the tick finds nothing due
// and the renderer finds nothing to draw.
void BM_Frame_NothingChanged(benchmark::State& state) {
  Session s;
  toMenu(s);
  render::Renderer r;
  runFrames(state, s, r);
}
BENCHMARK(BM_Frame_NothingChanged)->Unit(benchmark::kMicrosecond);

// A key-down that moves the pair, and the picture redrawn at once, as the
// window does between frames.
void BM_KeyDownToPicture(benchmark::State& state) {
  Session s;
  toGame(s);
  s.frames(3);  // the pair is out
  render::Renderer r;
  r.render(s.player());
  int vk = kLeft;
  for (auto _ : state) {
    s.keyDown(vk);
    benchmark::DoNotOptimize(s.player().takeRedrawRequest() && r.render(s.player()));
    vk = vk == kLeft ? kRight : kLeft;
  }
}
BENCHMARK(BM_KeyDownToPicture)->Unit(benchmark::kMicrosecond);

// Headless game frames without drawing, as the driver runs them.
void BM_HeadlessGameFrame(benchmark::State& state) {
  Session s;
  toGame(s);
  for (auto _ : state) {
    s.frame();
    if (s.movie().gamestate != s.movie().gamest) {
      state.PauseTiming();
      s.key(kEnter);  // game over: the next game
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HeadlessGameFrame);

// The first frame of each screen, its drawing only: with a cold cache (what
// it would cost if its pictures were drawn in it) and after the pauses of the
// screen before it drew ahead what could come (what the window does).
void firstFrame(benchmark::State& state, bool ahead) {
  const ScreenChange& c = screenChanges()[size_t(state.range(0))];
  state.SetLabel(c.screen);
  for (auto _ : state) {
    state.PauseTiming();
    Session s;
    render::Renderer r;
    c.before(s);
    r.render(s.player());
    if (ahead)
      while (r.prepare(4)) {
      }
    c.change(s);
    state.ResumeTiming();
    benchmark::DoNotOptimize(r.render(s.player()));
  }
}
void BM_FirstFrame_Cold(benchmark::State& state) { firstFrame(state, false); }
void BM_FirstFrame_DrawnAhead(benchmark::State& state) { firstFrame(state, true); }
BENCHMARK(BM_FirstFrame_Cold)
    ->DenseRange(0, int(screenChanges().size()) - 1)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(5);
BENCHMARK(BM_FirstFrame_DrawnAhead)
    ->DenseRange(0, int(screenChanges().size()) - 1)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
