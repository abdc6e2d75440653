#include "platform/sdl/Icon.h"

#include <SDL.h>

#include "assets/Icon.h"

namespace platform::sdl {

// The 48 px picture of the desktop icons; without it the window keeps the
// desktop's default icon.
void setWindowIcon(SDL_Window* window) {
  const assets::IconPixels& icon = assets::iconPixels();
  if (icon.rgba.empty()) return;
  // SDL only reads the pixels while setting the icon, so they need no copy.
  SDL_Surface* s =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(icon.rgba.data()), icon.width, icon.height, 32,
                                         icon.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) return;
  SDL_SetWindowIcon(window, s);
  SDL_FreeSurface(s);
}

}  // namespace platform::sdl
