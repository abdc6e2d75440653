#pragma once
// The program's icon on its main window, from pictures its caller hands in.

#include <cstdint>
#include <span>

struct SDL_Window;

namespace platform::sdl {

struct IconImage {
  int width = 0;
  int height = 0;
  // Rows top to bottom, R, G, B, A a pixel, straight alpha (SDL_PIXELFORMAT_RGBA32).
  std::span<const uint8_t> rgba;
};

// Every size, smallest first; without any the window keeps the desktop's icon.
void setWindowIcon(SDL_Window* window, std::span<const IconImage> sizes);

}  // namespace platform::sdl
