// Bipit: the game in its window.

#include <cstdio>
#include <exception>

#include "assets/Fonts.h"
#include "host/Program.h"
#include "platform/sdl/SdlApp.h"

int main() {
  // Before any window: without a font every text would be an empty box.
  if (!assets::checkFonts()) {
    std::fprintf(stderr,
                 "bipit: no usable font: no installed font shows Latin letters and digits; "
                 "install one (for instance the Debian package fonts-dejavu-core)\n");
    return 1;
  }
  try {
    platform::sdl::SdlApp app;
    host::Program program(app.services());
    program.start();
    app.run(program);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bipit: %s\n", e.what());
    return 1;
  }
  return 0;
}
