#pragma once
// Opening the display: only a real one (X11 or Wayland) unless SDL_VIDEODRIVER
// names another, so that the game never runs invisibly on SDL's off-screen
// driver; a server that accepts the connection and never answers ends the
// program within a second. Only the connection and the server's first answer
// are timed: the rest of SDL's start (a session bus, a loaded machine) takes
// what it takes.

#include <functional>
#include <stdexcept>
#include <string>

namespace platform::sdl {

struct NoDisplay : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Initialises SDL's video. Throws NoDisplay, its text naming the display
// tried, when there is none to open.
void openDisplay();

// Runs `step` (a connection and its first answer) and returns what it
// returns; when it takes longer than `ms`, ends the program at once with
// `complaint` as a line on standard error and status 1.
bool answersWithin(long ms, const std::string& complaint, const std::function<bool()>& step);

}  // namespace platform::sdl
