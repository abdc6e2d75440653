// Long games with random keys: the grids and the stage must agree after every frame.

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

#include "driver/HeadlessProgram.h"
#include "platform/VirtualKeys.h"

namespace {

class RandomPlay : public ::testing::Test {
 protected:
  RandomPlay() : session_(&events_) {}
  void key(unsigned msg, int vk) { session_.post(msg, static_cast<uintptr_t>(vk)); }

  std::ostringstream events_;
  driver::HeadlessProgram session_;
  host::Program& program_ = session_.program();
};

TEST_F(RandomPlay, GridsAndStageAgreeThroughManyGames) {
  std::mt19937 rng(7);
  const int steering[] = {vk::Left, vk::Right, vk::Up, vk::Down, vk::Space};
  int games = 0;
  std::string firstBreak;
  for (int f = 0; f < 30000 && !program_.terminated() && firstBreak.empty(); ++f) {
    session_.frame();
    movie::Movie& m = session_.movie();
    if (m.gamestate != m.gamest) {
      // Menu or game over: start the next game at a random speed.
      key(platform::WM_KEYUP, '0' + static_cast<int>(rng() % 10));
      key(platform::WM_KEYUP, vk::Enter);
      ++games;
    } else if (rng() % 3 == 0) {
      int vk = steering[rng() % 5];
      key(platform::WM_KEYDOWN, vk);
      if (rng() % 4) key(platform::WM_KEYUP, vk);
    }
    std::vector<std::string> bad = m.checkInvariants();
    if (!bad.empty()) firstBreak = "frame " + std::to_string(f) + ": " + bad.front();
    events_.str("");
  }
  EXPECT_EQ(firstBreak, "");
  EXPECT_GT(games, 3) << "random play should finish several games";
}

}  // namespace
