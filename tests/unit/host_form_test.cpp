// The host's form and program entry: start-up, the command channel, closing,
// the input filter and the default error box, over an in-memory folder.

#include <gtest/gtest.h>

#include "Fakes.h"
#include "ScoreFileText.h"
#include "host/Inside.h"
#include "host/Program.h"
#include "host/Utf.h"
#include "host/fmMain.h"
#include "movie/Movie.h"

using namespace host;
using namespace platform;
using namespace fakes;
using namespace host_test;
using platform::DialogIcon;

namespace {

// Ten names with their scores and, as the last field, the sound flag. In the file names and scores
// alternate: Ann|900|Bo|800 and so on.
const std::u16string kStoredTable =
    tableText({u"Ann", u"Bo", u"Cy", u"Di", u"Ed", u"Flo", u"Gus", u"Hal", u"Ida", u"Jo"},
              {u"900", u"800", u"700", u"600", u"500", u"400", u"300", u"200", u"100", u"50"}, u"1");

class ProgramTest : public ::testing::Test {
 protected:
  // The program is built on the devices and the folder, so both must stay declared before it.
  ProgramTest() : app(dev.services(fs)) {
    // Runs before the command is carried out and looks whether the names are already in the movie,
    // which would show that an answer came too early.
    app.commandObserver = [this](const std::string& verb, const std::string& arg) {
      std::string seen;
      host::Inside(app).movie.getVariable("topnames1", seen);
      observed.push_back(verb + " " + arg + (seen.empty() ? "" : " (answered already)"));
    };
  }

  // The lookup makes an empty file if there is none, so a test that a file is absent has to count
  // the entries instead.
  std::string& file() { return fs.files[MemoryFileSystem::kScorePath]; }
  std::string movieVar(const std::string& name) {
    std::string v;
    host::Inside(app).movie.getVariable(name, v);
    return v;
  }
  // The movie sends a command, as its scripts do.
  void command(const std::string& verb, const std::string& arg = "") {
    // The verb travels in the address after the prefix, the argument in the place of the target.
    host::Inside(app).player.getURL("FSCommand:" + verb, arg);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      // The clock moves first, so that the program's frame sees the new time.
      dev.clock.toNextFrame();
      app.frame();
    }
  }
  // Start, then run the movie through its start-up script.
  void startAndRunStartUp() {
    app.start();
    frames(5);
    // A failed ASSERT leaves only this helper; the test that called it runs on.
    ASSERT_EQ(movieVar("soundenabled0"), movieVar("soundenabled"));
  }
  Devices::Box errorBox(const std::string& text) { return {"Bipit", text, DialogIcon::Error}; }

  Devices dev;
  MemoryFileSystem fs;
  Program app;
  std::vector<std::string> observed;
};

TEST_F(ProgramTest, FirstStartWritesTheDefaultTableAndPlays) {
  app.start();
  EXPECT_TRUE(dev.boxes.empty());
  EXPECT_TRUE(host::Inside(app).player.started());
  EXPECT_EQ(host::Inside(app).form.ScoreFilePath, "/games/bipit/bipit.top");
  // The default table has 104 UTF-16 units: 13 for "Author|26121|", nine times 10 for "<empty>|0|"
  // and 1 for the flag. At two bytes each that makes 208.
  EXPECT_EQ(file().size(), 208u);
  // With the names and scores taken out, what remains of the text is the sound flag.
  EXPECT_EQ(host::Inside(app).form.ScoreText, u"1");
  EXPECT_EQ(app.title(), "Bipit");
}

