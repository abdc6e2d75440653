// The display watchdog: a server that takes the connection and never answers
// ends the program within the limit, with its line; what comes after the
// answer (the rest of SDL's start) is never timed.

#include "platform/sdl/Display.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

using platform::sdl::answersWithin;
using namespace std::chrono_literals;

constexpr long kLimitMs = 150;
const char* const kLine = "bipit: the display :9 does not answer";

// Blocks as a read from a server that never sends does; only a signal ends it.
bool neverAnswers() {
  for (;;) ::pause();
}

TEST(DisplayWatchdogDeathTest, ASilentServerEndsTheProgramWithItsLine) {
  EXPECT_EXIT(answersWithin(kLimitMs, kLine, neverAnswers), testing::ExitedWithCode(1),
              "^bipit: the display :9 does not answer\n$");
}

TEST(DisplayWatchdogDeathTest, AnAnswerJustInTimeIsTakenWhateverFollowsIt) {
  // The step answers close to the limit; then a start far slower than the
  // limit (a session bus launched, a loaded machine) must be left to finish.
  struct Case {
    bool answer;
    std::chrono::milliseconds step;
  };
  for (const Case c : {Case{true, 0ms}, Case{false, 0ms}, Case{true, 100ms}}) {
    EXPECT_EXIT(
        {
          const bool got = answersWithin(kLimitMs, kLine, [&] {
            std::this_thread::sleep_for(c.step);
            return c.answer;
          });
          std::this_thread::sleep_for(std::chrono::milliseconds(4 * kLimitMs));
          std::exit(got == c.answer ? 0 : 3);
        },
        testing::ExitedWithCode(0), "")
        << "answer " << c.answer << " after " << c.step.count() << " ms";
  }
}

}  // namespace
