// The headless platform: clock grid, scripted random, recorded events and
// injected file faults.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "Fakes.h"
#include "Recordings.h"
#include "assets/Sounds.h"
#include "platform/headless/Headless.h"
#include "platform/headless/TempFolder.h"

using namespace platform;
using namespace platform::headless;

namespace {

// ---- Clock -----------------------------------------------------------------

TEST(VirtualClock, FramesFallOnTheExactGrid) {
  VirtualClock c;
  EXPECT_EQ(c.nowMs(), 0);
  // A frame lasts 1000/19 ms, which is no whole number, so a clock that summed rounded steps would
  // drift away from the grid over a run this long.
  for (int k = 1; k <= 100000; ++k) {
    c.toNextFrame();
    ASSERT_EQ(c.frame(), k);
    // getTimer reads the clock rounded down; on the grid that must equal
    // integer division, with no drift however many frames have run.
    ASSERT_EQ(std::floor(c.nowMs()), (int64_t{k} * 1000) / 19) << "frame " << k;
  }
}

TEST(VirtualClock, NineteenFramesMakeExactlyOneSecond) {
  VirtualClock c;
  for (int k = 0; k < 19; ++k) c.toNextFrame();
  // The doubles are compared for equality, with no tolerance, so a tiny error left over from
  // adding fractions would show here.
  EXPECT_EQ(c.nowMs(), 1000.0);
  for (int k = 0; k < 19 * 3600; ++k) c.toNextFrame();
  // An hour more, 19 * 3600 frames, adds 3600000 ms to the 1000 already run.
  EXPECT_EQ(c.nowMs(), 3601000.0);
}

TEST(VirtualClock, AdvanceRunsEveryGridPointPassedOrReached) {
  struct Case {
    int64_t fromFrames;  // frames run before
    int64_t extraUnits;  // then moved on by this many units without a frame
    int64_t ms;          // advance
    // The frame numbers at which the callback is expected to run, in order.
    std::vector<int64_t> frames;
    // Where the clock must stand at the end. A millisecond is 19 units and a frame 1000, so both
    // are whole numbers and positions can be compared exactly.
    int64_t endUnits;
  };
  // Frame 1 is at 1000 units. 52 ms are 988 units and fall short of it, 53 ms are 1007 and pass
  // it. Starting at 988, a single millisecond more is enough. An advance that ends right on a grid
  // point runs that frame too, as the 1000 ms rows show.
  const Case cases[] = {
      {0, 0, 0, {}, 0},
      {0, 0, 52, {}, 52 * 19},   // frame 1 is at 52.63 ms
      {0, 0, 53, {1}, 53 * 19},  // passed
      {0, 0, 1000, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}, 19000},  // reached
      {19, 0, 52, {}, 19000 + 52 * 19},  // from a grid point, the next is 52.63 ms on
      {0, 52 * 19, 1, {1}, 53 * 19},     // from between grid points
      {2, 0, 1000, {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}, 2000 + 19000},
  };
  size_t checked = 0;
  for (const Case& t : cases) {
    VirtualClock c;
    for (int64_t k = 0; k < t.fromFrames; ++k) c.toNextFrame();
    // Puts the clock between grid points. The amounts in the table stay below a frame, so no frame
    // falls in this step and the callback has nothing to do.
    c.advance(t.extraUnits, [] { return true; });
    std::vector<int64_t> seen;
    std::vector<int64_t> seenUnits;
    // The callback notes the clock as it is during the frame; returning true lets the advance go
    // on.
    EXPECT_TRUE(c.advance(t.ms * kUnitsPerMs, [&] {
      seen.push_back(c.frame());
      seenUnits.push_back(c.units());
      return true;
    }));
    EXPECT_EQ(seen, t.frames) << "from " << t.fromFrames << " + " << t.extraUnits << " advance " << t.ms;
    // During a frame the clock has to stand on that frame's own grid point, not already at the end
    // of the advance: frame 1 of a 53 ms advance sees 1000 units, not 1007.
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seenUnits[i], seen[i] * kUnitsPerFrame);
    EXPECT_EQ(c.units(), t.endUnits);
    ++checked;
  }
  // Shows that the loop went through the whole table.
  EXPECT_EQ(checked, std::size(cases));
}