TEST_F(ProgramTest, TheMovieAsksOnceAndIsAnsweredBeforeTheEventReturns) {
  file() = scrambledFile(kStoredTable);
  app.start();
  EXPECT_TRUE(observed.empty()) << "no frame runs before FormShow has returned";
  frames(8);
  // The blank after gettopten comes from joining the verb to an empty argument. Neither entry
  // carries the mark for an early answer.
  std::vector<std::string> expected = {"showmenu false", "gettopten "};
  EXPECT_EQ(observed, expected);
  EXPECT_EQ(movieVar("topnames1"), "Ann|Bo|Cy|Di|Ed|Flo|Gus|Hal|Ida|Jo");
  EXPECT_EQ(movieVar("topscores1"), "900|800|700|600|500|400|300|200|100|50");
  EXPECT_EQ(movieVar("soundenabled"), "1");
  EXPECT_EQ(movieVar("soundenabled0"), "1");
  // The movie has also split the answer into its own list by now.
  ASSERT_EQ(host::Inside(app).movie.topnames.size(), 10u);
  EXPECT_EQ(host::Inside(app).movie.topnames[9], "Jo");
}

TEST_F(ProgramTest, GetTopTenSetsTheThreeVariablesAtOnce) {
  app.start();
  // No frame has run: the command is answered within the call, from the table read at start.
  command("gettopten");
  EXPECT_EQ(movieVar("topnames1"),
            "Author|<empty>|<empty>|<empty>|<empty>|<empty>|<empty>|<empty>|<empty>|<empty>");
  EXPECT_EQ(movieVar("topscores1"), "26121|0|0|0|0|0|0|0|0|0");
  EXPECT_EQ(movieVar("soundenabled"), "1");
}

