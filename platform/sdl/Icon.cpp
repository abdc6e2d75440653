#include "platform/sdl/Icon.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <vector>

namespace platform::sdl {

namespace {

// The 48 px picture, for the window managers that take only one.
constexpr int kSingleIconSize = 48;

// _NET_WM_ICON holds every size one after another: width, height, then one
// ARGB word a pixel. SDL 2 sets one size only, and taskbars and docks then
// scale the 48 px picture up or down.
bool setEveryIconSize(SDL_Window* window, std::span<const IconImage> sizes) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  std::vector<unsigned long> words;  // format 32 travels as long
  for (const IconImage& icon : sizes) {
    words.push_back(static_cast<unsigned long>(icon.width));
    words.push_back(static_cast<unsigned long>(icon.height));
    for (size_t i = 0; i < icon.rgba.size(); i += 4) {
      const uint8_t* p = &icon.rgba[i];
      words.push_back(static_cast<unsigned long>(p[3]) << 24 | static_cast<unsigned long>(p[0]) << 16 |
                      static_cast<unsigned long>(p[1]) << 8 | p[2]);
    }
  }
  if (words.empty()) return false;
  Display* display = info.info.x11.display;
  XChangeProperty(display, info.info.x11.window, XInternAtom(display, "_NET_WM_ICON", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(words.data()), int(words.size()));
  return true;
}

}  // namespace

// Without a picture the window keeps the desktop's default icon.
void setWindowIcon(SDL_Window* window, std::span<const IconImage> sizes) {
  if (setEveryIconSize(window, sizes)) return;
  const auto icon =
      std::find_if(sizes.begin(), sizes.end(), [](const IconImage& i) { return i.width == kSingleIconSize; });
  if (icon == sizes.end()) return;
  // SDL only reads the pixels while setting the icon, so they need no copy.
  SDL_Surface* s =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(icon->rgba.data()), icon->width, icon->height,
                                         32, icon->width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) return;
  SDL_SetWindowIcon(window, s);
  SDL_FreeSurface(s);
}

}  // namespace platform::sdl