TEST(VirtualClock, AdvanceStopsAtTheFrameThatSaysStop) {
  VirtualClock c;
  int n = 0;
  // The callback returns true for the first and second frame and false for the third, which makes
  // advance return false as well.
  EXPECT_FALSE(c.advance(1000 * kUnitsPerMs, [&] { return ++n < 3; }));
  EXPECT_EQ(n, 3);
  EXPECT_EQ(c.frame(), 3);
  // The clock stays at the frame that stopped it, at 3000 units, and does not go on to the 19000
  // that were asked for.
  EXPECT_EQ(c.units(), 3 * kUnitsPerFrame);
}

// ---- Random ----------------------------------------------------------------

TEST(ScriptedRandom, QueueFirstThenTheSeededGenerator) {
  // Built with the same default seed as the generator below, so its first five draws say what must
  // follow the queue there.
  ScriptedRandom plain;
  std::vector<double> unscripted;
  for (int i = 0; i < 5; ++i) unscripted.push_back(plain.next());

  ScriptedRandom r;
  r.push(0.5);
  r.push(0);
  r.push(0.999);
  EXPECT_EQ(r.queued(), 3u);
  EXPECT_EQ(r.next(), 0.5);
  EXPECT_EQ(r.next(), 0);
  EXPECT_EQ(r.next(), 0.999);
  // The queue takes no draws from the generator.
  for (double u : unscripted) EXPECT_EQ(r.next(), u);
}

TEST(ScriptedRandom, SeedsGiveRepeatableDistinctSequences) {
  // Without an argument the seed is 1, so the first two generators have to agree draw by draw.
  ScriptedRandom a, b(1), c(2);
  bool differs = false;
  for (int i = 0; i < 1000; ++i) {
    double x = a.next();
    ASSERT_GE(x, 0);
    ASSERT_LT(x, 1);
    EXPECT_EQ(x, b.next());
    // Different seeds may still give an equal value now and then, so one difference in the
    // thousand draws is enough.
    if (x != c.next()) differs = true;
  }
  EXPECT_TRUE(differs);
  // Reseeding starts the sequence again.
  ScriptedRandom fresh(7);
  double first = fresh.next();
  // This generator is already a thousand draws along; seeding must drop that position as well as
  // change the seed.
  a.seed(7);
  EXPECT_EQ(a.next(), first);
}

// ---- Sound, browser, dialogs -----------------------------------------------

TEST(RecordingSound, SoundsFinishWhenTheClockPassesTheirLength) {
  std::ostringstream out;
  VirtualClock clock;
  RecordingSound s(out, clock);
  // Lengths are given in seconds, the clock runs in milliseconds.
  const double fallMs = assets::soundLength("fallsnd") * 1000;      // about 81 ms
  const double cannonMs = assets::soundLength("cannonsnd") * 1000;  // about 781 ms
  ASSERT_GT(fallMs, 0);
  // The steps below need the second sound to end well before the first one started.
  ASSERT_GT(cannonMs, fallMs);

  int cannon = s.play(soundtest::recording("cannonsnd"));
  int fall = s.play(soundtest::recording("fallsnd"));
  // Ids are above zero because play returns 0 for a sound that did not start.
  EXPECT_GT(cannon, 0);
  EXPECT_GT(fall, 0);
  EXPECT_NE(cannon, fall);
  EXPECT_EQ(out.str(), "> sound cannonsnd\n> sound fallsnd\n");
  EXPECT_TRUE(s.takeFinished().empty());

  // Stops at the last frame that is not after the given time, so the clock may end up to one
  // frame, 52.63 ms, short of it. That is why the calls below ask for 60 ms more than the length:
  // the clock is then surely past the end of the sound.
  auto runTo = [&](double ms) {
    while (clock.nowMs() + 1000.0 / 19 <= ms) clock.toNextFrame();
  };
  runTo(fallMs - 1);
  EXPECT_TRUE(s.takeFinished().empty());
  runTo(fallMs + 60);
  // The cannon is still playing, so only the shorter sound is reported although it was started
  // second.
  EXPECT_EQ(s.takeFinished(), std::vector<int>{fall});
  EXPECT_TRUE(s.takeFinished().empty()) << "reported once only";
  runTo(cannonMs + 60);
  EXPECT_EQ(s.takeFinished(), std::vector<int>{cannon});
  EXPECT_EQ(s.playing(), 0u);
}

