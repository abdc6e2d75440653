// The score file: its load with the size and shape checks, the save, the flag
// rewrite, and what every failed file operation leaves behind.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "HostFakes.h"
#include "host/Application.h"
#include "host/ScoreFile.h"
#include "host/Utf.h"

using namespace host;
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

class ScoreFileTest : public ::testing::Test {
 protected:
  ScoreFileTest() { h.ScoreFilePath = MemoryFileSystem::kScorePath; }

  std::string& file() { return fs.files[MemoryFileSystem::kScorePath]; }
  bool hasFile() const { return fs.files.count(MemoryFileSystem::kScorePath) != 0; }
  void store(const std::u16string& plain) { file() = scrambledFile(plain); }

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

// A text of `units` code units in the table's shape: ten entries, the flag,
// and the first name padded to the length.
std::u16string tableOfLength(size_t units) {
  std::u16string rest = u"|1|" + std::u16string(18, u'|') + u"0";  // nine empty entries after the first
  return std::u16string(units - rest.size(), u'n') + rest;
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
  fs.fail(Op::Write, 101);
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
  const Case cases[] = {
      {"a table saved during the run", scrambledFile(kNewTable), scrambledFile(table + u"0")},
      {"odd size keeps its size, last byte zero", scrambledFile(u"abc") + '\x7F',
       scrambledFile(u"ab0") + '\0'},
      {"one byte is left alone", "\x55", ""},
      {"an empty file is left alone", "", ""},
      {"one unit becomes the flag", scrambledFile(u"1"), scrambledFile(u"0")},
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
    folder.fail(Op::Close, 5);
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
    std::vector<Op> ops;  // the operations the routine performs
  };
  const Case routines[] = {
      {LoadValid, "load of a valid file", {Op::Open, Op::Size, Op::Read, Op::Close}},
      {LoadMissing, "load with no file", {Op::Create, Op::Write, Op::Close}},
      {LoadInvalid,
       "load of a 42-byte file",
       {Op::Open, Op::Size, Op::Close, Op::Create, Op::Write, Op::Close}},
      {Save,
       "save",
       {Op::Open, Op::Size, Op::Read, Op::Close, Op::Create, Op::Write, Op::Flush, Op::Close, Op::Rename}},
      {Rewrite,
       "flag rewrite",
       {Op::Open, Op::Size, Op::Read, Op::Close, Op::Create, Op::Write, Op::Flush, Op::Close, Op::Rename}},
  };
  const Op allOps[] = {Op::Open, Op::Size, Op::Read, Op::Create, Op::Write, Op::Flush, Op::Close, Op::Rename};
  const int codes[] = {2, 5, 100, 101, 1234};

  for (const Case& r : routines) {
    for (Op op : allOps) {
      const int uses = int(std::count(r.ops.begin(), r.ops.end(), op));
      for (int nth = 0; nth < std::max(uses, 1); ++nth) {
        for (int code : codes) {
          SCOPED_TRACE(std::string(r.name) + ", " + opName(op) + " #" + std::to_string(nth + 1) +
                       " fails with " + std::to_string(code));
          MemoryFileSystem folder;
          const std::string path = MemoryFileSystem::kScorePath;
          if (r.routine == LoadInvalid) folder.files[path] = scrambledFile(u"||||||||||||||||||||1");
          if (r.routine == LoadValid || r.routine == Save || r.routine == Rewrite)
            folder.files[path] = scrambledFile(kStoredTable);
          const std::string before = folder.files.count(path) ? folder.files[path] : "";
          HostStrings s;
          s.ScoreFilePath = path;
          s.ScoreText = u"1";
          folder.fail(op, code, nth);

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
              if (op == Op::Open || op == Op::Size || op == Op::Read || op == Op::Create ||
                  (op == Op::Close && nth == 0)) {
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
  fs.fail(Op::Write, 101);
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

}  // namespace
