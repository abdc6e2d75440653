#pragma once
// The shell: the program in a real window. It wires the SDL devices below to
// the host above, and owns the loop that runs the movie's frames on their
// grid, hands the program the input in between and shows what it drew.

#include <cstdint>
#include <deque>
#include <functional>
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
  // Runs until the program has ended.
  void run(host::Program& program);

  // A pause between frames, as an idle task sees it.
  struct Pause {
    double now = 0;             // on the frame clock, in ms
    double left = 0;            // till the next frame is due
    int64_t frame = 0;          // the next frame's number
    bool drawingLeft = true;    // pictures still to draw ahead
    bool beforeDrawing = true;  // asked before this pause draws ahead, or after
  };
  // Work for the pauses between frames, one task a pause, in the order
  // added: what the first frames do not need, and whatever must be tried
  // again now and then. `ready` says whether this pause suits it; `run` does
  // it and returns true when it is done for good (a task that returns false
  // stays, and is asked again in later pauses).
  struct IdleTask {
    const char* name;
    std::function<bool(const Pause&)> ready;
    std::function<bool()> run;
  };
  void addIdleTask(IdleTask task) { idle_.push_back(std::move(task)); }

 private:
  // The start-up's deferred steps: the sound device and the icon in the
  // pause after the first frame, the game controllers once the pictures
  // still to come are drawn.
  void queueStartTasks();
  // The loop's phases: the events waiting, a frame and its showing when one
  // is due, the pause's own work (drawing ahead and idle tasks), the wait.
  void readEvents(host::Program& program);
  bool frameDue() const;
  void runFrame(host::Program& program);
  // True when an idle task ran: the loop goes round again before waiting.
  bool idle();
  bool runIdleTask(const Pause& p);
  void wait(host::Program& program);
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
  bool desktopScaled_ = true;     // the window's scale is the desktop's, not chosen
  double ratio_ = 1;              // the window's pixels per unit as last laid out
  std::set<int> takenKeys_;       // scancodes whose release is the window's too

  std::deque<IdleTask> idle_;
  int64_t next_ = 0;  // the next frame, due at next_ x the frame's length
  bool inputRead_ = false;
  bool drawingLeft_ = true;
  class FrameTimes;
  std::unique_ptr<FrameTimes> times_;
};

}  // namespace app
