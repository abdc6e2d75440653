// Any text as a scenario, run through the driver's reader and runner and so
// through the whole program: the run ends at its end, at the program's exit
// or at a clean error line, never in a crash. The run is confined to its own
// temporary folder and to a budget of frames, so that an input asking for
// "frame 99999999" costs what any other does. A scenario that arranges no
// state of its own (no `set`, `call` or `pit`) plays only what a player
// could, so there the invariant check after every frame and input must hold
// too; `echo`, which can print a line that looks like a violation, leaves
// that check out as well.

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "driver/Scenario.h"

namespace {

void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "scenario_fuzz: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string scenario(reinterpret_cast<const char*>(data), size);
  bool arranged = false;
  std::istringstream lines(scenario);
  int number = 0;
  for (std::string raw; std::getline(lines, raw);)
    if (auto l = driver::splitLine(raw, ++number))
      for (const char* w : {"set", "call", "pit", "echo"}) arranged = arranged || l->words[0] == w;

  std::istringstream in(scenario);
  std::ostringstream out, err;
  driver::RunOptions options;
  options.frameBudget = 2000;
  options.confined = true;
  options.checkEach = !arranged;
  const int status = driver::runScenario(in, out, err, options);
  require(status == 0 || status == 2, "the run ended with another status");

  const std::string text = out.str();
  if (!arranged && (text.starts_with("! invariant: ") || text.find("\n! invariant: ") != std::string::npos)) {
    size_t at = text.starts_with("! ") ? 0 : text.find("\n! invariant: ") + 1;
    std::fprintf(stderr, "scenario_fuzz: %s\n", text.substr(at, text.find('\n', at) - at).c_str());
    require(false, "a scenario a player could play broke an invariant");
  }
  require(text.empty() || text.back() == '\n', "the output ends inside a line");
  if (status == 2) {
    size_t end = text.size() - 1, start = text.rfind('\n', end - 1);
    std::string last = text.substr(start == std::string::npos ? 0 : start + 1);
    require(last.rfind("error: ", 0) == 0, "a failed run does not end with its error line");
  }
  return 0;
}
