#pragma once
// A whole program on the headless platform, for benchmarks: the real host,
// movie, runtime and renderer, with the clock moved by hand.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "host/Program.h"
#include "movie/Movie.h"
#include "platform/headless/Headless.h"
#include "platform/posix/PosixFileSystem.h"
#include "render/Renderer.h"
#include "runtime/Player.h"

namespace bench {

class Session {
 public:
  Session()
      : dir_(std::filesystem::temp_directory_path() / ("bipit-bench-" + std::to_string(::getpid()))),
        sink_("/dev/null"),
        platform_(sink_, files_, (std::filesystem::create_directories(dir_), dir_.string())),
        program_(platform_.services()) {
    program_.start();
  }
  ~Session() { std::filesystem::remove_all(dir_); }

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
  void key(int vk) {
    program_.post({host::WM_KEYDOWN, static_cast<uintptr_t>(vk)});
    program_.post({host::WM_KEYUP, static_cast<uintptr_t>(vk)});
  }
  void keyDown(int vk) { program_.post({host::WM_KEYDOWN, static_cast<uintptr_t>(vk)}); }
  void queueRandom(double r) { platform_.random.push(r); }

  host::Program& program() { return program_; }
  movie::Movie& movie() { return program_.movie(); }
  rt::Player& player() { return program_.player(); }

 private:
  std::filesystem::path dir_;
  std::ofstream sink_;
  platform::PosixFileSystem files_;
  platform::headless::HeadlessPlatform platform_;
  host::Program program_;
};

}  // namespace bench
