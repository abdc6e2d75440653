#pragma once
// The main window: its size set by the program and refused to everyone else,
// placed by its outer corner, black, and shown by copying a frame's
// pixels straight into the window surface (no GPU needed; far cheaper than a
// GL texture on a software rasteriser). In fullscreen it covers its monitor
// and the picture stands where the program puts it, black around it.

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_video.h>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/Display.h"
#include "platform/sdl/Icon.h"

namespace platform::sdl {

class MainWindow {
 public:
  // The window as the host declares it, hidden. Throws std::runtime_error
  // when no window can be opened.
  explicit MainWindow(const WindowSpec& shape);
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // The game's icon, in every size; their decoding takes a while, so the game
  // sets it after its first frame.
  void setIcon(std::span<const IconImage> sizes);

  SDL_Window* sdl() const { return window_; }
  uint32_t id() const { return id_; }
  // Pixels per window unit: 1 on X11, the compositor's scale on Wayland.
  double pixelScale() const;
  // The X server's resources (where Xft.dpi is), empty elsewhere.
  std::string xResources() const;
  // The work area of the window's monitor, in pixels.
  SDL_Rect workArea() const;
  // The monitor's whole area, in pixels.
  SDL_Rect monitor() const;
  // The frame the window manager puts around the window, in pixels (0 before it says).
  SDL_Rect frame() const;

  // Where the outer corner goes, in pixels, for a frame of the given size in
  // pixels (w: left and right together, h: top and bottom).
  using Place = std::function<SDL_Point(SDL_Rect frame)>;
  // Shows the window for the first time: client area w x h pixels, placed
  // by `place` once the frame is known.
  void show(int w, int h, Place place);
  // The windowed client area from now on, in pixels, placed by `place`.
  void resize(int w, int h, Place place);
  // The window's surface in pixels: the client area, or the monitor in fullscreen.
  int width() const;
  int height() const;

  bool fullscreen() const;
  // Asks for fullscreen or back; the change arrives as window events.
  void setFullscreen(bool on);

  // Copies the frame into the window with its corner at (x, y) pixels: the
  // parts it names as changed, or all of it with black around.
  void present(const Frame& f, int x, int y);
  // The window's own pixels, to be drawn into in place; null when its
  // surface is of another format. Valid until the surface changes (a change
  // of size): ask again before each drawing.
  Canvas canvas();
  // A window event of this window. Undoes any change of size the program did
  // not ask for; returns true when the picture must be shown whole again.
  bool handle(const SDL_WindowEvent& e);
  // An X event (SDL_SYSWMEVENT): true when the window manager changed the
  // window's fullscreen state, so that the picture must be shown whole again.
  bool handleX11(const SDL_Event& e);
  // Moves the window so that its outer corner stands where it belongs, once
  // the window manager has told the size of its frame. Cheap; call it often.
  void keepPlace();

 private:
  bool x11Fullscreen(bool& on) const;
  // Takes in a change of the fullscreen state; true when there was one.
  bool refreshState();
  // Places the window anew once the frame is known.
  void replace();
  WindowSpec spec_;
  SDL_Window* window_ = nullptr;
  uint32_t id_ = 0;
  int width_ = 0, height_ = 0;  // the client area asked for, in units
  Place place_;
  int placedLeft_ = -1, placedTop_ = -1;
  bool settled_ = false, shown_ = false;
  bool fullscreen_ = false;  // as the program last saw it
  uint64_t shownAt_ = 0;
};

}  // namespace platform::sdl
