#pragma once
// How pixels reach a window on this video driver: the window's own surface
// where the driver gives one of the window's pixel size (X11: shared memory,
// no GPU needed), else an SDL_Renderer showing a streaming texture that the
// picture is copied into (Wayland; the GPU's renderer, or SDL's software one).
// Chosen by what the driver does, never by its name.

#include <SDL2/SDL_render.h>
#include <SDL2/SDL_video.h>

#include <cstdint>
#include <span>

namespace platform::sdl {

class WindowPixels {
 public:
  // Throws std::runtime_error when neither way can draw into `window`.
  explicit WindowPixels(SDL_Window* window);
  ~WindowPixels();
  WindowPixels(const WindowPixels&) = delete;
  WindowPixels& operator=(const WindowPixels&) = delete;

  // The window's surface, asked again each time (a change of size makes it
  // anew); null when drawing goes through the renderer.
  SDL_Surface* surface() const;
  // What can be drawn, in pixels: the surface's or the renderer's output size.
  SDL_Point size() const;
  // The way taken: "surface", or the renderer's name.
  const char* way() const;

  // Through the renderer: copies the parts `changed` of the picture (in its
  // own pixels) into the texture, all of it when `whole` or when the texture
  // is new, and shows it with its corner at (x, y), black around it.
  void showTexture(const uint8_t* pixels, int w, int h, int stride, SDL_Point at,
                   std::span<const SDL_Rect> changed, bool whole);
  // The renderer's device was lost: the texture is made anew at the next showing.
  void deviceLost();

 private:
  SDL_Window* window_;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int textureW_ = 0, textureH_ = 0;
};

}  // namespace platform::sdl
