// Clips at depths, handles that know their clip is gone, and the order of a tick.

#include <gtest/gtest.h>

#include "RuntimeFixture.h"

namespace {

using rt::ClipRef;
using rt::Event;
using testing_rt::RuntimeTest;

// Exercises clips on a running player: attaching at depths, stale handles, path lookup, frame
// scripts and the order of work within a tick. The setup defines a three-frame box, starts the
// player and spends one tick, so each test begins with a root it can attach to. Tests act through
// ClipRef handles, and those about order have scripts and handlers append to a list as they run,
// then compare the whole list.
class ClipTest : public RuntimeTest {
 protected:
  void SetUp() override {
    lib.define("box").frames.resize(3);
    player.start();
    player.tick();  // the main timeline's first frame
  }
  ClipRef attach(const std::string& name, int depth) { return player.root().attachMovie("box", name, depth); }
};

TEST_F(ClipTest, HandleToRemovedClipYieldsNothingAndIgnoresActions) {
  ClipRef a = attach("a", 5);
  // The position is made non-zero first, so reading 0 after the removal shows the handle gives a
  // default and not the old 10.
  a.moveTo(10, 20);
  a.remove();
  EXPECT_FALSE(a);
  EXPECT_EQ(a.x(), 0);
  EXPECT_EQ(a.name(), "");
  a.setX(99);          // ignored, no crash
  a.gotoAndPlay(2);    // ignored
  a.setVar("t", 3.0);  // ignored
  EXPECT_FALSE(a.var("t").isSet());
  EXPECT_FALSE(player.find("a"));
  EXPECT_FALSE(a.empty()) << "a handle to a gone clip is not a null cell";
}

TEST_F(ClipTest, ReusedStorageDoesNotReviveOldHandles) {
  ClipRef a = attach("a", 5);
  a.remove();
  player.tick();  // sweep frees the slot
  ClipRef b = attach("b", 6);
  EXPECT_TRUE(b);
  EXPECT_FALSE(a) << "the old handle must not resolve to the clip now in its slot";
}

TEST_F(ClipTest, AttachAtTakenDepthReplacesTheClipThere) {
  ClipRef a = attach("a", 7);
  ClipRef b = attach("b", 7);
  EXPECT_FALSE(a);
  EXPECT_TRUE(b);
  // No tick has passed, so the replaced clip must leave the parent's child list during the attach
  // itself.
  EXPECT_EQ(player.root().get()->children.size(), 1u);
  EXPECT_EQ(player.find("b").depth(), 7);
}

TEST_F(ClipTest, LookupIgnoresLetterCaseAndFollowsPaths) {
  ClipRef outer = attach("Outer", 1);
  outer.attachMovie("box", "inner", 3);
  EXPECT_TRUE(player.find("outer"));
  EXPECT_TRUE(player.find("OUTER.Inner"));
  EXPECT_FALSE(player.find("outer.missing"));
  EXPECT_FALSE(player.find("missing.inner"));
}

TEST_F(ClipTest, RemovingAParentTakesItsChildren) {
  ClipRef outer = attach("outer", 1);
  ClipRef inner = outer.attachMovie("box", "inner", 3);
  outer.remove();
  EXPECT_FALSE(inner);
}

TEST_F(ClipTest, GotoRunsTheFrameScriptOnlyWhenTheFrameChanges) {
  logging("logger", 3);
  // Attaching already runs frame 1's script and logs c@1. The first jump to 3 logs c@3, the second
  // logs nothing, and the jump back logs c@1 again.
  ClipRef c = player.root().attachMovie("logger", "c", 1);
  c.gotoAndStop(3);
  c.gotoAndStop(3);
  c.gotoAndPlay(1);
  EXPECT_EQ(log, (std::vector<std::string>{"c@1", "c@3", "c@1"}));
}

TEST_F(ClipTest, PlayingClipLoopsAndStoppedClipStays) {
  logging("logger", 3);
  player.root().attachMovie("logger", "c", 1);
  // The three ticks take c to frames 2, 3 and back to 1. After d is attached and stopped, the
  // fourth tick moves only c, to 2.
  for (int i = 0; i < 3; ++i) player.tick();
  ClipRef d = player.root().attachMovie("logger", "d", 2);
  d.stop();
  player.tick();
  EXPECT_EQ(log, (std::vector<std::string>{"c@1", "c@2", "c@3", "c@1", "d@1", "c@2"}));
}

TEST_F(ClipTest, TickAdvancesTimelinesThenRunsHandlersInDisplayOrder) {
  logging("logger", 2);
  ClipRef hi = player.root().attachMovie("logger", "hi", 9);
  ClipRef lo = player.root().attachMovie("logger", "lo", 2);
  ClipRef kid = lo.attachMovie("logger", "kid", 1);
  // Drops the frame 1 entries the attaches logged, leaving only what the tick does.
  log.clear();
  // Handlers are installed in the order hi, lo, kid but must run as lo, kid, hi: depth 2 comes
  // before depth 9, and a parent before its child.
  for (ClipRef c : {hi, lo, kid})
    c.on(Event::EnterFrame, {"f", [this](ClipRef self) { log.push_back(self.name() + ".onEnterFrame"); }});
  player.tick();
  EXPECT_EQ(log, (std::vector<std::string>{"lo@2", "kid@2", "hi@2", "lo.onEnterFrame", "kid.onEnterFrame",
                                           "hi.onEnterFrame"}));
}

TEST_F(ClipTest, RemovalDuringTheWalkSkipsTheRemovedAndNeverRunsAClipTwice) {
  // Depths 1, 2 and 3 fix the walk order, so b is still waiting for its turn when a removes it.
  ClipRef a = attach("a", 1), b = attach("b", 2), c = attach("c", 3);
  std::vector<std::string> ran;
  auto note = [&ran](ClipRef self) { ran.push_back(self.name()); };
  // a removes itself and b; c attaches d, which must wait for the next tick.
  a.on(Event::EnterFrame, {"", [&](ClipRef self) {
                             // The name is noted before the removal, because a handle to a removed
                             // clip gives an empty name.
                             note(self);
                             self.remove();
                             b.remove();
                           }});
  b.on(Event::EnterFrame, {"", note});
  c.on(Event::EnterFrame, {"", [&](ClipRef self) {
                             note(self);
                             player.root().attachMovie("box", "d", 4).on(Event::EnterFrame, {"", note});
                           }});
  player.tick();
  EXPECT_EQ(ran, (std::vector<std::string>{"a", "c"}));
  ran.clear();
  // Otherwise c would run again and attach another d at depth 4, replacing the one whose first run
  // is being checked.
  c.clear(Event::EnterFrame);
  player.tick();
  EXPECT_EQ(ran, (std::vector<std::string>{"d"}));
}

TEST_F(ClipTest, ReplacingADepthDuringTheWalkRunsNeitherClipTwice) {
  ClipRef a = attach("a", 1), b = attach("b", 2);
  int runsOfNew = 0, runsOfOld = 0;
  b.on(Event::EnterFrame, {"", [&](ClipRef) { ++runsOfOld; }});
  a.on(Event::EnterFrame, {"", [&](ClipRef) {
                             // Depth 2 belongs to b, so this attach removes b before its turn. The
                             // new clip takes over the depth but not b's place in the current
                             // walk, hence both counts stay 0.
                             ClipRef fresh = attach("b2", 2);
                             fresh.on(Event::EnterFrame, {"", [&](ClipRef) { ++runsOfNew; }});
                           }});
  player.tick();
  EXPECT_EQ(runsOfOld, 0);
  EXPECT_EQ(runsOfNew, 0);
}

TEST_F(ClipTest, ReplacedHandlerRunsFromTheNextFrameAndDeletedOneStops) {
  ClipRef slot = attach("gameact", 1);
  ClipRef other = attach("other", 2);
  std::vector<std::string> ran;
  slot.on(Event::EnterFrame,
          {"first", [&](ClipRef self) {
             ran.push_back("first");
             // The handler replaces itself while it is running. The new one must not run in the
             // same walk, so "second" appears only with the second tick.
             self.on(Event::EnterFrame, {"second", [&](ClipRef) { ran.push_back("second"); }});
           }});
  // A handler later in the walk that an earlier clip deletes does not run.
  other.on(Event::EnterFrame, {"victim", [&](ClipRef) { ran.push_back("victim"); }});
  // Depth 0 puts this clip ahead of the other two, so the victim's handler is gone before the walk
  // reaches it.
  attach("killer", 0).on(Event::EnterFrame, {"", [&](ClipRef) { other.clear(Event::EnterFrame); }});
  player.tick();
  player.tick();
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(slot.handler(Event::EnterFrame)->name, "second");
}

TEST_F(ClipTest, HandlerInstalledByAFrameScriptFirstRunsAtTheNextFrame) {
  ClipRef slot = attach("gameact", 1);
  rt::Symbol& s = lib.define("starter");
  s.frames.resize(2);
  int runs = 0;
  // Index 1 is frame 2. Its script runs while timelines advance, which comes before the handlers
  // of the same tick, yet the handler it installs on the older clip must still wait for the next
  // tick.
  s.frames[1].script = [&](ClipRef) { slot.on(Event::EnterFrame, {"step", [&](ClipRef) { ++runs; }}); };
  player.root().attachMovie("starter", "starter", 2);
  player.tick();  // the starter enters frame 2 and fills the slot
  EXPECT_EQ(runs, 0);
  player.tick();
  EXPECT_EQ(runs, 1);
}

TEST_F(ClipTest, ClipThatRemovesItselfFromItsFrameScriptIsSafe) {
  rt::Symbol& s = lib.define("oneshot");
  s.frames.resize(2);
  s.frames[1].script = [](ClipRef self) {
    self.remove();
    self.setX(5);  // acting on itself after removal is ignored
  };
  // Attaching stops at frame 1, which has no script. The tick enters frame 2, so the clip
  // disappears while the player is advancing timelines.
  ClipRef c = player.root().attachMovie("oneshot", "c", 1);
  player.tick();
  EXPECT_FALSE(c);
}

}  // namespace
