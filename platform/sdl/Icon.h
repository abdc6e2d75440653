#pragma once
// The program's icon on its main window.

struct SDL_Window;

namespace platform::sdl {

void setWindowIcon(SDL_Window* window);

}  // namespace platform::sdl
