#pragma once
// The program in a real window: SDL, the devices, and the loop that runs the
// movie's frames on their grid and hands it the input in between.

#include <memory>
#include <vector>

#include "platform/Platform.h"
#include "platform/posix/PosixBrowser.h"
#include "platform/posix/PosixFileSystem.h"
#include "platform/sdl/Devices.h"
#include "platform/sdl/Dialogs.h"
#include "platform/sdl/Gamepad.h"
#include "platform/sdl/Sound.h"
#include "platform/sdl/Window.h"

union SDL_Event;

namespace host {
class Program;
}
namespace render {
class Renderer;
}

namespace platform::sdl {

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

  Services services();
  // Runs until the program has ended.
  void run(host::Program& program);

 private:
  void dispatch(const SDL_Event& e, host::Program& program);
  void show(host::Program& program, bool whole);
  void deliver(const std::vector<host::Message>& messages, host::Program& program);

  SdlLibrary sdl_;
  MainWindow window_;
  SdlClock clock_;
  SystemRandom random_;
  SdlSound sound_;
  Gamepads pads_;
  PosixBrowser browser_;
  SdlDialogs dialogs_;
  SdlPointer pointer_;
  PosixFileSystem files_;
  std::unique_ptr<render::Renderer> renderer_;
};

}  // namespace platform::sdl
