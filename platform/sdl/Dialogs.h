#pragma once
// Message boxes as small windows of their own, drawn with Cairo and Pango.
// show() returns at once; the box stays up until OK, Enter, Esc or its close
// button, while the main loop keeps the movie running. Boxes asked for while
// one is up wait their turn. While any is up the main window takes no input.

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_video.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/sdl/WindowPixels.h"

namespace platform::sdl {

class SdlDialogs final : public Dialogs {
 public:
  explicit SdlDialogs(SDL_Window* owner) : owner_(owner) {}
  ~SdlDialogs() override;
  SdlDialogs(const SdlDialogs&) = delete;
  SdlDialogs& operator=(const SdlDialogs&) = delete;

  void show(const std::string& caption, const std::string& text, DialogIcon icon) override;

  bool active() const { return window_ != nullptr; }
  // Handles an event addressed to the box; false for any other event.
  bool handle(const SDL_Event& e);
  // Brings the box to the front, as when the blocked main window is clicked.
  void raise();
  // Called when the first box goes up and when the last one goes.
  std::function<void(bool active)> onActive;

 private:
  struct Box {
    std::string caption, text;
    DialogIcon icon;
  };
  void openNext();
  void close();
  void dismiss();
  void paint();
  bool overButton(int x, int y) const;

  SDL_Window* owner_;
  std::deque<Box> waiting_;
  Box box_{};
  SDL_Window* window_ = nullptr;
  std::optional<WindowPixels> pixels_;  // the way into window_
  std::vector<SDL_Window*> parked_;     // boxes gone but kept (see close())
  uint32_t id_ = 0;
  int width_ = 0, height_ = 0;             // window units
  SDL_Rect button_{};                      // window units
  int textX_ = 0, textY_ = 0, iconY_ = 0;  // window units
  bool hover_ = false, pressed_ = false;
};

}  // namespace platform::sdl
