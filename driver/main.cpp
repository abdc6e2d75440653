// bipit-driver [SCENARIO]: runs a scenario file, or standard input, through
// the whole program on the headless platform.

#include <fstream>
#include <iostream>

#include "driver/Scenario.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  if (argc > 2) {
    std::cerr << "usage: bipit-driver [SCENARIO]\n";
    return 2;
  }
  if (argc == 1) return driver::runScenario(std::cin, std::cout, std::cerr);
  std::ifstream in(argv[1]);
  if (!in) {
    std::cerr << "bipit-driver: cannot open " << argv[1] << '\n';
    return 2;
  }
  return driver::runScenario(in, std::cout, std::cerr);
}
