#pragma once
// Opening the display: only a real one (X11 or Wayland) unless SDL_VIDEODRIVER
// names another, so that the game never runs invisibly on SDL's off-screen
// driver; a server that does not answer ends the program within a second.

#include <stdexcept>
#include <string>

namespace platform::sdl {

struct NoDisplay : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Initialises SDL's video. Throws NoDisplay, its text naming the display
// tried, when there is none to open.
void openDisplay();

}  // namespace platform::sdl
