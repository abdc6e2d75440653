#pragma once
// The shell: the program in a real window. It wires the SDL devices below to
// the host above, and owns the loop that runs the movie's frames on their
// grid, hands the program the input in between and shows what it drew.

#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "app/CommandLine.h"
#include "app/Preferences.h"
#include "app/Viewport.h"
#include "platform/Platform.h"
#include "platform/posix/PosixBrowser.h"
#include "platform/posix/PosixFileSystem.h"
#include "platform/sdl/Devices.h"
#include "platform/sdl/Dialogs.h"
#include "platform/sdl/Gamepad.h"
#include "platform/sdl/KeyMap.h"
#include "platform/sdl/Sound.h"
#include "platform/sdl/Window.h"

union SDL_Event;

namespace host {
class Program;
}
namespace render {
class Renderer;
}

namespace app {

// SDL itself, first up and last down.
struct SdlLibrary {
  SdlLibrary();
  ~SdlLibrary();
  SdlLibrary(const SdlLibrary&) = delete;
  SdlLibrary& operator=(const SdlLibrary&) = delete;
  uint32_t wakeEvent;  // pushed from other threads to end a wait
};

class SdlApp {
 public:
  // Throws std::runtime_error when there is no display to open a window on.
  // `stored`: what bipit.conf holds, kept in `file` when the player changes
  // it; `given`: the command line, which wins for this run.
  SdlApp(const std::string& argv0, PreferencesFile& file, const Preferences& stored,
         const CommandLine& given);
  ~SdlApp();

  platform::Services services();
  // The player's own keys, from the next key on.
  void setKeyMap(platform::sdl::KeyMap keys) { keys_ = std::move(keys); }
  platform::sdl::SdlSound& sound() { return sound_; }
  // Runs until the program has ended.
  void run(host::Program& program);

 private:
  // What the first frame does not need, done in the pause after it: the
  // sound device (a driver may take long to open or to fail), the game
  // controllers and the icon.
  void finishStart();
  void dispatch(const SDL_Event& e, host::Program& program);
  void show(host::Program& program, bool whole);
  void deliver(const std::vector<platform::Message>& messages, host::Program& program);
  // The window's own keys; true when the event was one, down or up.
  bool windowKey(const SDL_Event& e);
  // Puts the stage where the window's mode and scale want it, redrawing at
  // the new density when it changed.
  void layOut(host::Program& program);
  double largestScale() const;
  // The window's place at `scale`: the designed one scaled, kept on the screen.
  platform::sdl::MainWindow::Place placeAt(double scale) const;
  void zoomTo(double scale);

  SdlLibrary sdl_;
  platform::sdl::MainWindow window_;
  platform::sdl::SdlClock clock_;
  platform::sdl::SystemRandom random_;
  platform::sdl::SdlSound sound_;
  std::optional<platform::sdl::Gamepads> pads_;  // from the first pause on
  platform::sdl::KeyMap keys_;
  platform::PosixBrowser browser_;
  platform::sdl::SdlDialogs dialogs_;
  platform::sdl::SdlPointer pointer_;
  platform::PosixFileSystem files_;
  std::unique_ptr<render::Renderer> renderer_;

  PreferencesFile& file_;
  Preferences stored_;
  bool pauseOnFocusLoss_;
  double desktop_ = 1;  // the desktop's own scale
  double scale_ = 1;    // the window's, picture pixels per stage pixel
  Viewport view_;
  bool fullscreen_ = false;       // as last laid out
  bool startFullscreen_ = false;  // asked by the command line: not kept
  std::set<int> takenKeys_;       // scancodes whose release is the window's too
};

}  // namespace app
