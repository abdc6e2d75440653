// The driver's `check` and `checkeach`: quiet on a run that is well, and
// each kind of breakage reported; the confined run and the frame budget of
// the fuzzing mode; the line-by-line session.

#include <gtest/gtest.h>

#include <sstream>

#include "driver/Scenario.h"
#include "host/Inside.h"
#include "host/Program.h"
#include "movie/Movie.h"
#include "runtime/Player.h"

using namespace driver;

namespace {

class Checked : public ::testing::Test {
 protected:
  // Feeds each line; returns what they printed.
  std::string feed(const std::string& lines) {
    std::istringstream in(lines);
    for (std::string l; std::getline(in, l);) session.feed(l);
    std::string text = out.str();
    out.str("");
    return text;
  }
  movie::Movie& movie() { return host::Inside(*session.program()).movie; }
  rt::Player& player() { return host::Inside(*session.program()).player; }
  // A game running, past its first spawn.
  void startGame() {
    feed("menu\nframe\nkey enter\nframe 2\n");
    ASSERT_EQ(movie().gamestate, movie().gamest);
  }

  // The streams come before the session that is built on them, so they are made first and
  // destroyed last.
  std::ostringstream out, err;
  Session session{out, err};
};

TEST_F(Checked, AWellRunIsQuietOnEveryScreen) {
  // With checkeach on, every step of the run is checked as well as the explicit `check` lines, so
  // a fault between two screens would also be printed.
  std::string start = feed("checkeach on\nstart\nframe 5\ncheck\n");
  EXPECT_TRUE(start.ends_with("\ncheck ok\n")) << start;
  std::string drops;
  for (int i = 0; i < 150; ++i) drops += "key space\nframe 12\n";
  // Menu, help, a game, paused, game over, name entry, the table.
  std::string run = feed(
      "key space\nframe 3\ncheck\nkey h\ncheck\nkey esc\nkey enter\nframe 40\nkey left\nkey up\ncheck\n"
      "key p\ncheck\nkey p\n" +
      drops + "check\nkey n\nframe 2\ntype Zoë\nkey enter\ncheck\n");
  // Violations start with "! " and refused lines with "error: "; neither may occur anywhere in the
  // run.
  for (const char* bad : {"! ", "error: "}) EXPECT_EQ(run.find(bad), std::string::npos) << run;
  size_t oks = 0;
  for (size_t at = run.find("check ok\n"); at != std::string::npos; at = run.find("check ok\n", at + 1))
    ++oks;
  // One for each `check` line fed: after the menu, the help, the moves in the game, the pause, the
  // drops and the name entry.
  EXPECT_EQ(oks, 6u) << run;
  EXPECT_TRUE(player().root().child("topten")) << "the run reached the table";
}

// A fresh game for each case: a counter set out of its range is reported
// by the next check.
TEST(CheckedCounters, OutOfTheirRanges) {
  struct Case {
    const char* set;
    const char* reported;
  };
  const Case cases[] = {
      {"set speed 12", "! invariant: speed out of range: 12\n"},
      {"set speed 2.5", "! invariant: speed out of range: 2.5\n"},
      {"set ispaused 3", "! invariant: ispaused out of range: 3\n"},
      {"set controlenabled -1", "! invariant: controlenabled out of range: -1\n"},
      {"set maxscore -1", "! invariant: maxscore out of range: -1\n"},
      {"set numact 4", "! invariant: numact out of range: 4\n"},
      {"set score 12.5", "! invariant: score out of range: 12.5\n"},
      {"set gamestate 7", "! invariant: gamestate is neither the menu's nor the game's: 7\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    std::istringstream in(std::string("menu\nframe\nkey enter\nframe 2\ncheck\n") + c.set + "\ncheck\n");
    std::ostringstream out, err;
    ASSERT_EQ(runScenario(in, out, err), 0);
    std::string got = out.str();
    EXPECT_NE(got.find("check ok\n"), std::string::npos) << "the game was well before:\n" << got;
    EXPECT_NE(got.find(c.reported), std::string::npos) << got;
  }
}

TEST_F(Checked, ADisplayThatDoesNotShowItsCounter) {
  startGame();
  // The score's units digit goes behind the movie's back.
  rt::ClipRef units = player().root().child("dig" + std::to_string(static_cast<int>(movie().depth2) + 5));
  ASSERT_TRUE(units);
  units.remove();
  // A new game's score is 0, so that is the number the missing digit fails to show.
  EXPECT_EQ(feed("check\n"), "! invariant: the score display does not show 0\n");
  // Drawing the score again puts the removed digit back, and the check is content without any
  // change to the counter.
  movie().showNum(movie().score, 1);
  EXPECT_EQ(feed("check\n"), "check ok\n");
  movie().lines = 1234;  // counted, never shown
  EXPECT_EQ(feed("check\n"), "! invariant: the lines display does not show 1234\n");
}

TEST_F(Checked, StageAndGridsThatDisagree) {
  startGame();
  // A second clip answering to the controller's name.
  rt::ClipRef twin = player().root().attachMovie("btHelp", "gameact", 9000);
  // The name alone is the fault: the twin is a btHelp clip at another depth, yet it answers to
  // "gameact".
  EXPECT_EQ(feed("check\n"), "! invariant: two clips on the main timeline are named \"gameact\"\n");
  twin.remove();
  EXPECT_EQ(feed("check\n"), "check ok\n");
  // A block of the falling piece removed from the stage while its cell holds it.
  rt::ClipRef cell;
  // The loop keeps the last filled cell it meets; any block of the pit would serve.
  for (auto& row : movie().pits[0])
    for (rt::ClipRef& c : row)
      if (c) cell = c;
  ASSERT_TRUE(cell);
  // Only the clip goes. The grid's own reference stays in its cell, which is the disagreement the
  // check has to find.
  cell.remove();
  std::string got = feed("check\n");
  EXPECT_NE(got.find("holds a clip that is gone"), std::string::npos) << got;
}

TEST_F(Checked, AHandlerOnAClipOffTheStage) {
  startGame();
  rt::ClipRef gone = player().root().child("keydownact");
  ASSERT_TRUE(gone);
  // A second reference taken before the removal, so the probe can still be handed the clip that
  // left.
  rt::ClipRef kept = gone;
  gone.remove();
  // What the runtime would do if it ran a handler it should have dropped.
  ASSERT_TRUE(player().handlerProbe);
  player().handlerProbe(kept);
  // This clip is still on the stage, so its handler is in order; the single line expected below
  // shows it is not reported.
  player().handlerProbe(player().root().child("keyupact"));
  EXPECT_EQ(feed("check\n"), "! invariant: a handler ran on a clip that left the stage\n");
  EXPECT_EQ(feed("check\n"), "check ok\n") << "reported once";
}

TEST_F(Checked, CheckEachPrintsOnlyWhatIsBrokenAndStopsPrinting) {
  startGame();
  EXPECT_EQ(feed("checkeach on\nframe 10\nkey left\n"), "");
  std::string got = feed("set speed 12\nframe 300\n");
  size_t lines = 0;
  for (char ch : got) lines += ch == '\n';
  EXPECT_EQ(lines, 201u) << "200 violations and the notice that printing stops";
  EXPECT_NE(got.find("! invariant: speed out of range: 12\n"), std::string::npos);
  EXPECT_NE(got.find("! invariant: further violations are not printed\n"), std::string::npos);
  EXPECT_EQ(feed("checkeach off\nframe\ncheckeach maybe\n"), "error: 12: checkeach takes on or off\n");
}

TEST(ConfinedRun, RefusesPathsAndSpendsOnlyItsBudget) {
  struct Case {
    std::string scenario;
    std::string last;
  };
  // The budget covers the whole run, not one command: after `frame 30` only 20 frames are left,
  // and 100000 ms at 19 frames a second needs 1900. Using exactly 50 is allowed, as the last case
  // shows, and the `get` after it still runs.
  const Case cases[] = {
      {"dir /\nstart\n", "error: 1: dir is not allowed in a confined run"},
      {"start\nshot /tmp/x.png\n", "error: 2: shot is not allowed in a confined run"},
      {"start\nframe 99999999\nget score\n", "error: 2: the run's budget of 50 frames is spent"},
      {"start\nframe 30\nadvance 1e6\n", "error: 3: bad time 1e6"},
      {"start\nframe 30\nadvance 100000\n", "error: 3: the run's budget of 50 frames is spent"},
      {"start\nuntil gamestate=7 1000000\n", "error: 2: the run's budget of 50 frames is spent"},
      {"start\nframe 50\nget gamestate\n", "gamestate="},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    std::istringstream in(c.scenario);
    std::ostringstream out, err;
    RunOptions o;
    o.frameBudget = 50;
    o.confined = true;
    int status = runScenario(in, out, err, o);
    std::string text = out.str();
    // Without the final line end, rfind finds the break before the last line. When the error is
    // the only line, rfind gives npos, and adding 1 wraps to 0, so the whole text is compared.
    text.pop_back();
    EXPECT_EQ(text.substr(text.rfind('\n') + 1), c.last);
    EXPECT_EQ(status, c.last.starts_with("error") ? 2 : 0);
  }
}

// The fuzzing mode's switch: checked from the first line on, as if the
// scenario began with `checkeach on`.
TEST(CheckedRun, AnOptionTurnsTheCheckOnFromTheStart) {
  const std::string scenario = "menu\nframe\nkey enter\nframe\nset ispaused 5\nframe\n";
  for (bool on : {false, true}) {
    std::istringstream in(scenario);
    std::ostringstream out, err;
    RunOptions o;
    o.checkEach = on;
    ASSERT_EQ(runScenario(in, out, err, o), 0);
    EXPECT_EQ(out.str().find("! invariant: ispaused out of range: 5\n") != std::string::npos, on)
        << out.str();
  }
}

TEST(SessionFeed, PrintsWhatTheWholeScenarioPrints) {
  const std::string scenario = "start\nframe 5\nkey space\nframe 3\nget gamestate\nclose\nframe\n";
  std::istringstream in(scenario);
  std::ostringstream whole, err;
  ASSERT_EQ(runScenario(in, whole, err), 0);

  std::ostringstream fed;
  Session s(fed, err);
  std::istringstream lines(scenario);
  std::vector<bool> going;
  // feed answers false from the `close` line on, and the `frame` after it is refused too.
  for (std::string l; std::getline(lines, l);) going.push_back(s.feed(l));
  EXPECT_EQ(fed.str(), whole.str());
  EXPECT_EQ(going, (std::vector<bool>{true, true, true, true, true, false, false})) << "over at the exit";
  EXPECT_EQ(s.status(), 0);
  // 5 and 3 frames; the one after `close` is not run and not counted.
  EXPECT_EQ(s.frames(), 8);
}

}  // namespace
