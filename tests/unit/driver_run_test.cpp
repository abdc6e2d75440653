// The driver running the program: the frame grid as the scenario sees it,
// `advance` and `until`, the exit, and that nothing waits on the wall clock.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ScenarioRun.h"
#include "driver/Scenario.h"
#include "host/ScoreFile.h"
#include "host/Utf.h"
#include "platform/headless/TempFolder.h"
#include "runtime/Value.h"

using namespace driver;

namespace {

using scenariotest::Outcome;
using scenariotest::run;

// What `clock` prints after `frames` frames with the clock at `units` / 19 ms.
std::string clockLine(int frames, double units) {
  return "clock frame=" + std::to_string(frames) + " ms=" + rt::formatNumber(units / 19) + "\n";
}

// Only the lines a filter keeps, so that the movie's own events do not matter.
std::string linesStarting(const std::string& out, const std::vector<std::string>& prefixes) {
  std::istringstream s(out);
  std::string line, kept;
  while (std::getline(s, line))
    for (const std::string& p : prefixes)
      if (line.starts_with(p)) {
        kept += line + "\n";
        break;
      }
  return kept;
}

TEST(DriverClock, FramesOnTheGridAndAdvanceRunsWhatItPassesOrReaches) {
  Outcome r =
      run("start\n"
          "clock\ntime\n"
          "frame 19\n"
          "clock\ntime\n"  // frame 19 at exactly one second
          "advance 52\n"
          "clock\n"  // frame 20 is at 1052.63 ms: not yet
          "advance 1\n"
          "clock\ntime\n"  // passed: frame 20 ran, the clock is at 1053
          "frame\n"
          "clock\ntime\n"  // frame 21 on the grid again
          "advance 0\n"
          "clock\n"
          "advance 1000\n"
          "clock\ntime\n");  // reached: frame 40 at exactly 2105.26 ms + the rest
  ASSERT_EQ(r.status, 0) << r.out;
  std::string want = clockLine(0, 0) + "time=0\n" + clockLine(19, 19000) + "time=1000\n" +
                     clockLine(19, 19000 + 52 * 19) + clockLine(20, 1053 * 19) + "time=1053\n" +
                     clockLine(21, 21000) + "time=1105\n" + clockLine(21, 21000) +
                     clockLine(40, 21000 + 19000) + "time=2105\n";
  EXPECT_EQ(linesStarting(r.out, {"clock ", "time="}), want);
}

TEST(DriverClock, UntilTestsBeforeEachFrameAndTimesOut) {
  Outcome r =
      run("start\n"
          "set probe 1\n"
          "until probe=1\n"  // holds already: no frame
          "clock\n"
          "until probe=2 5\n"
          "clock\n"
          "until probe=2\n"  // the default is 2000 frames
          "clock\n"
          "until =1\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(linesStarting(r.out, {"clock ", "timeout", "error"}),
            clockLine(0, 0) + "timeout: probe=2\n" + clockLine(5, 5000) + "timeout: probe=2\n" +
                clockLine(2005, 2005000) + "error: 9: until takes NAME=VALUE\n");
}

TEST(DriverClock, StartOnceAndDirOnlyBeforeIt) {
  Outcome twice = run("start\nstart\n");
  EXPECT_EQ(twice.status, 2);
  EXPECT_NE(twice.out.find("error: 2: the program has already started"), std::string::npos) << twice.out;
  Outcome late = run("start\ndir /tmp\n");
  EXPECT_EQ(late.status, 2);
  EXPECT_NE(late.out.find("error: 2: dir must come before start"), std::string::npos) << late.out;
}

TEST(DriverClock, CloseEndsTheRunWithExit) {
  Outcome r = run("start\nframe 5\nclose\necho never\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.out.ends_with("> exit\n")) << r.out;
  EXPECT_EQ(r.out.find("never"), std::string::npos);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr double kSecondsAllowed = 30;
#else
constexpr double kSecondsAllowed = 3;
#endif

// A driver that waited on the wall clock, even for a fraction of a
// millisecond a frame, would take minutes here.
TEST(DriverClock, HundredThousandFramesTakeNoWallTime) {
  struct Case {
    const char* what;
    std::string scenario;
    int framesBefore;
  };
  const Case cases[] = {
      {"title and menu", "start\n", 0},
      {"a paused game", "menu\nkey enter\nframe 3\nkey p\n", 10},
  };
  size_t timed = 0;
  for (const Case& c : cases) {
    auto t0 = std::chrono::steady_clock::now();
    Outcome r = run(c.scenario + "frame 100000\nclock\n");
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ASSERT_EQ(r.status, 0) << r.out;
    int frames = c.framesBefore + 100000;
    EXPECT_NE(r.out.find(clockLine(frames, frames * 1000.0)), std::string::npos) << c.what;
    EXPECT_LT(seconds, kSecondsAllowed) << c.what << ": loose on purpose";
    std::cerr << "[ info ] " << c.what << ": 100000 frames in " << seconds << " s\n";
    ++timed;
  }
  EXPECT_EQ(timed, std::size(cases));
}

std::string readFile(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// Width and height from a PNG's header; 0 x 0 for anything else.
std::pair<uint32_t, uint32_t> pngSize(const std::string& png) {
  if (png.size() < 24 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || png.compare(12, 4, "IHDR") != 0)
    return {0, 0};
  auto be32 = [&](size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(png[at + i]);
    return v;
  };
  return {be32(16), be32(20)};
}

TEST(DriverShot, WritesTheWindowAsItIsNow) {
  platform::headless::TempFolder folder("bipit-shot");
  const auto& dir = folder.path();
  const auto before = dir / "menu.png", after = dir / "sound off.png";
  Outcome r = run("menu\nshot " + before.string() + "\nclick 700 530\nshot " + after.string() + "\nshot " +
                  (dir / "no/such/x.png").string() + "\n");
  const std::string a = readFile(before), b = readFile(after);
  EXPECT_EQ(pngSize(a), std::make_pair(770u, 564u));
  EXPECT_EQ(pngSize(b), std::make_pair(770u, 564u)) << "a path with a blank in it";
  EXPECT_NE(a, b) << "the sound button's mark went off between the two";
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(r.out.ends_with("error: 5: cannot write " + (dir / "no/such/x.png").string() + "\n")) << r.out;
}

// A crafted score file's names reach the output of `host`, `get`, the save's
// event and `echo`: each control character comes out as \uXXXX, so nothing
// but text and the line ends reaches the terminal.
TEST(DriverOutput, ControlCharactersArePrintedAsEscapes) {
  platform::headless::TempFolder folder("bipit-escape");
  const auto& dir = folder.path();
  // Each name is written in pieces so that no escape runs into the next letter.
  // NOLINTBEGIN(bugprone-suspicious-missing-comma)
  const char* names[] = {"\x1B]0;owned\x07",
                         "a\xC2\x85"
                         "b",
                         "\xC2\x9B"
                         "31m",
                         "x\xE2\x80\xA8y",
                         "p\xE2\x80\xA9q",
                         "del\x7F",
                         "ok\xC2\xA0\xE2\x80\xA7",
                         "",
                         "",
                         ""};
  // NOLINTEND(bugprone-suspicious-missing-comma)
  std::string plain;
  for (const char* n : names) plain += std::string(n) + "|" + "5|";
  host::HostStrings h;
  h.ScoreText = host::wtf8ToUtf16(plain + "1");
  h.ScrambleScoreText();
  std::string bytes;
  for (char16_t u : h.ScoreText) bytes += {char(u & 0xFF), char(u >> 8)};
  std::ofstream(dir / "bipit.top", std::ios::binary) << bytes;

  Outcome r = run("dir " + dir.string() + "\nstart\nframe 5\nhost\nget topnames\n" +
                  "set maxscore 9\nset maxname m\xC2\x9B\ncall showTopTen\necho e\x1B[2J\n");
  ASSERT_EQ(r.status, 0) << r.out;
  for (size_t i = 0; i < r.out.size(); ++i) {
    unsigned char c = r.out[i], next = i + 1 < r.out.size() ? r.out[i + 1] : 0;
    unsigned char third = i + 2 < r.out.size() ? r.out[i + 2] : 0;
    EXPECT_FALSE((c < 0x20 && c != '\n') || c == 0x7F) << "byte " << int(c) << " at " << i;
    EXPECT_FALSE(c == 0xC2 && next >= 0x80 && next <= 0x9F) << "C1 at " << i;
    EXPECT_FALSE(c == 0xE2 && next == 0x80 && (third == 0xA8 || third == 0xA9)) << "separator at " << i;
  }
  for (const char* shown :
       {"TopNamesText=\\u001B]0;owned\\u0007|a\\u0085b|\\u009B31m|x\\u2028y|p\\u2029q|del\\u007F|"
        "ok\xC2\xA0\xE2\x80\xA7|",
        "topnames=\\u001B]0;owned\\u0007,a\\u0085b,", "> fscommand savetopten m\\u009B|9|", "e\\u001B[2J\n"})
    EXPECT_NE(r.out.find(shown), std::string::npos) << shown << "\n" << r.out;
}

}  // namespace

namespace {

// A game just started, the pair at its spawn, the keys let through.
const char* kGameStart = "menu\nrand 0 0\ncall startGame\n";

TEST(RepeatCount, NKeysOnOneLineAreNKeysOnNLines) {
  struct Case {
    const char* counted;
    const char* spelled;
  };
  const Case cases[] = {
      {"keydown left 3\n", "keydown left\nkeydown left\nkeydown left\n"},
      {"key right 2\n", "key right\nkey right\n"},
      {"keydown up 2\nkeyup up 2\n", "keydown up\nkeydown up\nkeyup up\nkeyup up\n"},
      {"key left 1\n", "key left\n"},
  };
  const std::string look = "get figsx\nget figsy\nget ffn\npits\n";
  std::vector<std::string> differ;
  for (const Case& c : cases) {
    Outcome counted = run(std::string(kGameStart) + c.counted + look);
    Outcome spelled = run(std::string(kGameStart) + c.spelled + look);
    if (counted.status != 0 || counted.out != spelled.out) differ.push_back(c.counted);
  }
  EXPECT_EQ(differ, std::vector<std::string>{});
  // And the keys did something: three lefts move the pair off its spawn column.
  EXPECT_NE(run(std::string(kGameStart) + "keydown left 3\nget figsx\n").out,
            run(std::string(kGameStart) + "get figsx\n").out);
}

TEST(RepeatCount, ACountOutOfRangeOrTooManyWordsIsAnErrorLine) {
  const char* bad[] = {"keydown left 0", "keydown left 1001", "key left x", "keyup left -1", "key left 2 3"};
  std::vector<std::string> accepted;
  for (const char* line : bad) {
    Outcome o = run(std::string(kGameStart) + line + "\n");
    if (o.status != 2 || o.out.find("error: 4: ") == std::string::npos) accepted.push_back(line);
  }
  EXPECT_EQ(accepted, std::vector<std::string>{});
}

// The key that ends the program ends the repeats too: nothing runs after the exit.
TEST(RepeatCount, TheExitStopsTheRest) {
  Outcome o = run("menu\ncall showTopTen\nframe 2\nkey esc 5\necho after\n");
  EXPECT_EQ(o.status, 0);
  EXPECT_NE(o.out.find("> exit"), std::string::npos);
  EXPECT_EQ(o.out.find("after"), std::string::npos);
}

}  // namespace
