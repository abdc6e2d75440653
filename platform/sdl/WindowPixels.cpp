#include "platform/sdl/WindowPixels.h"

#include <SDL.h>

#include <stdexcept>
#include <string>

namespace platform::sdl {

namespace {

// Four bytes a pixel as the renderer and Cairo write them, and of the
// window's own size: a surface in window units (SDL's emulated one on
// Wayland at scale 2) would show the picture cut and too large.
bool usable(SDL_Window* window, SDL_Surface* s) {
  if (!s || !s->pixels || SDL_MUSTLOCK(s)) return false;
  if (s->format->format != SDL_PIXELFORMAT_RGB888 && s->format->format != SDL_PIXELFORMAT_ARGB8888)
    return false;
  int w = 0, h = 0;
  SDL_GetWindowSizeInPixels(window, &w, &h);
  return s->w == w && s->h == h;
}

}  // namespace

WindowPixels::WindowPixels(SDL_Window* window) : window_(window) {
  if (usable(window_, SDL_GetWindowSurface(window_))) return;
  const std::string surfaceError = SDL_GetError();
  SDL_ClearError();
  // The first renderer that takes the window, the GPU's before SDL's software one.
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_)
    throw std::runtime_error("cannot draw into the window: no surface (" + surfaceError +
                             ") and no renderer (" + SDL_GetError() + ")");
}

WindowPixels::~WindowPixels() {
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
}

SDL_Surface* WindowPixels::surface() const { return renderer_ ? nullptr : SDL_GetWindowSurface(window_); }

SDL_Point WindowPixels::size() const {
  SDL_Point p{0, 0};
  if (renderer_)
    SDL_GetRendererOutputSize(renderer_, &p.x, &p.y);
  else if (SDL_Surface* s = surface())
    p = {s->w, s->h};
  return p;
}

const char* WindowPixels::way() const {
  SDL_RendererInfo info{};
  if (!renderer_) return "surface";
  return SDL_GetRendererInfo(renderer_, &info) == 0 && info.name ? info.name : "renderer";
}

void WindowPixels::deviceLost() {
  if (texture_) SDL_DestroyTexture(texture_);
  texture_ = nullptr;
}

void WindowPixels::showTexture(const uint8_t* pixels, int w, int h, int stride, SDL_Point at,
                               std::span<const SDL_Rect> changed, bool whole) {
  if (!renderer_ || !pixels) return;
  if (!texture_ || textureW_ != w || textureH_ != h) {
    deviceLost();
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!texture_) return;
    // Opaque: whatever the fourth byte holds, the picture covers what is behind.
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    textureW_ = w;
    textureH_ = h;
    whole = true;
  }
  // The picture is opaque, so premultiplied ARGB is plain ARGB here.
  if (whole) {
    SDL_UpdateTexture(texture_, nullptr, pixels, stride);
  } else {
    const SDL_Rect all{0, 0, w, h};
    for (const SDL_Rect& c : changed)
      if (SDL_Rect r; SDL_IntersectRect(&c, &all, &r))
        SDL_UpdateTexture(texture_, &r, pixels + size_t(r.y) * size_t(stride) + size_t(r.x) * 4, stride);
  }
  // Whatever the renderer kept of the last showing, the next buffer is drawn whole.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  const SDL_Rect to{at.x, at.y, w, h};
  SDL_RenderCopy(renderer_, texture_, nullptr, &to);
  SDL_RenderPresent(renderer_);
}

}  // namespace platform::sdl
