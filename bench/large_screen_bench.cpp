// A whole session on a 3840 x 2160 screen, fullscreen (the stage scaled to
// fill its height), as the window runs it: each frame's drawing timed (CPU),
// and the pauses between frames drawing ahead in slices as the window's do.
// Reports the longest frame, the longest slice (wall time) and the most the
// caches held.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>

#include "Scenes.h"

namespace {

using bench::Session;
using Clock = std::chrono::steady_clock;
using Ms = std::chrono::duration<double, std::milli>;

// The scale of the stage's 770 x 564 picture fitted into 3840 x 2160.
constexpr double k4K = 2160.0 / 564;
// The window's pause: a frame period less the frame, in slices of 4 ms.
constexpr double kPauseMs = 40, kSliceMs = 4;

struct Run {
  double longestFrame = 0, longestSlice = 0;
  size_t mostCached = 0;
};

// The thread's CPU time in ms: what a frame costs whatever else the machine runs.
double cpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

void frameAndPause(Session& s, render::Renderer& r, Run& run, bool pause = true) {
  s.frame();
  double t0 = cpuMs();
  r.render(s.player());
  run.longestFrame = std::max(run.longestFrame, cpuMs() - t0);
  run.mostCached = std::max(run.mostCached, r.stats().cachedBytes);
  if (!pause) return;
  auto pauseEnd = Clock::now() + std::chrono::duration_cast<Clock::duration>(Ms(kPauseMs));
  for (bool more = true; more && Clock::now() + Ms(kSliceMs) < pauseEnd;) {
    auto p0 = Clock::now();
    more = r.prepare(kSliceMs);
    run.longestSlice = std::max(run.longestSlice, Ms(Clock::now() - p0).count());
    run.mostCached = std::max(run.mostCached, r.stats().cachedBytes);
  }
}

void BM_WholeSessionAt4K(benchmark::State& state) {
  Run run;
  for (auto _ : state) {
    Session s;
    render::Renderer r(k4K);
    // Each step, then a second and a half of its screen.
    const std::function<void(Session&)> steps[] = {
        [](Session&) {},
        [](Session& p) { p.key(vk::Space); },  // skips the title
        [](Session& p) { p.key(bench::kEnter); },
        [](Session& p) {
          bench::stackPits(p);
          bench::clearSixRows(p);
        },
        bench::gameOver,
        bench::nameEntry,
        bench::table,
        bench::promotion,
    };
    for (const auto& step : steps) {
      step(s);
      for (int i = 0; i < 30; ++i) frameAndPause(s, r, run);
    }
  }
  state.counters["longest_frame_ms"] = run.longestFrame;
  state.counters["longest_slice_ms"] = run.longestSlice;
  state.counters["most_cached_MB"] = double(run.mostCached) / 1e6;
}
BENCHMARK(BM_WholeSessionAt4K)->Unit(benchmark::kMillisecond)->Iterations(1);

// A start on a busy machine: the first frames come late, one after the
// other, with no pause between them to draw the title ahead.
void BM_StartWithoutPausesAt4K(benchmark::State& state) {
  Run run;
  for (auto _ : state) {
    Session s;
    render::Renderer r(k4K);
    for (int i = 0; i < 8; ++i) frameAndPause(s, r, run, false);
    for (int i = 0; i < 30; ++i) frameAndPause(s, r, run);
  }
  state.counters["longest_frame_ms"] = run.longestFrame;
}
BENCHMARK(BM_StartWithoutPausesAt4K)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
