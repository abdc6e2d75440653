// The turn as the slot walks it: the steps follow one another in the order
// of the step table, and what the slot holds reads back as the step put in.

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <vector>

#include "driver/Scenario.h"
#include "host/Inside.h"
#include "movie/Movie.h"

namespace {

using movie::Step;

// A game with rows 20 and 22 of the left pit one block short, and a pair
// that fills both gaps when dropped.
struct Clearing {
  std::ostringstream out, err;
  driver::Session run{out, err};
  Clearing() {
    for (const char* line : {"menu", "rand 0 0", "call startGame", "call wipeFigs", "pit 0 20 222222.22222",
                             "pit 0 21 .33333.33333", "pit 0 22 444444.44444", "pit 0 23 555555555.55",
                             "set nexttime 0", "rand 0.5 0", "call newFigs"})
      EXPECT_TRUE(run.feed(line)) << line << err.str();
  }
  movie::Movie& movie() { return host::Inside(*run.program()).movie; }
};

TEST(Steps, AClearingTurnWalksTheTableInOrder) {
  Clearing c;
  ASSERT_TRUE(c.run.feed("keydown space"));
  // Each step the slot held, once however many frames it waited.
  std::vector<Step> walked;
  for (int f = 0; f < 200 && (walked.size() < 2 || walked.back() != Step::NewFigs); ++f) {
    std::optional<Step> s = c.movie().slot();
    ASSERT_TRUE(s) << "the slot emptied at frame " << f;
    if (walked.empty() || walked.back() != *s) walked.push_back(*s);
    ASSERT_TRUE(c.run.feed("frame"));
  }
  EXPECT_EQ(walked, (std::vector<Step>{Step::WaitForAction, Step::Lightning1, Step::Explode,
                                       Step::RemoveLayers, Step::UpdateScore, Step::NewFigs}));
}

TEST(Steps, TheSlotReadsBackAsTheStepPutInUnderItsRoutinesName) {
  Clearing c;
  movie::Movie& m = c.movie();
  std::vector<std::string> wrong;
  for (int i = 0; i <= static_cast<int>(Step::ReclEvent); ++i) {
    const Step s = static_cast<Step>(i);
    m.setSlot(s);
    if (m.slot() != s) wrong.push_back(std::string(movie::Movie::step(s).name) + " reads back as another");
    c.out.str("");
    ASSERT_TRUE(c.run.feed("get gameact.onEnterFrame"));
    if (c.out.str() != "gameact.onEnterFrame=" + std::string(movie::Movie::step(s).name) + "\n")
      wrong.push_back("the driver prints " + c.out.str());
  }
  m.clearSlot();
  if (m.slot()) wrong.push_back("an empty slot reads as a step");
  EXPECT_EQ(wrong, std::vector<std::string>{});
}

}  // namespace
