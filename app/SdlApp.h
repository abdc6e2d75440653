#pragma once
// The shell: the program in a real window. It wires the SDL devices below to
// the host above, and owns the loop that runs the movie's frames on their
// grid, hands the program the input in between and shows what it drew.

#include <memory>
#include <utility>
#include <vector>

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
  SdlApp();
  ~SdlApp();

  platform::Services services();
  // The player's own keys, from the next key on.
  void setKeyMap(platform::sdl::KeyMap keys) { keys_ = std::move(keys); }
  platform::sdl::SdlSound& sound() { return sound_; }
  // Runs until the program has ended.
  void run(host::Program& program);

 private:
  void dispatch(const SDL_Event& e, host::Program& program);
  void show(host::Program& program, bool whole);
  void deliver(const std::vector<platform::Message>& messages, host::Program& program);

  SdlLibrary sdl_;
  platform::sdl::MainWindow window_;
  platform::sdl::SdlClock clock_;
  platform::sdl::SystemRandom random_;
  platform::sdl::SdlSound sound_;
  platform::sdl::Gamepads pads_;
  platform::sdl::KeyMap keys_;
  platform::PosixBrowser browser_;
  platform::sdl::SdlDialogs dialogs_;
  platform::sdl::SdlPointer pointer_;
  platform::PosixFileSystem files_;
  std::unique_ptr<render::Renderer> renderer_;
};

}  // namespace app