TEST(RecordingSound, FinishedSoundsComeInTheOrderTheyEnded) {
  std::ostringstream out;
  VirtualClock clock;
  RecordingSound s(out, clock);
  int longer = s.play(soundtest::recording("scoreupsnd"));
  int shorter = s.play(soundtest::recording("explodesnd"));
  // Sixty frames are about 3158 ms. Both sounds end before the one call below, so their order
  // there must come from when they ended; the order of starting would give the reverse.
  for (int k = 0; k < 60; ++k) clock.toNextFrame();
  EXPECT_EQ(s.takeFinished(), (std::vector<int>{shorter, longer}));
}

TEST(RecordingSound, StopAllCancelsAndUnknownNamesNeverStart) {
  std::ostringstream out;
  VirtualClock clock;
  RecordingSound s(out, clock);
  s.play(soundtest::recording("fallsnd"));
  // An unknown name yields 0 and also writes no line, as the full output at the end shows.
  EXPECT_EQ(s.play(soundtest::recording("nosuchsnd")), 0);
  s.stopAll();
  EXPECT_EQ(s.playing(), 0u);
  // Long enough for the stopped sound to have run out, had it still been counted as playing.
  for (int k = 0; k < 100; ++k) clock.toNextFrame();
  EXPECT_TRUE(s.takeFinished().empty());
  int again = s.play(soundtest::recording("fallsnd"));
  EXPECT_GT(again, 0);
  EXPECT_EQ(out.str(), "> sound fallsnd\n> stopsounds\n> sound fallsnd\n");
}

TEST(EventLines, EmptyLastFieldsLeaveNoTrailingBlank) {
  struct Case {
    std::string url, target, caption, text, expected;
  };
  // A row with a url goes to the browser, the others to the dialogs. In a dialog's text both a CR
  // LF pair and a lone LF become the two characters \n, which keeps an event on one line.
  const Case cases[] = {
      {"https://a.example/", "_blank", "", "", "> url https://a.example/ _blank\n"},
      {"https://a.example/", "", "", "", "> url https://a.example/\n"},
      {"", "", "Bipit", "File not found.", "> dialog Bipit | File not found.\n"},
      {"", "", "Bipit", "", "> dialog Bipit\n"},
      {"", "", "Bipit", "two\r\nlines\n", "> dialog Bipit | two\\nlines\\n\n"},
  };
  std::vector<std::string> got, want;
  for (const Case& c : cases) {
    std::ostringstream out;
    if (!c.url.empty())
      RecordingBrowser(out).open(c.url, c.target);
    else
      AnsweringDialogs(out).show(c.caption, c.text, DialogIcon::Error);
    got.push_back(out.str());
    want.push_back(c.expected);
  }
  EXPECT_EQ(got, want);
}

// ---- Files -----------------------------------------------------------------

// The faults in front of the in-memory folder, so that they can be checked
// against what was stored.
class FaultyFiles : public ::testing::Test {
 protected:
  fakes::MemoryFileSystem fs;
};

TEST_F(FaultyFiles, ProgramLivesInTheGivenFolder) {
  // The slash is added only where the folder does not already end in one.
  EXPECT_EQ(FaultyFileSystem(fs, "/game/dir").programPath(), "/game/dir/bipit");
  EXPECT_EQ(FaultyFileSystem(fs, "rel/").programPath(), "rel/bipit");
  EXPECT_EQ(FaultyFileSystem(fs, "/").programPath(), "/bipit");
}

TEST_F(FaultyFiles, FaultsHitOnlyTheirKindAndRunOutInOrder) {
  fs.files["f"] = "abcd";
  // The arguments are kind, code and how often, once if left out: two failures with 5, then one
  // with 3, which makes three pending.
  fs.failNext(FileOp::Open, 5, 2);
  fs.failNext(FileOp::Open, 3);
  EXPECT_EQ(fs.pendingFaults(FileOp::Open), 3);
  FileSystem::Handle h = -1;
  // Create has no fault queued, so it succeeds and uses up none of those waiting for Open.
  EXPECT_EQ(fs.create("g", h), 0) << "another kind passes";
  EXPECT_EQ(fs.close(h), 0);
  EXPECT_EQ(fs.openExisting("f", h), 5);
  EXPECT_EQ(fs.openExisting("f", h), 5);
  EXPECT_EQ(fs.openExisting("f", h), 3);
  EXPECT_EQ(fs.openHandles(), 0u) << "a failed open opens nothing";
  EXPECT_EQ(fs.openExisting("f", h), 0);
  EXPECT_EQ(fs.pendingFaults(FileOp::Open), 0);
  EXPECT_EQ(fs.close(h), 0);
}

