// The score file: its load with the size and shape checks, the save, the flag
// rewrite, and what every failed file operation leaves behind.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "Fakes.h"
#include "ScoreFileText.h"
#include "host/Application.h"
#include "host/ScoreFile.h"
#include "host/Utf.h"

using namespace host;
using namespace fakes;
using namespace host_test;

namespace {

const std::u16string kDefaultNames =
    u"Author|<empty>|<empty>|<empty>|<empty>|<empty>|<empty>|<empty>|<empty>|<empty>";
const std::u16string kDefaultScores = u"26121|0|0|0|0|0|0|0|0|0";

// The table the movie sends in the save tests.
const std::u16string kNewTable =
    tableText({u"Zed", u"Ann", u"Bo", u"Cy", u"Di", u"Ed", u"Flo", u"Gus", u"Hal", u"Ida"},
              {u"1200", u"900", u"800", u"700", u"600", u"500", u"400", u"300", u"200", u"100"}, u"1");
const std::u16string kNewNames = u"Zed|Ann|Bo|Cy|Di|Ed|Flo|Gus|Hal|Ida";

std::u16string nextStartNames(MemoryFileSystem& fs) {
  HostStrings next;
  next.ScoreFilePath = MemoryFileSystem::kScorePath;
  loadScoreFile(fs, next);
  return next.TopNamesText;
}

constexpr const char* kJournal = "/home/player/.local/state/bipit/table-1";

class ScoreFileTest : public ::testing::Test {
 protected:
  ScoreFileTest() { h.ScoreFilePath = MemoryFileSystem::kScorePath; }

  std::string& file() { return fs.files[MemoryFileSystem::kScorePath]; }
  bool hasFile() const { return fs.files.count(MemoryFileSystem::kScorePath) != 0; }
  void store(const std::u16string& plain) { file() = scrambledFile(plain); }
  // A table cut to nothing by a crash while it was written in place, with
  // `journal` in the journal's place (nullopt: no journal file).
  void cutWithJournal(const std::optional<std::string>& journal) {
    fs.reset();
    fs.journal = kJournal;
    file() = "";
    if (journal) fs.files[kJournal] = *journal;
  }

  // A fresh start's load, with no fault: what the next run would get.
  HostStrings nextStart() {
    HostStrings next;
    next.ScoreFilePath = MemoryFileSystem::kScorePath;
    loadScoreFile(fs, next);
    return next;
  }

  // The failure code of `f`, nullopt if it went through.
  template <class F>
  std::optional<int> failure(F&& f) {
    try {
      f();
    } catch (const EInOutError& e) {
      return e.ErrorCode;
    }
    return std::nullopt;
  }

