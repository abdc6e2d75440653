#pragma once
// The main window: its size set by the program, placed by its outer corner,
// black, and shown by copying a frame's pixels into the window surface where
// the driver gives one (no GPU needed; far cheaper than a GL texture on a
// software rasteriser), else through a renderer. A size the window manager
// imposes anyway (a tiling one) is taken, never fought. In fullscreen it
// covers its monitor and the picture stands where the program puts it, black
// around it; leaving it returns the window to the size and place it had.

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_video.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/Display.h"
#include "platform/sdl/Icon.h"
#include "platform/sdl/WindowPixels.h"

namespace platform::sdl {

class MainWindow {
 public:
  // The window as the host declares it, hidden; `resizable`: the player may
  // drag it to any size and maximise it. Throws std::runtime_error when no
  // window can be opened or drawn into.
  MainWindow(const WindowSpec& shape, bool resizable);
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
  // What the window shows, in pixels: the client area, or the monitor in fullscreen.
  int width() const;
  int height() const;
  // How its pixels reach the screen: "surface" or the renderer's name.
  const char* drawingWay() const { return pixels_->way(); }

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
  // A window event of this window; true when the picture must be laid out
  // and shown whole again (its surface may be new).
  bool handle(const SDL_WindowEvent& e);
  // The renderer's device was lost (SDL_RENDER_DEVICE_RESET): the next
  // showing must be whole.
  void deviceLost() { pixels_->deviceLost(); }
  // An X event (SDL_SYSWMEVENT): true when the window manager changed the
  // window's fullscreen state, so that the picture must be shown whole again.
  bool handleX11(const SDL_Event& e);
  // Moves the window so that its outer corner stands where it belongs, once
  // the window manager has told the size of its frame, and back where it was
  // after fullscreen. Cheap; call it often.
  void keepPlace();

 private:
  bool x11Fullscreen(bool& on) const;
  // Takes in a change of the fullscreen state; true when there was one.
  bool refreshState();
  // Places the window anew once the frame is known.
  void replace();
  // Notes where the window stands while it has its own size, for after
  // fullscreen; `exactly`: now, not as last noted.
  void noteWindowed(bool exactly = false);
  // The client area's corner on the screen, in units.
  SDL_Point position() const;
  WindowSpec shape_;
  bool resizable_;
  SDL_Window* window_ = nullptr;
  std::optional<WindowPixels> pixels_;
  uint32_t id_ = 0;
  int width_ = 0, height_ = 0;  // the client area asked for, in units
  Place place_;
  int placedLeft_ = -1, placedTop_ = -1;
  bool settled_ = false, shown_ = false;
  bool fullscreen_ = false;  // as the program last saw it
  uint64_t shownAt_ = 0;
  // The client area's corner in units before fullscreen, and till when to
  // put it back there.
  std::optional<SDL_Point> windowedAt_;
  // The place seen at the last note: it becomes windowedAt_ only once a
  // later note finds it again, so that a place the window manager passes
  // through on its way to fullscreen (its frame gone first) is never kept.
  std::optional<SDL_Point> seenAt_;
  int windowedW_ = 0, windowedH_ = 0;
  uint64_t notedAt_ = 0;
  uint64_t foreignSince_ = 0;  // when the window was first seen at a size not its own
  uint64_t restoreUntil_ = 0;
  uint64_t restoreBy_ = 0;  // the latest restoreUntil_ may be moved to
};

}  // namespace platform::sdl
