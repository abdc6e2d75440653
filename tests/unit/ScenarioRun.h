#pragma once
// A scenario run through the driver from a string, for the driver's own
// tests: its exit status and what it printed.

#include <sstream>
#include <string>

#include "driver/Scenario.h"

namespace scenariotest {

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

inline Outcome run(const std::string& scenario) {
  std::istringstream in(scenario);
  std::ostringstream out, err;
  int status = driver::runScenario(in, out, err);
  return {status, out.str(), err.str()};
}

}  // namespace scenariotest
