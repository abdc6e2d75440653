#include "platform/sdl/Icon.h"

namespace platform::sdl {

// The window keeps the desktop's default icon until the program has one of its own.
void setWindowIcon(SDL_Window*) {}

}  // namespace platform::sdl