// The n-th operation of a kind, not only the next: the first SKIP go
// through, and a fault queued behind starts its own skip once the one before
// is used up.
TEST_F(FaultyFiles, SkippedOperationsGoThroughBeforeTheFaultStrikes) {
  // The last argument is the number of operations to let through first. Calls 1 and 2 pass, 3
  // fails with 5, 4 passes as the second fault's own skip, 5 and 6 fail with 101, and 7 finds the
  // queue empty.
  fs.failNext(FileOp::Rename, 5, 1, 2);
  fs.failNext(FileOp::Rename, 101, 2, 1);
  // Counts the failures to come, 1 + 2, and not the skipped operations.
  EXPECT_EQ(fs.pendingFaults(FileOp::Rename), 3);
  std::vector<int> got;
  for (int i = 0; i < 7; ++i) {
    // A rename that succeeds takes the source away, so it is put back for the next round.
    fs.files["a"] = "x";
    got.push_back(fs.rename("a", "b"));
  }
  EXPECT_EQ(got, (std::vector<int>{0, 0, 5, 0, 101, 101, 0}));

  FileSystem::Handle h = -1;
  fs.files["f"] = "x";
  ASSERT_EQ(fs.openExisting("f", h), 0);
  // Faults of two kinds wait side by side; the flushes leave the one for Remove in place.
  fs.failNext(FileOp::Flush, 4);
  fs.failNext(FileOp::Remove, 3);
  EXPECT_EQ(fs.flush(h), 4);
  EXPECT_EQ(fs.flush(h), 0);
  EXPECT_EQ(fs.remove("f"), 3);
  EXPECT_EQ(fs.files.count("f"), 1u) << "a failed remove removes nothing";
  EXPECT_EQ(fs.close(h), 0);
}

TEST_F(FaultyFiles, FailedCreateLeavesTheFileAlone) {
  fs.files["f"] = "keep";
  fs.failNext(FileOp::Create, 5);
  FileSystem::Handle h = -1;
  // A create that succeeds empties an existing file, so the fault has to strike before the folder
  // is touched.
  EXPECT_EQ(fs.create("f", h), 5);
  EXPECT_EQ(fs.files["f"], "keep");
}

TEST_F(FaultyFiles, ShortReadAndShortWriteMoveHalfTheBytes) {
  fs.files["f"] = "0123456789";
  FileSystem::Handle h = -1;
  ASSERT_EQ(fs.openExisting("f", h), 0);
  // Code 100 on a read, and 101 on a write below, mean a short transfer: half the bytes move and
  // the code is still returned.
  fs.failNext(FileOp::Read, 100);
  // One byte more than is read, all zero, so that the five bytes that arrive end as a string.
  char buf[11] = {};
  EXPECT_EQ(fs.read(h, buf, 10), 100);
  EXPECT_STREQ(buf, "01234");
  EXPECT_EQ(fs.position(h), 5u) << "the half really left the file";
  ASSERT_EQ(fs.close(h), 0);

  // Creating the file again empties it, so what it holds afterwards is just the half that was
  // written, 4 of 8 bytes.
  ASSERT_EQ(fs.create("f", h), 0);
  fs.failNext(FileOp::Write, 101);
  EXPECT_EQ(fs.write(h, "abcdefgh", 8), 101);
  EXPECT_EQ(fs.files["f"], "abcd");
  ASSERT_EQ(fs.close(h), 0);
}

TEST_F(FaultyFiles, OtherCodesMoveNothing) {
  fs.files["f"] = "0123456789";
  FileSystem::Handle h = -1;
  ASSERT_EQ(fs.openExisting("f", h), 0);
  fs.failNext(FileOp::Read, 5);
  fs.failNext(FileOp::Write, 100);  // a read's code on a write: no transfer
  fs.failNext(FileOp::Size, 4);
  char buf[4] = {};
  EXPECT_EQ(fs.read(h, buf, 4), 5);
  EXPECT_EQ(fs.position(h), 0u);
  EXPECT_EQ(fs.write(h, "xy", 2), 100);
  EXPECT_EQ(fs.files["f"], "0123456789");
  // A value no file can have, to show that a failed size leaves the caller's variable as it was.
  int64_t size = -1;
  EXPECT_EQ(fs.size(h, size), 4);
  EXPECT_EQ(size, -1);
  EXPECT_EQ(fs.size(h, size), 0);
  EXPECT_EQ(size, 10);
  ASSERT_EQ(fs.close(h), 0);
}

