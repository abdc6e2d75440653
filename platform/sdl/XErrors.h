#pragma once
// Protocol errors of the X display, reported instead of fatal, and the end
// of the program when the display itself goes away.

#include <functional>

namespace platform::sdl {

// Xlib's own handler ends the program on any protocol error. A request about a
// window that the window manager has just replaced, or that is going away (a
// race seen at closing time), must not cost the player the game, so errors are
// reported on standard error and the program goes on; a lost display still
// ends it. Call once the X display is open.
void reportXErrorsAndGoOn();

// When the connection to the display is lost (the server ended, the session
// is gone), Xlib ends the program as soon as its handler returns: `work` runs
// first (the close's work, which needs no display), then the program ends
// with status 1 and a line on standard error.
void whenDisplayLost(std::function<void()> work);

}  // namespace platform::sdl
