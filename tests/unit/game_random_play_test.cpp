// Long games with random keys: the grids and the stage must agree after every frame.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <sstream>

#include "host/Program.h"
#include "movie/Movie.h"
#include "platform/headless/Headless.h"
#include "platform/posix/PosixFileSystem.h"

namespace {

namespace fs = std::filesystem;

class RandomPlay : public ::testing::Test {
 protected:
  RandomPlay()
      : dir_(fs::temp_directory_path() / ("bipit-play-" + std::to_string(::getpid()))),
        platform_(events_, files_, (fs::create_directories(dir_), dir_.string())),
        program_(platform_.services()) {}
  ~RandomPlay() override { fs::remove_all(dir_); }

  void frame() {
    platform_.clock.advance(platform::headless::kUnitsPerFrame, [this] {
      program_.frame();
      return true;
    });
  }
  void key(unsigned msg, int vk) { program_.post({msg, static_cast<uintptr_t>(vk)}); }

  fs::path dir_;
  std::ostringstream events_;
  platform::PosixFileSystem files_;
  platform::headless::HeadlessPlatform platform_;
  host::Program program_;
};

TEST_F(RandomPlay, GridsAndStageAgreeThroughManyGames) {
  program_.start();
  std::mt19937 rng(7);
  const int steering[] = {37, 39, 38, 40, 32};  // left, right, up, down, space
  int games = 0;
  for (int f = 0; f < 30000 && !program_.terminated(); ++f) {
    frame();
    movie::Movie& m = program_.movie();
    if (m.gamestate != m.gamest) {
      // Menu or game over: start the next game at a random speed.
      key(host::WM_KEYUP, 48 + static_cast<int>(rng() % 10));
      key(host::WM_KEYUP, 13);
      ++games;
    } else if (rng() % 3 == 0) {
      int vk = steering[rng() % 5];
      key(host::WM_KEYDOWN, vk);
      if (rng() % 4) key(host::WM_KEYUP, vk);
    }
    std::vector<std::string> bad = m.checkInvariants();
    ASSERT_TRUE(bad.empty()) << "frame " << f << ": " << bad.front();
    events_.str("");
  }
  EXPECT_GT(games, 3) << "random play should finish several games";
}

}  // namespace
