#pragma once
// The whole program on the headless platform: the real host, movie, runtime
// and renderer over real files in a folder of its own, the clock moved by
// hand. The one place where the program is put together without a window:
// the scenario driver runs every scenario on one, and the tests and
// benchmarks that step frames from C++ use one directly.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

#include "host/Program.h"
#include "movie/Movie.h"
#include "platform/Messages.h"
#include "platform/headless/Headless.h"
#include "platform/headless/TempFolder.h"
#include "platform/posix/PosixFileSystem.h"
#include "runtime/Player.h"

namespace driver {

class HeadlessProgram {
 public:
  // Not started yet: the folder, the random source and the file faults can
  // still be arranged before start(). The platform's events go to `events`.
  struct Unstarted {};
  HeadlessProgram(std::ostream& events, Unstarted);
  // Started at once in a new temporary folder; the program's events (sounds,
  // commands, dialogs) go to `events`, or nowhere.
  explicit HeadlessProgram(std::ostream* events = nullptr);
  HeadlessProgram(const HeadlessProgram&) = delete;
  HeadlessProgram& operator=(const HeadlessProgram&) = delete;

  // ---- Set-up --------------------------------------------------------------

  // The clock, the random source, the devices and the file faults.
  platform::headless::HeadlessPlatform& platform() { return platform_; }
  // The program's folder, so the score file is FOLDER/bipit.top: the one
  // given, else a new empty temporary one, made at the first call and
  // removed with this object. Empty when no temporary folder can be made.
  const std::string& folder();
  // Only before start(). A temporary folder already made is still removed.
  void setFolder(std::string dir) { folder_ = std::move(dir); }
  // Where the host reads and writes the score file; before start() it looks
  // in folder().
  std::string scoreFilePath();
  // The program entry up to the message loop: create the form, show it,
  // Play. `sound` plays instead of the recording device; `commands` sees
  // every command the movie sends from the first on.
  void start(platform::SoundDevice* sound = nullptr,
             std::function<void(const std::string& verb, const std::string& arg)> commands = {});
  bool started() const { return program_ != nullptr; }

  // ---- Frames --------------------------------------------------------------

  // Called around each frame, at the frame's time: for limits and checks of
  // a run. Before the frame it may throw, and the frame does not run.
  std::function<void()> beforeFrame, afterFrame;
  // Moves the clock to the next grid point and runs the frame there; false
  // once the program has ended.
  bool frame();
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  // Moves the clock on by `units` (of 1/19 ms), running every frame whose
  // grid point it passes or reaches; it stops at the frame that ends the
  // program.
  void advance(int64_t units);
  // Frames the program has run.
  int64_t framesRun() const { return framesRun_; }

  // ---- Input, between frames at the current clock ---------------------------

  void post(const platform::Message& m) { program_->post(m); }
  void post(unsigned message, uintptr_t wParam, double x = 0, double y = 0, std::string text = {});
  void keyDown(int vk) { post(platform::WM_KEYDOWN, static_cast<uintptr_t>(vk)); }
  void keyUp(int vk) { post(platform::WM_KEYUP, static_cast<uintptr_t>(vk)); }
  void key(int vk) {
    keyDown(vk);
    keyUp(vk);
  }
  void queueRandom(double r) { platform_.random.push(r); }

  // ---- The way to the menu ------------------------------------------------

  // From the start to the menu, as the scenarios, the tests and the
  // benchmarks all reach it: the start-up's five frames, Space to skip the
  // title, and two frames, the first of which puts up the menu. `afterInput`
  // runs after each input (a run's checks). An ending program stops the rest.
  void toMenu(const std::function<void()>& afterInput = {});

  // ---- The program, once started ---------------------------------------------

  host::Program& program() { return *program_; }
  movie::Movie& movie();
  rt::Player& player();

 private:
  bool runFrame();

  std::ostream discard_{nullptr};
  platform::PosixFileSystem files_;
  platform::headless::HeadlessPlatform platform_;
  std::string folder_;
  std::optional<platform::headless::TempFolder> temp_;  // made here, removed at the end
  int64_t framesRun_ = 0;
  // Last, so that it goes first: it may still touch its files on the way out.
  std::unique_ptr<host::Program> program_;
};

}  // namespace driver
