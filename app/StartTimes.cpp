/*
 * Collects named times in memory and writes them out in one go, so that no file access falls
 * between the moments measured.
 */
#include "app/StartTimes.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace app::startTimes {

namespace {

struct Marks {
  std::string path;
  std::vector<std::pair<const char*, double>> rows;
  Marks() {
    if (const char* f = std::getenv("BIPIT_START_TIMES")) path = f;
  }
};

// Built at the first call, which is when BIPIT_START_TIMES is read; a later change of the variable
// has no effect.
Marks& marks() {
  static Marks m;
  return m;
}

}  // namespace

void mark(const char* name) {
  Marks& m = marks();
  if (m.path.empty()) return;
  // steady_clock is CLOCK_MONOTONIC on Linux, the clock of the launcher's own stamps.
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  m.rows.emplace_back(name, std::chrono::duration<double, std::milli>(now).count());
}

void write() {
  const Marks& m = marks();
  if (m.path.empty()) return;
  FILE* f = std::fopen(m.path.c_str(), "w");
  if (!f) return;
  for (const auto& [name, ms] : m.rows) std::fprintf(f, "%s %.3f\n", name, ms);
  std::fclose(f);
}

}  // namespace app::startTimes
