// Bipit: the game in its window.

#include <cstdio>
#include <exception>

#include "host/Program.h"
#include "app/SdlApp.h"

int main() {
  try {
    app::SdlApp app;
    host::Program program(app.services());
    program.start();
    app.run(program);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bipit: %s\n", e.what());
    return 1;
  }
  return 0;
}
