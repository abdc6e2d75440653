#pragma once
// Protocol errors of the X display, reported instead of fatal.

namespace platform::sdl {

// Xlib's own handler ends the program on any protocol error. A request about a
// window that the window manager has just replaced, or that is going away (a
// race seen at closing time), must not cost the player the game, so errors are
// reported on standard error and the program goes on; a lost display still
// ends it. Call once the X display is open.
void reportXErrorsAndGoOn();

}  // namespace platform::sdl
