#pragma once
// The main window: fixed size, placed by its outer corner, black, and shown
// by copying a frame's pixels straight into the window surface (no GPU
// needed; far cheaper than a GL texture on a software rasteriser).

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_video.h>

#include <cstdint>

#include "platform/Display.h"

namespace platform::sdl {

class MainWindow {
 public:
  // Throws std::runtime_error when no window can be opened.
  explicit MainWindow(const WindowSpec& spec);
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  SDL_Window* sdl() const { return window_; }
  uint32_t id() const { return id_; }
  // Picture pixels per window unit (2 on a high-density screen).
  double pixelScale() const;

  // Copies the frame into the window: the parts it names as changed, or all
  // of it.
  void present(const Frame& f);
  // The window's own pixels, to be drawn into in place; null when its
  // surface is of another format. Valid until the surface changes (a change
  // of size): ask again before each drawing.
  Canvas canvas();
  // A window event of this window. Undoes any change of size; returns true
  // when the picture must be shown whole again.
  bool handle(const SDL_WindowEvent& e);
  // Moves the window so that its outer corner stands where it belongs, once
  // the window manager has told the size of its frame. Cheap; call it often.
  void keepPlace();

 private:
  WindowSpec spec_;
  SDL_Window* window_ = nullptr;
  uint32_t id_ = 0;
  int placedLeft_ = -1, placedTop_ = -1;
  bool settled_ = false;
  uint64_t shownAt_ = 0;
};

}  // namespace platform::sdl
