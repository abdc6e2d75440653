#pragma once
// The whole program on the headless platform, driven from C++ rather than
// from a scenario: the real host, movie, runtime and renderer over real files
// in a temporary folder of its own, the clock moved by hand. For tests and
// benchmarks that step frames in a loop.

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/Inside.h"
#include "movie/Movie.h"
#include "platform/headless/Headless.h"
#include "platform/posix/PosixFileSystem.h"
#include "runtime/Player.h"

namespace driver {

class HeadlessProgram {
 public:
  // The program's events (sounds, commands, dialogs) go to `events`, or
  // nowhere.
  explicit HeadlessProgram(std::ostream* events = nullptr)
      : dir_(newFolder()),
        sink_(events ? std::ofstream() : std::ofstream("/dev/null")),
        platform_(events ? *events : sink_, files_, dir_.string()),
        program_(platform_.services()) {
    program_.start();
  }
  ~HeadlessProgram() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  HeadlessProgram(const HeadlessProgram&) = delete;
  HeadlessProgram& operator=(const HeadlessProgram&) = delete;

  // One frame at the next grid point.
  void frame() {
    platform_.clock.advance(platform::headless::kUnitsPerFrame, [this] {
      program_.frame();
      return true;
    });
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  void keyDown(int vk) { program_.post({platform::WM_KEYDOWN, static_cast<uintptr_t>(vk)}); }
  void keyUp(int vk) { program_.post({platform::WM_KEYUP, static_cast<uintptr_t>(vk)}); }
  void key(int vk) {
    keyDown(vk);
    keyUp(vk);
  }
  void queueRandom(double r) { platform_.random.push(r); }

  host::Program& program() { return program_; }
  movie::Movie& movie() { return host::Inside(program_).movie; }
  rt::Player& player() { return host::Inside(program_).player; }
  const std::filesystem::path& folder() const { return dir_; }

 private:
  static std::filesystem::path newFolder() {
    static std::atomic<int> made{0};
    auto dir = std::filesystem::temp_directory_path() /
               ("bipit-" + std::to_string(::getpid()) + "-" + std::to_string(made++));
    std::filesystem::create_directories(dir);
    return dir;
  }

  std::filesystem::path dir_;
  std::ofstream sink_;
  platform::PosixFileSystem files_;
  platform::headless::HeadlessPlatform platform_;
  host::Program program_;
};

}  // namespace driver