TEST_F(ProgramTest, StartUpFailuresShowTheirTextAndKeepTheMovieStill) {
  struct Case {
    const char* what;
    // Prepares the folder before the program is built on it.
    void (*arrange)(MemoryFileSystem&);
    const char* text;
  };
  // The rows that store no file make the program write its default table, and there the faults for
  // Write and Close strike. A code without a text of its own, such as 1234, is shown as a number.
  const Case cases[] = {
      {"no file and a folder that takes none", [](MemoryFileSystem& f) { f.folderWritable = false; },
       "File access denied."},
      {"a read-only file",
       [](MemoryFileSystem& f) {
         f.files[MemoryFileSystem::kScorePath] = "x";
         f.readOnly.insert(MemoryFileSystem::kScorePath);
       },
       "File access denied."},
      {"too many open files",
       [](MemoryFileSystem& f) {
         f.files[MemoryFileSystem::kScorePath] = scrambledFile(kStoredTable);
         f.failNext(FileOp::Open, 4);
       },
       "Too many open files."},
      {"a short read",
       [](MemoryFileSystem& f) {
         f.files[MemoryFileSystem::kScorePath] = scrambledFile(kStoredTable);
         f.failNext(FileOp::Read, 100);
       },
       "Read beyond end of file."},
      {"a full disk while writing the default", [](MemoryFileSystem& f) { f.failNext(FileOp::Write, 101); },
       "Disk full."},
      {"an unknown code at close", [](MemoryFileSystem& f) { f.failNext(FileOp::Close, 1234); },
       "I/O error 1234."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Fresh devices and a fresh folder for each row, so that no box or fault is carried over; the
    // fixture's own program is not started.
    Devices d;
    MemoryFileSystem folder;
    c.arrange(folder);
    Program p(d.services(folder));
    p.start();
    std::vector<Devices::Box> expected = {errorBox(c.text)};
    EXPECT_EQ(d.boxes, expected);
    EXPECT_FALSE(host::Inside(p).player.started()) << "Play is not called";
    EXPECT_FALSE(p.terminated()) << "the program goes on";
    // Whatever step failed, the file that was open has been closed again.
    EXPECT_EQ(folder.openHandles(), 0u);
  }
}

TEST_F(ProgramTest, AFailedStartKeepsTheStringsAsFarAsTheyGot) {
  // Nine entries: the parse fills nine names before it gives up, then the
  // default cannot be written.
  file() = scrambledFile(u"a|1|b|2|c|3|d|4|e|5|f|6|g|7|h|8|i|9|1");
  // Stops the writing of the default after the stored table has been given up.
  fs.failNext(FileOp::Create, 5);
  app.start();
  EXPECT_EQ(host::Inside(app).form.TopNamesText, u"a|b|c|d|e|f|g|h|i|");
  EXPECT_EQ(host::Inside(app).form.TopScoresText, u"1|2|3|4|5|6|7|8|9|");
  // A copy, so that the form keeps its state. Its text is already scrambled, and scrambling a
  // second time brings the plain text back.
  HostStrings working = host::Inside(app).form;
  working.ScrambleScoreText();
  EXPECT_EQ(working.ScoreText, kDefaultScoreText) << "the default, scrambled for writing";
  EXPECT_FALSE(host::Inside(app).player.started());
}

TEST_F(ProgramTest, VerbsAreComparedWholeAndCaseSensitive) {
  struct Case {
    const char* verb;
    const char* arg;
    bool closes;
  };
  // Only the exact "exit" closes. The other rows differ by case, by a blank or by length, or are
  // verbs that have no effect here.
  const Case cases[] = {
      {"exit", "", true},      {"Exit", "", false},          {"EXIT", "", false},
      {" exit", "", false},    {"exit ", "", false},         {"exi", "", false},
      {"exitexit", "", false}, {"showmenu", "false", false}, {"showmenu", "true", false},
      {"", "", false},         {"gettopten ", "", false},    {"Savetopten", "x|", false},
      {"quit", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.verb + "\"");
    Devices d;
    MemoryFileSystem folder;
    Program p(d.services(folder));
    p.start();
    std::string before = folder.files[MemoryFileSystem::kScorePath];
    // Taken after the start, whose own file operations are in the log already.
    size_t logged = folder.log.size();
    host::Inside(p).player.getURL(std::string("FSCommand:") + c.verb, c.arg);
    EXPECT_EQ(p.terminated(), c.closes);
    EXPECT_TRUE(d.boxes.empty());
    EXPECT_EQ(folder.log.size(), logged) << "no file is touched";
    EXPECT_EQ(folder.files[MemoryFileSystem::kScorePath], before);
    std::string names;
    // Either a missing variable or an empty one will do; what may not be there is a list of names.
    EXPECT_FALSE(host::Inside(p).movie.getVariable("topnames1", names) && !names.empty())
        << "nothing is answered";
  }
}

TEST_F(ProgramTest, TestShowsItsArgumentAndTheMoviePlaysOn) {
  app.start();
  command("test", "Hello | world\nline two");
  command("test", "");
  // A lone surrogate cannot be shown as text, so the box gets U+FFFD, the bytes EF BF BD, in its
  // place. The bar and the line break in the first argument pass unchanged.
  command("test", utf16ToWtf8(u"odd \xD800 unit"));
  std::vector<Devices::Box> expected = {{"Bipit", "Hello | world\nline two", DialogIcon::None},
                                        {"Bipit", "", DialogIcon::None},
                                        {"Bipit", "odd \xEF\xBF\xBD unit", DialogIcon::None}};
  EXPECT_EQ(dev.boxes, expected);
  frames(3);
  EXPECT_FALSE(app.terminated());
}

TEST_F(ProgramTest, SaveTopTenStoresTheTableAsSent) {
  app.start();
  std::u16string table = kStoredTable;
  table[0] = u'\xDC01';  // a name from a crafted file comes back as it went
  command("savetopten", utf16ToWtf8(table));
  EXPECT_TRUE(dev.boxes.empty());
  EXPECT_EQ(plainText(file()), table);
  // Saving writes the file but does not refresh the form's strings, which still hold the default
  // table from the start.
  EXPECT_EQ(host::Inside(app).form.TopNamesText.substr(0, 6), u"Author") << "the names given at start stay";
}

TEST_F(ProgramTest, NamesFromACraftedFileComeBackFromTheMovieUnchanged) {
  // Two lone surrogates kept apart by a letter, so they form no pair. The literal is split because
  // a hex escape takes in all hex digits that follow, and the "a" would count as one.
  const std::u16string odd =
      u"\xD83D"
      u"a\xDC00";
  std::vector<std::u16string> names = {odd, u"b", u"c", u"d", u"e", u"f", u"g", u"h", u"i", u"j"};
  std::vector<std::u16string> scores = {u"9", u"8", u"7", u"6", u"5", u"4", u"3", u"2", u"1", u"0"};
  const std::u16string table = tableText(names, scores, u"1");
  file() = scrambledFile(table);
  startAndRunStartUp();
  ASSERT_EQ(host::Inside(app).movie.topnames.size(), 10u);
  // Each surrogate arrives as three bytes of its own: D83D as ED A0 BD and DC00 as ED B0 80.
  EXPECT_EQ(host::Inside(app).movie.topnames[0],
            "\xED\xA0\xBD"
            "a\xED\xB0\x80");

  // The table as the movie writes it, from its own lists.
  std::string text;
  // The scores are turned back into text here, so they must print just as they stood in the file
  // for the tables to match.
  for (int i = 0; i < 10; ++i)
    text += host::Inside(app).movie.topnames[i] + "|" + host::Inside(app).movie.topscores[i].toText() + "|";
  command("savetopten", text + "1");
  EXPECT_EQ(plainText(file()), table);
}

TEST_F(ProgramTest, AFailedSaveShowsItsTextAndTheMovieGoesOn) {
  startAndRunStartUp();
  std::string before = file();
  // Code 101 lets half the bytes through before it fails, so the old table survives only if the
  // save keeps it from harm or puts it back.
  fs.failNext(FileOp::Write, 101);
  command("savetopten", utf16ToWtf8(kStoredTable));
  std::vector<Devices::Box> expected = {errorBox("Disk full.")};
  EXPECT_EQ(dev.boxes, expected);
  EXPECT_EQ(file(), before);
  frames(3);
  EXPECT_FALSE(app.terminated());
  // The fault was for one write, so the same save now succeeds.
  command("savetopten", utf16ToWtf8(kStoredTable));
  EXPECT_EQ(plainText(file()), kStoredTable);
}

TEST_F(ProgramTest, ClosingWithTheSoundAsAtStartTouchesNoFile) {
  // Two switches bring the sound back to its value at start. The close goes by that value, not by
  // whether the sound was ever touched.
  for (int switches : {0, 2}) {
    SCOPED_TRACE(switches);
    Devices d;
    MemoryFileSystem folder;
    Program p(d.services(folder));
    p.start();
    for (int i = 0; i < 5; ++i) p.frame();
    for (int i = 0; i < switches; ++i) host::Inside(p).movie.toggleSound();
    size_t logged = folder.log.size();
    p.requestClose();
    EXPECT_TRUE(p.terminated());
    EXPECT_EQ(folder.log.size(), logged);
    EXPECT_TRUE(d.boxes.empty());
  }
}

TEST_F(ProgramTest, ClosingAfterOneSwitchRewritesTheLastUnit) {
  startAndRunStartUp();
  std::string before = file();
  host::Inside(app).movie.toggleSound();
  app.requestClose();
  EXPECT_TRUE(app.terminated());
  ASSERT_EQ(file().size(), before.size());
  // The flag is the last of 104 units, bytes 206 and 207; the 103 units before it must keep their
  // bytes.
  EXPECT_EQ(file().substr(0, 206), before.substr(0, 206));
  EXPECT_EQ(plainText(file()).back(), u'0');
}

TEST_F(ProgramTest, AFailedCloseKeepsTheWindowUntilItCanBeDone) {
  startAndRunStartUp();
  fs.files.erase(MemoryFileSystem::kScorePath);
  // The flag now differs from the one at start, so closing has to write, and the file it needs is
  // gone.
  host::Inside(app).movie.toggleSound();
  app.requestClose();
  std::vector<Devices::Box> expected = {errorBox("File not found.")};
  EXPECT_EQ(dev.boxes, expected);
  EXPECT_FALSE(app.terminated());
  frames(2);

  // "exit" goes the same way.
  command("exit");
  EXPECT_EQ(dev.boxes.size(), 2u);
  EXPECT_FALSE(app.terminated());

  // With the sound back as it was, nothing needs the file.
  host::Inside(app).movie.toggleSound();
  command("exit");
  EXPECT_TRUE(app.terminated());
  // Closing has not made the file anew. The count is used because file() would create an entry.
  EXPECT_EQ(fs.files.count(MemoryFileSystem::kScorePath), 0u);
}

TEST_F(ProgramTest, AFailedFlagRewriteLeavesTheTableForTheNextStart) {
  startAndRunStartUp();
  std::string before = file();
  host::Inside(app).movie.toggleSound();
  fs.failNext(FileOp::Write, 101);
  app.requestClose();
  EXPECT_FALSE(app.terminated());
  // The failed rewrite leaves the old flag as well, and the window stays open, so the close can be
  // tried again.
  EXPECT_EQ(file(), before);
  app.requestClose();  // the disk has room again
  EXPECT_TRUE(app.terminated());
  EXPECT_EQ(plainText(file()).back(), u'0');
}

TEST_F(ProgramTest, TheFilterDropsTabKeyDownsAndRightButtonPresses) {
  struct Case {
    unsigned message;
    uintptr_t wParam;
    bool dropped;
  };
  // 0x109 has the same low byte as Tab, so the whole value has to be compared. Tab is dropped on
  // WM_KEYDOWN alone, the right button's press whatever its wParam.
  const Case cases[] = {
      {WM_KEYDOWN, vk::Tab, true},      {WM_KEYDOWN, 13, false},         {WM_KEYDOWN, 0x109, false},
      {WM_KEYUP, vk::Tab, false},       {WM_SYSKEYDOWN, vk::Tab, false}, {WM_CHAR, vk::Tab, false},
      {WM_RBUTTONDOWN, 0, true},        {WM_RBUTTONDOWN, vk::Tab, true}, {WM_RBUTTONUP, 0, false},
      {WM_LBUTTONDOWN, vk::Tab, false}, {WM_MBUTTONDOWN, 0, false},      {WM_MOUSEMOVE, 0, false},
      {WM_CLOSE, vk::Tab, false},
  };
  app.start();
  for (const Case& c : cases) {
    Message m;
    m.message = c.message;
    m.wParam = c.wParam;
    // Starts false, so a true afterwards is the filter's doing.
    bool handled = false;
    host::Inside(app).form.ApplicationEvents1Message(m, handled);
    EXPECT_EQ(handled, c.dropped) << c.message << " " << c.wParam;
  }
}

TEST_F(ProgramTest, ATabPressNeverReachesTheMovieButItsReleaseDoes) {
  startAndRunStartUp();
  // Gives the movie a known last key, so that a Tab press that got through would show as a change
  // from 37.
  app.post(Message{WM_KEYDOWN, 37});
  EXPECT_EQ(host::Inside(app).player.keyCode(), 37);
  app.post(Message{WM_KEYDOWN, vk::Tab});
  EXPECT_EQ(host::Inside(app).player.keyCode(), 37);
  app.post(Message{WM_KEYUP, vk::Tab});
  EXPECT_EQ(host::Inside(app).player.keyCode(), vk::Tab);
}

TEST_F(ProgramTest, EveryResizeIsRefused) {
  app.start();
  // The first pair names the type, and the other braces take theirs from it.
  for (auto [w, h] : {std::pair{770, 564}, {800, 600}, {1, 1}, {1920, 1080}}) {
    // Starts as allowed, so the refusal must come from the form, even for sizes as small as 1 by
    // 1.
    bool resize = true;
    host::Inside(app).form.FormCanResize(w, h, resize);
    EXPECT_FALSE(resize);
  }
}

}  // namespace
