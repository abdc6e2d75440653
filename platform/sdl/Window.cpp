#include "platform/sdl/Window.h"

#include <SDL.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/sdl/Icon.h"

namespace platform::sdl {

namespace {

// Without a window manager no frame size ever comes; stop waiting after this.
constexpr uint64_t kPlaceWaitMs = 2000;

}  // namespace

MainWindow::MainWindow(const WindowSpec& spec) : spec_(spec) {
  window_ = SDL_CreateWindow(spec.caption, spec.left, spec.top, spec.width, spec.height,
                             SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) throw std::runtime_error(std::string("cannot open the window: ") + SDL_GetError());
  id_ = SDL_GetWindowID(window_);
  setWindowIcon(window_);
  SDL_ShowWindow(window_);
  shownAt_ = SDL_GetTicks64();
  if (SDL_Surface* s = SDL_GetWindowSurface(window_)) {
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
    SDL_UpdateWindowSurface(window_);
  }
  keepPlace();
}

MainWindow::~MainWindow() {
  if (window_) SDL_DestroyWindow(window_);
}

double MainWindow::pixelScale() const {
  int w = spec_.width;
  if (SDL_Surface* s = SDL_GetWindowSurface(window_)) w = s->w;
  return std::max(1, w) / double(spec_.width);
}

void MainWindow::keepPlace() {
  if (settled_) return;
  int top = 0, left = 0, bottom = 0, right = 0;
  SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right);
  if (left != placedLeft_ || top != placedTop_) {
    // SDL places the client area; the frame goes around it.
    SDL_SetWindowPosition(window_, spec_.left + left, spec_.top + top);
    placedLeft_ = left;
    placedTop_ = top;
  }
  settled_ = left > 0 || top > 0 || SDL_GetTicks64() - shownAt_ > kPlaceWaitMs;
}

bool MainWindow::handle(const SDL_WindowEvent& e) {
  switch (e.event) {
    case SDL_WINDOWEVENT_MAXIMIZED:
      SDL_RestoreWindow(window_);
      return true;
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      if (e.data1 != spec_.width || e.data2 != spec_.height)
        SDL_SetWindowSize(window_, spec_.width, spec_.height);
      return true;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
      return true;
    default:
      return false;
  }
}

Canvas MainWindow::canvas() {
  SDL_Surface* s = SDL_GetWindowSurface(window_);
  // Four bytes a pixel, blue first in memory as the renderer writes them.
  if (!s || !s->pixels || SDL_MUSTLOCK(s) ||
      (s->format->format != SDL_PIXELFORMAT_RGB888 && s->format->format != SDL_PIXELFORMAT_ARGB8888))
    return {};
  return Canvas{static_cast<uint8_t*>(s->pixels), s->w, s->h, s->pitch};
}

void MainWindow::present(const Frame& f) {
  SDL_Surface* s = SDL_GetWindowSurface(window_);
  if (!s || !f.pixels) return;
  const int w = std::min(f.width, s->w), h = std::min(f.height, s->h);
  std::vector<SDL_Rect> rects;
  if (f.whole) {
    rects.push_back(SDL_Rect{0, 0, w, h});
  } else {
    for (const Rect& d : f.damage) {
      int x0 = std::max(0, d.x), y0 = std::max(0, d.y);
      int x1 = std::min(w, d.x + d.w), y1 = std::min(h, d.y + d.h);
      if (x1 > x0 && y1 > y0) rects.push_back(SDL_Rect{x0, y0, x1 - x0, y1 - y0});
    }
  }
  if (rects.empty()) return;
  const int bpp = s->format->BytesPerPixel;
  // Drawn in place (canvas()): nothing to copy.
  if (f.pixels != s->pixels)
    for (const SDL_Rect& q : rects) {
      const uint8_t* src = f.pixels + size_t(q.y) * size_t(f.stride) + size_t(q.x) * 4;
      uint8_t* dst =
          static_cast<uint8_t*>(s->pixels) + size_t(q.y) * size_t(s->pitch) + size_t(q.x) * size_t(bpp);
      // The picture is opaque, so premultiplied ARGB is plain ARGB here.
      SDL_ConvertPixels(q.w, q.h, SDL_PIXELFORMAT_ARGB8888, src, f.stride, s->format->format, dst, s->pitch);
    }
  SDL_UpdateWindowSurfaceRects(window_, rects.data(), int(rects.size()));
}

}  // namespace platform::sdl