  MemoryFileSystem fs;
  HostStrings h;
};

TEST(ScoreFilePath, LiesInTheProgramsFolder) {
  EXPECT_EQ(scoreFilePath("/usr/games/bipit/bipit"), "/usr/games/bipit/bipit.top");
  EXPECT_EQ(scoreFilePath("/bipit"), "/bipit.top");
  EXPECT_EQ(scoreFilePath("bipit"), "bipit.top");
  EXPECT_EQ(scoreFilePath("/home/a/.local/share/bipit/"), "/home/a/.local/share/bipit/bipit.top");
}

TEST(ScrambleScoreText, MixesEachUnitWithItsPositionAndUndoesItself) {
  HostStrings h;
  h.ScrambleScoreText();
  EXPECT_EQ(h.ScoreText, u"");

  // Long enough that i + K wraps past 65535.
  std::u16string text;
  for (int i = 0; i < 70000; ++i) text += char16_t(i * 7919);
  text += u"\xD800|\xFFFF";
  h.ScoreText = text;
  h.ScrambleScoreText();
  std::u16string once = h.ScoreText;
  for (size_t i = 0; i < text.size(); ++i)
    ASSERT_EQ(uint16_t(once[i]), uint16_t(text[i] ^ uint16_t(i + 1 + settings::kScoreFileKey)))
        << "unit " << i;
  h.ScrambleScoreText();
  EXPECT_EQ(h.ScoreText, text);
}

TEST_F(ScoreFileTest, NoFileWritesAndLoadsTheDefaultTable) {
  loadScoreFile(fs, h);
  ASSERT_TRUE(hasFile());
  EXPECT_EQ(file().size(), 208u);
  EXPECT_EQ(plainText(file()), kDefaultScoreText);
  EXPECT_EQ(kDefaultScoreText,
            u"Author|26121|<empty>|0|<empty>|0|<empty>|0|<empty>|0|<empty>|0|"
            u"<empty>|0|<empty>|0|<empty>|0|<empty>|0|1");
  EXPECT_EQ(h.TopNamesText, kDefaultNames);
  EXPECT_EQ(h.TopScoresText, kDefaultScores);
  EXPECT_EQ(h.ScoreText, u"1");
  EXPECT_EQ(fs.openHandles(), 0u);
}

TEST_F(ScoreFileTest, LoadAcceptsOrReplacesByTheFilesSizeAndShape) {
  struct Case {
    const char* what;
    std::string bytes;
    bool accepted;
    std::u16string names;  // when accepted
  };
  const std::u16string ten = u"a|1|b|2|c|3|d|4|e|5|f|6|g|7|h|8|i|9|j|10|";
  const Case cases[] = {
      {"shortest table, 44 bytes", scrambledFile(u"|5|||||||||||||||||||1"), true, u"|||||||||"},
      {"42 bytes that would parse", scrambledFile(u"||||||||||||||||||||1"), false},
      {"844 bytes", scrambledFile(tableOfLength(422)), true, std::u16string(400, u'n') + u"|||||||||"},
      {"846 bytes", scrambledFile(tableOfLength(423)), false},
      {"odd size: a valid table and one byte more", scrambledFile(ten + u"1") + '\0', false},
      {"odd size below the minimum", std::string(43, 'x'), false},
      {"no bar at all", scrambledFile(std::u16string(60, u'x')), false},
      {"nine entries", scrambledFile(u"aaaaaaaaaaaaaaaaaaaa|1|b|2|c|3|d|4|e|5|f|6|g|7|h|8|i|9|1"), false},
      {"a name without its score", scrambledFile(u"a|1|b|2|c|3|d|4|e|5|f|6|g|7|h|8|i|9|jjjjjj|"), false},
      {"nothing after the tenth entry", scrambledFile(ten), false},
      {"two units after the tenth entry", scrambledFile(ten + u"10"), false},
      {"ten entries and a flag", scrambledFile(ten + u"0"), true, u"a|b|c|d|e|f|g|h|i|j"},
      {"the same text unscrambled", std::string(reinterpret_cast<const char*>((ten + u"0").data()), 2 * 42),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem folder;
    folder.files[MemoryFileSystem::kScorePath] = c.bytes;
    HostStrings s;
    s.ScoreFilePath = MemoryFileSystem::kScorePath;
    loadScoreFile(folder, s);
    const std::string& after = folder.files[MemoryFileSystem::kScorePath];
    if (c.accepted) {
      EXPECT_EQ(after, c.bytes) << "an accepted file is not written";
      std::u16string plain = plainText(c.bytes);
      EXPECT_EQ(s.ScoreText, plain.substr(plain.size() - 1));
      EXPECT_EQ(s.TopNamesText, c.names);
    } else {
      EXPECT_EQ(plainText(after), kDefaultScoreText);
      EXPECT_EQ(after.size(), 208u);
      EXPECT_EQ(s.TopNamesText, kDefaultNames);
      EXPECT_EQ(s.TopScoresText, kDefaultScores);
      EXPECT_EQ(s.ScoreText, u"1");
    }
    EXPECT_EQ(folder.openHandles(), 0u);
  }
}

TEST_F(ScoreFileTest, LoadSplitsNamesScoresAndFlag) {
  store(u"Ann|900||800|Cy|7e2|Di|600|Ed|500|Flo|400|Gus|300|Hal|200|Ida|100|Jo||0");
  loadScoreFile(fs, h);
  EXPECT_EQ(h.TopNamesText, u"Ann||Cy|Di|Ed|Flo|Gus|Hal|Ida|Jo");
  EXPECT_EQ(h.TopScoresText, u"900|800|7e2|600|500|400|300|200|100|");
  EXPECT_EQ(h.ScoreText, u"0");
}

TEST_F(ScoreFileTest, AnySingleUnitIsHandedOnAsTheFlag) {
  for (char16_t flag : {u'0', u'1', u'x', u'|', u'\0', u'\xD800', u'\xDFFF', u'\xFFFF', u'\x4B1D'}) {
    SCOPED_TRACE(int(flag));
    MemoryFileSystem folder;
    std::u16string plain = kStoredTable.substr(0, kStoredTable.size() - 1) + flag;
    folder.files[MemoryFileSystem::kScorePath] = scrambledFile(plain);
    HostStrings s;
    s.ScoreFilePath = MemoryFileSystem::kScorePath;
    loadScoreFile(folder, s);
    EXPECT_EQ(s.ScoreText, std::u16string(1, flag));
    EXPECT_EQ(s.TopNamesText, kStoredNames);
  }
}

TEST_F(ScoreFileTest, SaveStoresTheTableAsSentAndTheNextStartTakesIt) {
  store(kStoredTable);
  loadScoreFile(fs, h);
  saveTopTen(fs, h, kNewTable);
  EXPECT_EQ(plainText(file()), kNewTable);
  EXPECT_EQ(file().size(), kNewTable.size() * 2);
  EXPECT_EQ(h.TopNamesText, kStoredNames) << "the save leaves the names it was given at start";
  HostStrings scrambled;
  scrambled.ScoreText = kNewTable;
  scrambled.ScrambleScoreText();
  EXPECT_EQ(h.ScoreText, scrambled.ScoreText);
  EXPECT_EQ(nextStart().TopNamesText, kNewNames);
  EXPECT_EQ(fs.openHandles(), 0u);
  EXPECT_EQ(fs.files.size(), 1u) << "no temporary file stays behind";
}

TEST_F(ScoreFileTest, SaveReplacesTheFileThroughATemporaryBesideIt) {
  store(kStoredTable);
  saveTopTen(fs, h, kNewTable);
  const std::string temp = std::string(MemoryFileSystem::kScorePath) + ".new";
  const std::string top = MemoryFileSystem::kScorePath;
  // First the stored table is read, to see whether another program saved.
  std::vector<std::string> expected = {"open " + top, "close " + top, "create " + temp, "close " + temp,
                                       "rename " + temp + " " + MemoryFileSystem::kScorePath};
  EXPECT_EQ(fs.log, expected);
}

TEST_F(ScoreFileTest, WithoutANewFileBesideItTheSaveWritesInPlace) {
  store(kStoredTable);
  fs.folderWritable = false;
  saveTopTen(fs, h, kNewTable);
  EXPECT_EQ(plainText(file()), kNewTable);
  const std::string top = MemoryFileSystem::kScorePath;
  std::vector<std::string> expected = {"open " + top, "close " + top, "create " + top, "close " + top};
  EXPECT_EQ(fs.log, expected);

  // In place there is nothing to fall back on: a failed write leaves it cut.
  fs.failNext(FileOp::Write, 101);
  EXPECT_EQ(failure([&] { saveTopTen(fs, h, kStoredTable); }), 101);
  EXPECT_EQ(file().size(), kStoredTable.size());
}

TEST_F(ScoreFileTest, ASaveOverAReadOnlyFileIsRefused) {
  store(kStoredTable);
  fs.readOnly.insert(MemoryFileSystem::kScorePath);
  EXPECT_EQ(failure([&] { saveTopTen(fs, h, kNewTable); }), 5);
  EXPECT_EQ(plainText(file()), kStoredTable);
}

TEST_F(ScoreFileTest, AReadOnlyFileFailsTheLoadBeforeAnyCheck) {
  file() = "short";
  fs.readOnly.insert(MemoryFileSystem::kScorePath);
  EXPECT_EQ(failure([&] { loadScoreFile(fs, h); }), 5);
  EXPECT_EQ(file(), "short");
  EXPECT_EQ(h.TopNamesText, u"");
}

TEST_F(ScoreFileTest, FlagRewriteChangesOnlyTheLastCodeUnit) {
  loadScoreFile(fs, h);  // the default, 208 bytes
  std::string before = file();
  rewriteSoundFlag(fs, h, u"0");
  ASSERT_EQ(file().size(), 208u);
  EXPECT_EQ(file().substr(0, 206), before.substr(0, 206));
  EXPECT_NE(file().substr(206), before.substr(206));
  EXPECT_EQ(plainText(file()).back(), u'0');
  EXPECT_EQ(nextStart().ScoreText, u"0");
}

TEST_F(ScoreFileTest, FlagRewriteWorksOnWhateverTheFileHoldsAtClose) {
  struct Case {
    const char* what;
    std::string before;
    std::string after;  // empty: as before
  };
  const std::u16string table = kNewTable.substr(0, kNewTable.size() - 1);
  const std::u16string largest = tableOfLength(422).substr(0, 421);
  const Case cases[] = {
      {"the largest table, 844 bytes", scrambledFile(largest + u"1"), scrambledFile(largest + u"0")},
      {"larger than any table is left alone", scrambledFile(largest + u"11"), ""},
      {"odd and larger than any table is left alone", scrambledFile(largest + u"1") + 'x', ""},
      {"a table saved during the run", scrambledFile(kNewTable), scrambledFile(table + u"0")},
      {"odd size keeps its size, last byte zero", scrambledFile(kNewTable) + '\x7F',
       scrambledFile(table + u"0") + '\0'},
      {"one byte is left alone", "\x55", ""},
      {"an empty file is left alone", "", ""},
      {"one unit is no table and is left alone", scrambledFile(u"1"), ""},
      {"a plain file put in the table's place is left alone", std::string(208, 'x'), ""},
      {"a table cut short is left alone", scrambledFile(kNewTable).substr(0, 100), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem folder;
    folder.files[MemoryFileSystem::kScorePath] = c.before;
    HostStrings s;
    s.ScoreFilePath = MemoryFileSystem::kScorePath;
    rewriteSoundFlag(folder, s, u"0");
    EXPECT_EQ(folder.files[MemoryFileSystem::kScorePath], c.after.empty() ? c.before : c.after);
    if (c.after.empty()) {
      EXPECT_TRUE(std::none_of(folder.log.begin(), folder.log.end(), [](const std::string& l) {
        return l.rfind("create", 0) == 0;
      })) << "nothing is written";
    }
    EXPECT_EQ(folder.files.size(), 1u);
    EXPECT_EQ(folder.openHandles(), 0u);
  }
}

// A file too short to hold a flag is left alone, but its close is still
// checked like every other operation.
TEST_F(ScoreFileTest, FlagRewriteOfAFileTooShortReportsAFailedClose) {
  std::vector<std::string> got;
  for (const char* before : {"", "\x55"}) {
    MemoryFileSystem folder;
    folder.files[MemoryFileSystem::kScorePath] = before;
    folder.failNext(FileOp::Close, 5);
    HostStrings s;
    s.ScoreFilePath = MemoryFileSystem::kScorePath;
    got.push_back(std::to_string(failure([&] { rewriteSoundFlag(folder, s, u"0"); }).value_or(0)) + " " +
                  std::to_string(folder.openHandles()));
  }
  EXPECT_EQ(got, (std::vector<std::string>{"5 0", "5 0"}));
}

TEST_F(ScoreFileTest, FlagRewriteOfAMissingFileFails) {
  EXPECT_EQ(failure([&] { rewriteSoundFlag(fs, h, u"0"); }), 2);
  EXPECT_FALSE(hasFile());
}

// Every file operation of every score-file routine, failed with several
// codes: the code reaches the handler, no file stays open, no temporary stays
// behind, and a valid table that stood before still loads at the next start.
TEST_F(ScoreFileTest, EachFailedOperationLeavesAValidTableLoadable) {
  enum Routine { LoadValid, LoadMissing, LoadInvalid, Save, Rewrite };
  struct Case {
    Routine routine;
    const char* name;
    std::vector<FileOp> ops;  // the operations the routine performs
  };
  const Case routines[] = {
      {LoadValid, "load of a valid file", {FileOp::Open, FileOp::Size, FileOp::Read, FileOp::Close}},
      {LoadMissing, "load with no file", {FileOp::Create, FileOp::Write, FileOp::Close}},
      {LoadInvalid,
       "load of a 42-byte file",
       {FileOp::Open, FileOp::Size, FileOp::Close, FileOp::Create, FileOp::Write, FileOp::Close}},
      {Save,
       "save",
       {FileOp::Open, FileOp::Size, FileOp::Read, FileOp::Close, FileOp::Create, FileOp::Write, FileOp::Flush,
        FileOp::Close, FileOp::Rename}},
      {Rewrite,
       "flag rewrite",
       {FileOp::Open, FileOp::Size, FileOp::Read, FileOp::Close, FileOp::Create, FileOp::Write, FileOp::Flush,
        FileOp::Close, FileOp::Rename}},
  };
  const FileOp allOps[] = {FileOp::Open,  FileOp::Size,  FileOp::Read,  FileOp::Create,
                           FileOp::Write, FileOp::Flush, FileOp::Close, FileOp::Rename};
  const int codes[] = {2, 5, 100, 101, 1234};

  for (const Case& r : routines) {
    for (FileOp op : allOps) {
      const int uses = int(std::count(r.ops.begin(), r.ops.end(), op));
      for (int nth = 0; nth < std::max(uses, 1); ++nth) {
        for (int code : codes) {
          SCOPED_TRACE(std::string(r.name) + ", " + std::string(fileOpName(op)) + " #" +
                       std::to_string(nth + 1) + " fails with " + std::to_string(code));
          MemoryFileSystem folder;
          const std::string path = MemoryFileSystem::kScorePath;
          if (r.routine == LoadInvalid) folder.files[path] = scrambledFile(u"||||||||||||||||||||1");
          if (r.routine == LoadValid || r.routine == Save || r.routine == Rewrite)
            folder.files[path] = scrambledFile(kStoredTable);
          const std::string before = folder.files.count(path) ? folder.files[path] : "";
          HostStrings s;
          s.ScoreFilePath = path;
          s.ScoreText = u"1";
          folder.failNext(op, code, 1, nth);

          std::optional<int> got;
          try {
            switch (r.routine) {
              case LoadValid:
              case LoadMissing:
              case LoadInvalid:
                loadScoreFile(folder, s);
                break;
              case Save:
                saveTopTen(folder, s, kNewTable);
                break;
              case Rewrite:
                rewriteSoundFlag(folder, s, u"1");
                break;
            }
          } catch (const EInOutError& e) {
            got = e.ErrorCode;
          }

          EXPECT_EQ(folder.openHandles(), 0u);
          EXPECT_EQ(folder.files.count(path + ".new"), 0u);
          if (uses == 0) {
            EXPECT_EQ(got, std::nullopt) << "an operation the routine does not use cannot fail it";
            continue;
          }
          ASSERT_EQ(got, code);

          HostStrings next;
          next.ScoreFilePath = path;
          loadScoreFile(folder, next);
          switch (r.routine) {
            case LoadValid:
              EXPECT_EQ(folder.files[path], before) << "a failed load leaves the file";
              EXPECT_EQ(s.TopNamesText, u"");
              EXPECT_EQ(next.TopNamesText, kStoredNames);
              break;
            case LoadMissing:
            case LoadInvalid:
              EXPECT_EQ(s.TopNamesText.empty(), true);
              EXPECT_EQ(next.TopNamesText, kDefaultNames);
              break;
            case Save:
              EXPECT_EQ(folder.files[path], before) << "the old table stays whole";
              EXPECT_EQ(next.TopNamesText, kStoredNames);
              // Before the new file is made the save only reads what is stored.
              if (op == FileOp::Open || op == FileOp::Size || op == FileOp::Read || op == FileOp::Create ||
                  (op == FileOp::Close && nth == 0)) {
                EXPECT_EQ(s.ScoreText, u"1") << "a failure before the write changes nothing";
              } else {
                HostStrings plain = s;
                plain.ScrambleScoreText();
                EXPECT_EQ(plain.ScoreText, kNewTable) << "ScoreText holds the new text, scrambled";
              }
              break;
            case Rewrite:
              EXPECT_EQ(folder.files[path], before) << "the old table stays whole";
              EXPECT_EQ(next.TopNamesText, kStoredNames);
              break;
          }
        }
      }
    }
  }
}

TEST_F(ScoreFileTest, AWriteCutHalfwayStillLeavesThePreviousTableForTheNextStart) {
  store(kStoredTable);
  loadScoreFile(fs, h);
  fs.failNext(FileOp::Write, 101);
  EXPECT_EQ(failure([&] { saveTopTen(fs, h, kNewTable); }), 101);
  HostStrings next = nextStart();
  EXPECT_EQ(next.TopNamesText, kStoredNames);
  EXPECT_EQ(next.ScoreText, u"0");

  // Then the disk has room again: the next save goes through whole.
  saveTopTen(fs, h, kNewTable);
  EXPECT_EQ(nextStart().TopNamesText, kNewNames);
}

// Two programs that loaded the same table save one after the other: the
// second finds the file changed and stores the ten best of both, a stored
// row before a new one of equal score; a row both tables held from the start
// is kept once. The merged table is handed back for the movie to show.
TEST(ScoreFileMerge, ASecondSaverKeepsTheFirstSaversRecord) {
  MemoryFileSystem fs;
  fs.files[MemoryFileSystem::kScorePath] = scrambledFile(kStoredTable);
  HostStrings a, b;
  a.ScoreFilePath = b.ScoreFilePath = MemoryFileSystem::kScorePath;
  loadScoreFile(fs, a);
  loadScoreFile(fs, b);
  const auto row = [](const std::vector<std::u16string>& names, const std::vector<std::u16string>& scores,
                      const std::u16string& flag) { return tableText(names, scores, flag); };
  const std::u16string amy =
      row({u"Ann", u"Bo", u"Cy", u"Amy", u"Di", u"Ed", u"Flo", u"Gus", u"Hal", u"Ida"},
          {u"900", u"800", u"700", u"650", u"600", u"500", u"400", u"300", u"200", u"100"}, u"0");
  const std::u16string bob =
      row({u"Ann", u"Bo", u"Cy", u"Bob", u"Di", u"Ed", u"Flo", u"Gus", u"Hal", u"Ida"},
          {u"900", u"800", u"700", u"650", u"600", u"500", u"400", u"300", u"200", u"100"}, u"1");
  // A's movie knows nothing of Bob when it saves its next record.
  const std::u16string art =
      row({u"Art", u"Ann", u"Bo", u"Cy", u"Amy", u"Di", u"Ed", u"Flo", u"Gus", u"Hal"},
          {u"1000", u"900", u"800", u"700", u"650", u"600", u"500", u"400", u"300", u"200"}, u"0");
  struct Step {
    HostStrings* saver;
    std::u16string sent;
    std::u16string stored;                // the file's plain text afterwards
    std::optional<std::u16string> shown;  // the names handed back, when merged
  } steps[] = {
      {&a, amy, amy, std::nullopt},  // nobody else saved: stored as sent
      {&b, bob,
       row({u"Ann", u"Bo", u"Cy", u"Amy", u"Bob", u"Di", u"Ed", u"Flo", u"Gus", u"Hal"},
           {u"900", u"800", u"700", u"650", u"650", u"600", u"500", u"400", u"300", u"200"}, u"1"),
       u"Ann|Bo|Cy|Amy|Bob|Di|Ed|Flo|Gus|Hal"},
      {&a, art,
       row({u"Art", u"Ann", u"Bo", u"Cy", u"Amy", u"Bob", u"Di", u"Ed", u"Flo", u"Gus"},
           {u"1000", u"900", u"800", u"700", u"650", u"650", u"600", u"500", u"400", u"300"}, u"0"),
       u"Art|Ann|Bo|Cy|Amy|Bob|Di|Ed|Flo|Gus"},
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(utf16ToWtf8(st.sent));
    std::optional<TopTen> merged = saveTopTen(fs, *st.saver, st.sent);
    EXPECT_EQ(plainText(fs.files[MemoryFileSystem::kScorePath]), st.stored);
    ASSERT_EQ(merged.has_value(), st.shown.has_value());
    if (merged) {
      EXPECT_EQ(merged->names, *st.shown);
    }
  }
}

TEST(ScoreFileMerge, AFileThatIsNoTableIsReplacedAsSent) {
  MemoryFileSystem fs;
  fs.files[MemoryFileSystem::kScorePath] = scrambledFile(kStoredTable);
  HostStrings h;
  h.ScoreFilePath = MemoryFileSystem::kScorePath;
  loadScoreFile(fs, h);
  fs.files[MemoryFileSystem::kScorePath] = scrambledFile(u"no|table");
  EXPECT_EQ(saveTopTen(fs, h, kNewTable), std::nullopt);
  EXPECT_EQ(plainText(fs.files[MemoryFileSystem::kScorePath]), kNewTable);
}

// A merge can bring two tables' long names together past what the load
// takes: the longest name gives way one unit at a time (the highest row first
// among equals), a surrogate pair whole, until the table fits exactly.
TEST(ScoreFileMerge, TheLongestNameGivesWayUntilTheMergedTableFits) {
  const std::u16string x100(100, u'x');
  struct Case {
    const char* what;
    std::u16string first, second, added;  // the two top names stored, the name this program adds
    size_t over;                          // units the merged table has beyond the limit
    std::u16string firstAfter, secondAfter;
  } cases[] = {
      {"just fits", std::u16string(300, u'x'), u"yy", u"n", 0, std::u16string(300, u'x'), u"yy"},
      {"one over", std::u16string(300, u'x'), u"yy", u"n", 1, std::u16string(299, u'x'), u"yy"},
      {"the longer of two long names", std::u16string(181, u'x'), std::u16string(180, u'y'), u"n", 1,
       std::u16string(180, u'x'), std::u16string(180, u'y')},
      {"equal names", x100, std::u16string(100, u'y'), u"n", 1, std::u16string(99, u'x'),
       std::u16string(100, u'y')},
      {"pair to U+1F400", x100 + u"\U0001F400", u"y", u"n", 1, x100, u"y"},
      {"pair to U+1F600", x100 + u"\U0001F600", u"y", u"n", 1, x100, u"y"},
      {"pair to U+10FFFF", x100 + u"\U0010FFFF", u"y", u"n", 1, x100, u"y"},
      {"U+D7FF", x100 + u"\uD7FF", u"y", u"n", 1, x100, u"y"},
      {"U+E000", x100 + u"\uE000", u"y", u"n", 1, x100, u"y"},
      {"a name that is one pair", u"\U0001F400", u"y", u"n", 1, u"", u"y"},
      {"a name that is a lone low surrogate", std::u16string(1, char16_t(0xDC00)), u"y", u"n", 1, u"", u"y"},
  };
  const std::vector<std::u16string> lowNames = {u"c", u"d", u"e", u"f", u"g", u"h", u"i", u"j"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The other program's table; the third row's score is padded with zeros
    // (the same number) to bring the merged table to the size wanted.
    const auto stored = [&](const std::u16string& a, const std::u16string& b, const std::u16string& pad) {
      std::vector<std::u16string> names = {a, b};
      names.insert(names.end(), lowNames.begin(), lowNames.end());
      return tableText(
          names, {u"5000", u"4500", pad + u"900", u"800", u"700", u"600", u"500", u"400", u"300", u"200"},
          u"0");
    };
    const size_t limit = 422;
    const size_t bare = stored(c.first, c.second, u"").size();
    ASSERT_LE(bare + c.added.size(), limit + c.over);
    const std::u16string pad(limit + c.over - c.added.size() - bare, u'0');

    MemoryFileSystem fs;
    fs.files[MemoryFileSystem::kScorePath] = scrambledFile(kStoredTable);
    HostStrings h;
    h.ScoreFilePath = MemoryFileSystem::kScorePath;
    loadScoreFile(fs, h);
    fs.files[MemoryFileSystem::kScorePath] = scrambledFile(stored(c.first, c.second, pad));
    const std::u16string mine =
        tableText({c.added, u"Ann", u"Bo", u"Cy", u"Di", u"Ed", u"Flo", u"Gus", u"Hal", u"Ida"},
                  {u"4000", u"900", u"800", u"700", u"600", u"500", u"400", u"300", u"200", u"100"}, u"1");
    std::optional<TopTen> merged = saveTopTen(fs, h, mine);

    std::vector<std::u16string> names = {c.firstAfter, c.secondAfter, c.added};
    names.insert(names.end(), lowNames.begin(), lowNames.end() - 1);
    const std::u16string expected = tableText(
        names, {u"5000", u"4500", u"4000", pad + u"900", u"800", u"700", u"600", u"500", u"400", u"300"},
        u"1");
    EXPECT_EQ(plainText(fs.files[MemoryFileSystem::kScorePath]), expected);
    ASSERT_TRUE(merged.has_value());
    EXPECT_EQ(merged->names.substr(0, c.firstAfter.size() + 1), c.firstAfter + u"|");
    EXPECT_EQ(nextStartNames(fs), merged->names) << "the next start takes the merged table";
  }
}

// A table of `units` code units in all, of the right shape: the first name
// takes up the room.
std::string scrambledTableOf(size_t units) {
  std::u16string t = tableOfLength(units);
  return scrambledFile(t);
}

// The load of a table cut by a crash while it was written in place takes the
// journal's table when the journal is one this program wrote: the table's
// path, a zero byte and a table of valid size, no longer than the longest
// path allows. Any other journal is dropped and the cut table replaced by the
// default, as without a journal.
TEST_F(ScoreFileTest, ACutTableComesBackFromAJournalThatHoldsATable) {
  const std::string head = std::string(MemoryFileSystem::kScorePath) + '\0';
  const std::string headless = scrambledTableOf(60);
  ASSERT_EQ(headless.find('\0'), std::string::npos);
  struct Case {
    const char* what;
    std::optional<std::string> journal;  // nullopt: no journal file
    bool restored;
  } cases[] = {
      {"a table", head + scrambledFile(kNewTable), true},
      {"the smallest table, 44 bytes", head + scrambledTableOf(22), true},
      {"a table of 42 bytes", head + scrambledFile(std::u16string(20, u'|') + u"1"), false},
      {"the largest table, 844 bytes", head + scrambledTableOf(422), true},
      {"a table of 846 bytes", head + scrambledTableOf(423), false},
      {"a table and one byte more", head + scrambledTableOf(22) + 'x', false},
      {"a table with no path before it", headless, false},
      {"nothing after the path", head, false},
      {"the longest path and the largest table", std::string(4096, '/') + '\0' + scrambledTableOf(422), true},
      {"one byte beyond that", std::string(4097, '/') + '\0' + scrambledTableOf(422), false},
      {"no journal file", std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cutWithJournal(c.journal);
    HostStrings loaded;
    loaded.ScoreFilePath = MemoryFileSystem::kScorePath;
    EXPECT_EQ(failure([&] { loadScoreFile(fs, loaded); }), std::nullopt);
    const std::string table = c.restored ? c.journal->substr(c.journal->find('\0') + 1) : "";
    if (c.restored) {
      EXPECT_EQ(file(), table);
      EXPECT_EQ(loaded.TopNamesText + u"|" + loaded.TopScoresText, [&] {
        HostStrings j;
        j.ScoreFilePath = MemoryFileSystem::kScorePath;
        MemoryFileSystem only;
        only.files[MemoryFileSystem::kScorePath] = table;
        loadScoreFile(only, j);
        return j.TopNamesText + u"|" + j.TopScoresText;
      }());
    } else {
      EXPECT_EQ(loaded.TopNamesText, kDefaultNames);
      EXPECT_EQ(plainText(file()), kDefaultScoreText);
    }
    EXPECT_EQ(fs.files.count(kJournal), 0u) << "the journal is dropped either way";
    EXPECT_EQ(fs.files.size(), 1u);
    EXPECT_EQ(fs.openHandles(), 0u);
  }

  // Beside a whole table the journal is left from a write that ended or never
  // began: the table stands.
  fs.reset();
  fs.journal = kJournal;
  store(kStoredTable);
  fs.files[kJournal] = head + scrambledFile(kNewTable);
  EXPECT_EQ(nextStart().TopNamesText, kStoredNames);
  EXPECT_EQ(plainText(file()), kStoredTable);
  EXPECT_EQ(fs.files.count(kJournal), 0u);
}

// A restore that fails is reported, and the journal stays for the next start,
// which restores the table; a journal that cannot be removed is reported too,
// since it would later bring its table back over a newer one.
TEST_F(ScoreFileTest, AFailedRestoreKeepsTheJournalForTheNextStart) {
  const std::string journal = std::string(MemoryFileSystem::kScorePath) + '\0' + scrambledFile(kNewTable);
  struct Case {
    const char* what;
    std::function<void(MemoryFileSystem&)> arrange;
    int code;
  } cases[] = {
      {"the table's create fails", [](MemoryFileSystem& f) { f.failNext(FileOp::Create, 5); }, 5},
      {"the write fails", [](MemoryFileSystem& f) { f.failNext(FileOp::Write, 101); }, 101},
      {"the flush fails", [](MemoryFileSystem& f) { f.failNext(FileOp::Flush, 5); }, 5},
      // the cut table's close, the journal's, then the restored table's
      {"the close fails", [](MemoryFileSystem& f) { f.failNext(FileOp::Close, 1234, 1, 2); }, 1234},
      {"the journal cannot be removed", [](MemoryFileSystem& f) { f.folderWritable = false; }, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cutWithJournal(journal);
    c.arrange(fs);
    HostStrings loaded;
    loaded.ScoreFilePath = MemoryFileSystem::kScorePath;
    EXPECT_EQ(failure([&] { loadScoreFile(fs, loaded); }), c.code);
    EXPECT_EQ(fs.openHandles(), 0u);
    ASSERT_EQ(fs.files.count(kJournal), 1u);
    EXPECT_EQ(fs.files[kJournal], journal);
    fs.folderWritable = true;
    EXPECT_EQ(nextStart().TopNamesText, kNewNames);
    EXPECT_EQ(fs.files.count(kJournal), 0u);
  }
}

// A journal that cannot be read would block every start: it is told once,
// as the game plays, and set aside under a name of its own; the table starts
// anew, and the next start plays without a word.
TEST_F(ScoreFileTest, AnUnreadableJournalIsToldOnceAndSetAside) {
  const std::string journal = std::string(MemoryFileSystem::kScorePath) + '\0' + scrambledFile(kNewTable);
  const std::string aside = std::string(kJournal) + ".unreadable";
  struct Case {
    const char* what;
    FileOp op;
    int code;
    int skip;
  } cases[] = {
      {"the journal's open fails", FileOp::Open, 5, 1},  // after the cut table's
      {"the journal's size fails", FileOp::Size, 5, 1},
      {"the journal's read fails", FileOp::Read, 100, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cutWithJournal(journal);
    fs.failNext(c.op, c.code, 1, c.skip);
    HostStrings loaded;
    loaded.ScoreFilePath = MemoryFileSystem::kScorePath;
    std::optional<EInOutError> notice;
    EXPECT_EQ(failure([&] { notice = loadScoreFile(fs, loaded); }), std::nullopt) << "the game plays";
    ASSERT_TRUE(notice.has_value());
    EXPECT_EQ(notice->ErrorCode, c.code);
    EXPECT_NE(notice->Detail.find(aside), std::string::npos) << notice->Detail;
    EXPECT_EQ(loaded.TopNamesText, kDefaultNames);
    EXPECT_EQ(fs.files.count(kJournal), 0u);
    EXPECT_EQ(fs.files[aside], journal) << "kept whole for whoever wants it back";
    EXPECT_EQ(fs.openHandles(), 0u);

    HostStrings next;
    next.ScoreFilePath = MemoryFileSystem::kScorePath;
    EXPECT_FALSE(loadScoreFile(fs, next).has_value()) << "told once";
    EXPECT_EQ(next.TopNamesText, kDefaultNames);
  }

  // A second journal that cannot be read goes beside the first, never over it.
  file() = "";
  fs.files[kJournal] = "second";
  fs.failNext(FileOp::Read, 100);
  HostStrings again;
  again.ScoreFilePath = MemoryFileSystem::kScorePath;
  const std::optional<EInOutError> notice = loadScoreFile(fs, again);
  ASSERT_TRUE(notice.has_value());
  EXPECT_EQ(fs.files[aside], journal);
  EXPECT_EQ(fs.files[aside + ".1"], "second");
}

// Where the table may not be replaced by a rename, the save and the flag
// rewrite write it in place: the journal first, whole, then the table, then
// the journal goes. A write cut at any point leaves the next start a whole
// table: the old one, or the new one from the journal.
TEST_F(ScoreFileTest, AWriteInPlaceGoesThroughTheJournal) {
  const std::string path = MemoryFileSystem::kScorePath;
  const auto arrange = [&] {
    fs.reset();
    fs.inPlace.insert(path);
    fs.journal = kJournal;
    store(kStoredTable);
    h = HostStrings();
    h.ScoreFilePath = path;
    loadScoreFile(fs, h);
    fs.log.clear();
  };

  arrange();
  saveTopTen(fs, h, kNewTable);
  EXPECT_EQ(plainText(file()), kNewTable);
  EXPECT_EQ(fs.files.size(), 1u) << "the journal is gone and nothing else was made";
  const std::vector<std::string> order = {"open " + path,
                                          "close " + path,
                                          "create " + std::string(kJournal) + ".new",
                                          "close " + std::string(kJournal) + ".new",
                                          "rename " + std::string(kJournal) + ".new " + kJournal,
                                          "create " + path,
                                          "close " + path,
                                          "remove " + std::string(kJournal)};
  EXPECT_EQ(fs.log, order);

  arrange();
  rewriteSoundFlag(fs, h, u"1");
  EXPECT_EQ(plainText(file()), kStoredTable.substr(0, kStoredTable.size() - 1) + u"1");
  EXPECT_EQ(fs.files.size(), 1u);

  // Without a journal (no folder of the player's for it) the table is
  // written in place alone.
  arrange();
  fs.journal.clear();
  saveTopTen(fs, h, kNewTable);
  EXPECT_EQ(plainText(file()), kNewTable);
  EXPECT_EQ(fs.files.size(), 1u);

  struct Cut {
    const char* what;
    FileOp op;
    int skip;  // the journal's own operation of that kind comes first
    int code;
  } cuts[] = {
      {"the table's write", FileOp::Write, 1, 101},
      {"the table's flush", FileOp::Flush, 1, 5},
      {"the table's close", FileOp::Close, 2, 1234},
  };
  for (const Cut& c : cuts) {
    SCOPED_TRACE(c.what);
    arrange();
    fs.failNext(c.op, c.code, 1, c.skip);
    EXPECT_EQ(failure([&] { saveTopTen(fs, h, kNewTable); }), c.code);
    EXPECT_EQ(fs.openHandles(), 0u);
    ASSERT_EQ(fs.files.count(kJournal), 1u) << "the journal outlives a failed write";
    EXPECT_EQ(fs.files[kJournal], path + '\0' + scrambledFile(kNewTable));
    EXPECT_EQ(nextStart().TopNamesText, kNewNames);
    EXPECT_EQ(plainText(file()), kNewTable);
    EXPECT_EQ(fs.files.count(kJournal), 0u);
  }
}

// The lock on the table is held over every read and write of a table that is
// there, so that two programs' saves come one after the other; where it
// cannot be taken, nothing is read or written and the failure is reported.
// The save's rename is made to last (the folder's names flushed), and a
// write in place that cannot have its journal is not begun.
TEST_F(ScoreFileTest, TheTableIsWrittenOnlyUnderItsLockAndEveryStepIsChecked) {
  enum Routine { LoadInvalid, Save, SaveInPlace, Rewrite };
  const auto run = [&](Routine r) {
    switch (r) {
      case LoadInvalid:
        loadScoreFile(fs, h);
        break;
      case Save:
      case SaveInPlace:
        saveTopTen(fs, h, kNewTable);
        break;
      case Rewrite:
        rewriteSoundFlag(fs, h, u"1");
        break;
    }
  };
  const auto arrange = [&](Routine r) {
    fs.reset();
    fs.journal = kJournal;
    if (r == SaveInPlace) fs.inPlace.insert(MemoryFileSystem::kScorePath);
    h = HostStrings();
    h.ScoreFilePath = MemoryFileSystem::kScorePath;
    store(kStoredTable);
    if (r != LoadInvalid) loadScoreFile(fs, h);
    if (r == LoadInvalid) file() = "short";
  };
  for (Routine r : {LoadInvalid, Save, SaveInPlace, Rewrite}) {
    SCOPED_TRACE(int(r));
    arrange(r);
    run(r);
    EXPECT_NE(file(), scrambledFile(kStoredTable)) << "the routine wrote the table";
    EXPECT_EQ(fs.unlockedWrites, 0);
    EXPECT_EQ(fs.locksHeld, 0) << "the lock is given back";

    arrange(r);
    const std::string before = file();
    fs.failNext(FileOp::Lock, 11);
    EXPECT_EQ(failure([&] { run(r); }), 11);
    EXPECT_EQ(file(), before);
    EXPECT_EQ(fs.files.size(), 1u);
  }

  struct Step {
    const char* what;
    Routine routine;
    std::function<void(MemoryFileSystem&)> fault;
    int code;
  } steps[] = {
      {"the folder's names not flushed after the rename", Save,
       [](MemoryFileSystem& f) { f.failNext(FileOp::Sync, 5); }, 5},
      {"no place for the journal", SaveInPlace, [](MemoryFileSystem& f) { f.failNext(FileOp::Journal, 3); },
       3},
      {"no place for the flag rewrite's journal", Rewrite,
       [](MemoryFileSystem& f) {
         f.inPlace.insert(MemoryFileSystem::kScorePath);
         f.failNext(FileOp::Journal, 3);
       },
       3},
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(st.what);
    arrange(st.routine);
    st.fault(fs);
    EXPECT_EQ(failure([&] { run(st.routine); }), st.code);
    EXPECT_EQ(fs.openHandles(), 0u);
    if (st.routine != Save) {
      EXPECT_EQ(plainText(file()), kStoredTable) << "nothing written in place unguarded";
    }
  }
}

// A file larger than any table is closed without being read, and a failed
// close of it is reported as any other.
TEST_F(ScoreFileTest, AFileTooLargeIsClosedUnreadAndAFailedCloseReported) {
  const std::string huge(846, 'x');
  struct Case {
    const char* what;
    int closesBefore;
    std::function<void()> run;
  } cases[] = {
      {"save", 0, [&] { saveTopTen(fs, h, kNewTable); }},
      {"flag rewrite", 0, [&] { rewriteSoundFlag(fs, h, u"1"); }},
      {"journal of a cut table", 1,
       [&] {
         file() = "";
         fs.journal = kJournal;
         fs.files[kJournal] = std::string(5000, 'j');
         // A journal that cannot be read is told once the game plays.
         if (auto notice = loadScoreFile(fs, h)) throw *notice;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs.reset();
    h = HostStrings();
    h.ScoreFilePath = MemoryFileSystem::kScorePath;
    file() = huge;
    fs.failNext(FileOp::Close, 1234, 1, c.closesBefore);
    EXPECT_EQ(failure(c.run), 1234);
    EXPECT_EQ(fs.openHandles(), 0u);
  }
}

// The program keeps what it last read or wrote of the table, whichever
// routine that was, so that its next save merges only what another program
// changed since: its own writes are never taken for another's, and another's
// change after any of them is never missed.
TEST_F(ScoreFileTest, OnlyAChangeByAnotherProgramSinceTheLastReadOrWriteIsMerged) {
  const std::string journal = std::string(MemoryFileSystem::kScorePath) + '\0' + scrambledFile(kStoredTable);
  struct Case {
    const char* what;
    std::function<void()> routine;
  } cases[] = {
      {"load of a table",
       [&] {
         store(kStoredTable);
         loadScoreFile(fs, h);
       }},
      {"load with no file", [&] { loadScoreFile(fs, h); }},
      {"load of a cut table and its journal",
       [&] {
         file() = "";
         fs.files[kJournal] = journal;
         loadScoreFile(fs, h);
       }},
      {"save",
       [&] {
         store(kStoredTable);
         loadScoreFile(fs, h);
         saveTopTen(fs, h, kStoredTable);
       }},
      {"save in place",
       [&] {
         store(kStoredTable);
         fs.inPlace.insert(MemoryFileSystem::kScorePath);
         loadScoreFile(fs, h);
         saveTopTen(fs, h, kStoredTable);
       }},
      {"flag rewrite",
       [&] {
         store(kStoredTable);
         loadScoreFile(fs, h);
         rewriteSoundFlag(fs, h, u"1");
       }},
  };
  const std::u16string other =
      tableText({u"Amy", u"Ann", u"Bo", u"Cy", u"Di", u"Ed", u"Flo", u"Gus", u"Hal", u"Ida"},
                {u"5000", u"900", u"800", u"700", u"600", u"500", u"400", u"300", u"200", u"100"}, u"0");
  for (bool changed : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (changed ? ", then another program's save" : ""));
      fs.reset();
      fs.journal = kJournal;
      h = HostStrings();
      h.ScoreFilePath = MemoryFileSystem::kScorePath;
      c.routine();
      if (changed) store(other);
      std::optional<TopTen> merged = saveTopTen(fs, h, kNewTable);
      if (changed) {
        ASSERT_TRUE(merged.has_value());
        EXPECT_EQ(merged->names.substr(0, 4), u"Amy|");
        EXPECT_EQ(plainText(file()).substr(0, 9), u"Amy|5000|");
      } else {
        EXPECT_EQ(merged, std::nullopt);
        EXPECT_EQ(plainText(file()), kNewTable);
      }
    }
  }
}

// Rows this program added enter the other program's table by score: below
// every row of equal score, and not at all when the table is full of rows at
// least as good; a row this program holds twice while it knew it once is one
// new record.
TEST(ScoreFileMerge, ANewRowEntersBelowEqualScoresAndOnlyWhereItBeatsTheLast) {
  const std::vector<std::u16string> names = {u"Amy", u"Ann", u"Bo",  u"Cy",  u"Di",
                                             u"Ed",  u"Flo", u"Gus", u"Hal", u"Ida"};
  const std::vector<std::u16string> scores = {u"5000", u"900", u"800", u"700", u"600",
                                              u"500",  u"400", u"300", u"200", u"100"};
  const std::u16string other = tableText(names, scores, u"0");
  struct Case {
    const char* what;
    std::u16string mine;      // kStoredTable as this program changed it
    std::u16string expected;  // the file afterwards
  } cases[] = {
      {"equal to the last row: no room",
       tableText({u"Ann", u"Bo", u"Cy", u"Di", u"Ed", u"Flo", u"Gus", u"Hal", u"Ida", u"Zoe"},
                 {u"900", u"800", u"700", u"600", u"500", u"400", u"300", u"200", u"100", u"100"}, u"1"),
       tableText(names, scores, u"1")},
      {"one above the last row",
       tableText({u"Ann", u"Bo", u"Cy", u"Di", u"Ed", u"Flo", u"Gus", u"Hal", u"Zoe", u"Ida"},
                 {u"900", u"800", u"700", u"600", u"500", u"400", u"300", u"200", u"101", u"100"}, u"1"),
       tableText({u"Amy", u"Ann", u"Bo", u"Cy", u"Di", u"Ed", u"Flo", u"Gus", u"Hal", u"Zoe"},
                 {u"5000", u"900", u"800", u"700", u"600", u"500", u"400", u"300", u"200", u"101"}, u"1")},
      {"a known row held twice",
       tableText({u"Ann", u"Bo", u"Bo", u"Cy", u"Di", u"Ed", u"Flo", u"Gus", u"Hal", u"Ida"},
                 {u"900", u"800", u"800", u"700", u"600", u"500", u"400", u"300", u"200", u"100"}, u"1"),
       tableText({u"Amy", u"Ann", u"Bo", u"Bo", u"Cy", u"Di", u"Ed", u"Flo", u"Gus", u"Hal"},
                 {u"5000", u"900", u"800", u"800", u"700", u"600", u"500", u"400", u"300", u"200"}, u"1")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem fs;
    fs.files[MemoryFileSystem::kScorePath] = scrambledFile(kStoredTable);
    HostStrings h;
    h.ScoreFilePath = MemoryFileSystem::kScorePath;
    loadScoreFile(fs, h);
    fs.files[MemoryFileSystem::kScorePath] = scrambledFile(other);
    ASSERT_TRUE(saveTopTen(fs, h, c.mine).has_value());
    EXPECT_EQ(plainText(fs.files[MemoryFileSystem::kScorePath]), c.expected);
  }
}

}  // namespace
