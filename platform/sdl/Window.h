#pragma once
// The main window: fixed size, placed by its outer corner, black, and shown
// by copying the renderer's picture straight into the window surface (no GPU
// needed; far cheaper than a GL texture on a software rasteriser).

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_video.h>

#include <cstdint>

namespace render {
class Renderer;
}

namespace platform::sdl {

class MainWindow {
 public:
  // Throws std::runtime_error when no window can be opened.
  MainWindow();
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  SDL_Window* sdl() const { return window_; }
  uint32_t id() const { return id_; }
  // Picture pixels per window unit (2 on a high-density screen).
  double pixelScale() const;

  // Copies the renderer's picture into the window: the parts its last render
  // changed, or all of it.
  void present(const render::Renderer& r, bool whole);
  // A window event of this window. Undoes any change of size; returns true
  // when the picture must be shown whole again.
  bool handle(const SDL_WindowEvent& e);
  // Moves the window so that its outer corner stands where it belongs, once
  // the window manager has told the size of its frame. Cheap; call it often.
  void keepPlace();

 private:
  SDL_Window* window_ = nullptr;
  uint32_t id_ = 0;
  int placedLeft_ = -1, placedTop_ = -1;
  bool settled_ = false;
  uint64_t shownAt_ = 0;
};

}  // namespace platform::sdl