// What guards a save fails as any other step does, and a lock that failed
// holds nothing.
TEST_F(FaultyFiles, TheGuardsOfASaveFailToo) {
  fs.journal = "/state/bipit/bipit.top.journal";
  fs.failNext(FileOp::Lock, 11);
  fs.failNext(FileOp::Sync, 5);
  fs.failNext(FileOp::Journal, 3);
  // Starts as a plausible handle, so that the reset to -1 by the failed lock can be seen.
  FileSystem::Handle h = 7;
  EXPECT_EQ(fs.lock("f", h), 11);
  EXPECT_EQ(h, -1);
  EXPECT_EQ(fs.locksHeld, 0);
  EXPECT_EQ(fs.syncFolder("f"), 5);
  // Filled beforehand for the same reason: a failed journalPath must clear the old text.
  std::string journal = "stale";
  EXPECT_EQ(fs.journalPath("f", journal, true), 3);
  EXPECT_EQ(journal, "");

  // Each fault was queued once, so the same calls now get through to the folder.
  EXPECT_EQ(fs.lock("f", h), 0);
  EXPECT_EQ(fs.locksHeld, 1);
  fs.unlock(h);
  EXPECT_EQ(fs.locksHeld, 0);
  EXPECT_EQ(fs.syncFolder("f"), 0);
  EXPECT_EQ(fs.journalPath("f", journal, true), 0);
  EXPECT_EQ(journal, "/state/bipit/bipit.top.journal");
}

TEST_F(FaultyFiles, FailedCloseStillReleasesTheHandle) {
  fs.files["f"] = "x";
  FileSystem::Handle h = -1;
  ASSERT_EQ(fs.openExisting("f", h), 0);
  fs.failNext(FileOp::Close, 1234);
  // The caller gets the code, yet the handle is gone, so a failed close must not be answered with
  // a second one.
  EXPECT_EQ(fs.close(h), 1234);
  EXPECT_EQ(fs.openHandles(), 0u);
}

// ---- Temporary folders ------------------------------------------------------

// A test may lock up what it made; the folder still goes, and only it: a link
// inside leads out and is not followed.
TEST(TempFolder, GoesWithAllItHoldsButNotWhereItsLinksLead) {
  namespace fs = std::filesystem;
  TempFolder outside("bipit-temp");
  std::ofstream(outside / "kept") << "x";
  // Outlives the block below, so the path can be looked up after the folder's destructor has run.
  fs::path gone;
  {
    TempFolder f("bipit-temp");
    gone = f.path();
    EXPECT_NE(f.path(), outside.path());
    EXPECT_TRUE(fs::is_directory(f.path()));
    fs::create_directories(f / "locked" / "inner");
    std::ofstream(f / "locked" / "inner" / "file") << "x";
    fs::create_directory_symlink(outside.path(), f / "locked" / "out");
    // The inner folder is locked first: once the outer one has no permissions, an ordinary user
    // can no longer reach what is inside it.
    fs::permissions(f / "locked" / "inner", fs::perms::none);
    fs::permissions(f / "locked", fs::perms::none);
  }
  EXPECT_FALSE(fs::exists(gone));
  EXPECT_TRUE(fs::exists(outside / "kept"));
}

TEST(FileOpNames, EveryKindByItsNameAndBack) {
  const std::pair<std::string_view, FileOp> kinds[] = {
      {"open", FileOp::Open},   {"create", FileOp::Create}, {"size", FileOp::Size},
      {"read", FileOp::Read},   {"write", FileOp::Write},   {"close", FileOp::Close},
      {"flush", FileOp::Flush}, {"rename", FileOp::Rename}, {"remove", FileOp::Remove},
      {"lock", FileOp::Lock},   {"sync", FileOp::Sync},     {"journal", FileOp::Journal},
  };
  for (const auto& [name, op] : kinds) {
    // A name that is not found gives an empty optional, which equals no kind, so a missing entry
    // fails here too.
    EXPECT_EQ(fileOpByName(name), op) << name;
    EXPECT_EQ(fileOpName(op), name);
  }
  EXPECT_EQ(fileOpByName("truncate"), std::nullopt);
  // Names are matched with their case.
  EXPECT_EQ(fileOpByName("Open"), std::nullopt);
}

}  // namespace
