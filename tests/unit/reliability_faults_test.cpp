// Every file operation of the load, the save and the flag rewrite failed in
// turn with every code of the error table, through the real program on real
// files (the driver, the POSIX file system under the headless fault
// injector): the text shown, the host strings, the file left on disk, and
// the table the next start loads. The operations are counted by kind as the
// injector counts them, so `fail KIND CODE 1 SKIP` hits the (SKIP + 1)-th.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ScoreFileText.h"
#include "driver/Scenario.h"
#include "host/ScoreFile.h"
#include "platform/headless/TempFolder.h"

using host_test::plainText;
using host_test::scrambledFile;
using host_test::tableText;

namespace {

namespace fs = std::filesystem;

const char* const kKinds[] = {"open",  "create", "size",   "read",  "write",
                              "close", "flush",  "rename", "remove"};

struct Code {
  int code;
  const char* shown;  // the error box's text
};
const Code kCodes[] = {
    {2, "File not found."},          {3, "Invalid filename."},          {4, "Too many open files."},
    {5, "File access denied."},      {100, "Read beyond end of file."}, {101, "Disk full."},
    {106, "Invalid numeric input."}, {1234, "I/O error 1234."},
};

const std::u16string kStored =
    tableText({u"Ann", u"Bo", u"Cy", u"Di", u"Ed", u"Flo", u"Gus", u"Hal", u"Ida", u"Jo"},
              {u"900", u"800", u"700", u"600", u"500", u"400", u"300", u"200", u"100", u"50"}, u"0");
const std::string kStoredNames = "Ann|Bo|Cy|Di|Ed|Flo|Gus|Hal|Ida|Jo";
// What the record below makes of it: Zed on top, Jo gone.
const std::u16string kSaved =
    tableText({u"Zed", u"Ann", u"Bo", u"Cy", u"Di", u"Ed", u"Flo", u"Gus", u"Hal", u"Ida"},
              {u"5000", u"900", u"800", u"700", u"600", u"500", u"400", u"300", u"200", u"100"}, u"0");
const std::string kSavedNames = "Zed|Ann|Bo|Cy|Di|Ed|Flo|Gus|Hal|Ida";
const std::string kDefaultNames =
    "Author|<empty>|<empty>|<empty>|<empty>|<empty>|<empty>|<empty>|<empty>|<empty>";

enum class Kind { LoadValid, LoadMissing, LoadShort, LoadBadShape, Save, Rewrite };

struct Routine {
  Kind kind;
  const char* name;
  // The checked operations of a run that succeeds, in order.
  std::vector<std::string> ops;
};

const Routine kRoutines[] = {
    {Kind::LoadValid, "LoadOfAValidTable", {"open", "size", "read", "close"}},
    {Kind::LoadMissing, "LoadWithNoFile", {"create", "write", "close"}},
    {Kind::LoadShort, "LoadOfA42ByteFile", {"open", "size", "close", "create", "write", "close"}},
    {Kind::LoadBadShape,
     "LoadOfATextWithoutBars",
     {"open", "size", "read", "close", "create", "write", "close"}},
    // The save reads the stored table first, to take in what another program saved.
    {Kind::Save,
     "SaveOfANewRecord",
     {"open", "size", "read", "close", "create", "write", "flush", "close", "rename"}},
    {Kind::Rewrite,
     "FlagRewriteAtClose",
     {"open", "size", "read", "close", "create", "write", "flush", "close", "rename"}},
};

void PrintTo(const Routine& r, std::ostream* os) { *os << r.name; }

// A folder of its own for each run, removed afterwards.
class Folder {
 public:
  const std::string& path() const { return path_; }
  std::string score() const { return path_ + "/bipit.top"; }
  bool has() const { return fs::exists(score()); }
  std::string bytes() const {
    std::ifstream f(score(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  }
  void store(const std::string& bytes) const { std::ofstream(score(), std::ios::binary) << bytes; }
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(path_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  platform::headless::TempFolder dir_{"bipit-faults"};
  std::string path_ = dir_.str();
};

struct Outcome {
  std::string out;
  std::vector<std::string> lines(const std::string& prefix) const {
    std::vector<std::string> found;
    std::istringstream s(out);
    for (std::string l; std::getline(s, l);)
      if (l.starts_with(prefix)) found.push_back(l.substr(prefix.size()));
    return found;
  }
  std::string value(const std::string& name) const {
    auto v = lines(name + "=");
    return v.empty() ? "(none)" : v.back();
  }
};

Outcome drive(const Folder& folder, const std::string& scenario) {
  std::istringstream in("dir " + folder.path() + "\n" + scenario);
  std::ostringstream out, err;
  int status = driver::runScenario(in, out, err);
  EXPECT_EQ(status, 0) << out.str() << err.str();
  return {out.str()};
}

// The scenario up to the routine, with the fault armed just before it.
std::string scenarioFor(Kind kind, const std::string& fault) {
  switch (kind) {
    case Kind::LoadValid:
    case Kind::LoadMissing:
    case Kind::LoadShort:
    case Kind::LoadBadShape:
      return fault + "start\nhost\nframe 5\nget soundenabled0\n";
    case Kind::Save:
      // A record, as the table shows it after name entry.
      return "start\nframe 5\nset maxscore 5000\nset maxname Zed\n" + fault + "call showTopTen\nhost\n";
    case Kind::Rewrite:
      return "start\nframe 5\nkey s\n" + fault + "close\nhost\n";
  }
  return {};
}

class EveryFault : public ::testing::TestWithParam<Routine> {};

TEST_P(EveryFault, ShowsItsTextAndNeverCostsTheStoredTable) {
  const Routine& r = GetParam();
  for (const char* op : kKinds) {
    const int uses = static_cast<int>(std::count(r.ops.begin(), r.ops.end(), op));
    // One skip past the last use too: a fault that finds no operation is harmless.
    for (int skip = 0; skip <= uses; ++skip) {
      for (const Code& c : kCodes) {
        const bool fails = skip < uses;
        SCOPED_TRACE(std::string(op) + " #" + std::to_string(skip + 1) + " fails with " +
                     std::to_string(c.code));
        Folder folder;
        ASSERT_FALSE(folder.path().empty());
        std::string before;
        if (r.kind == Kind::LoadValid || r.kind == Kind::Save || r.kind == Kind::Rewrite)
          before = scrambledFile(kStored);
        if (r.kind == Kind::LoadShort) before = scrambledFile(std::u16string(21, u'|'));
        if (r.kind == Kind::LoadBadShape) before = scrambledFile(std::u16string(30, u'x'));
        if (r.kind != Kind::LoadMissing) folder.store(before);

        std::string fault =
            "fail " + std::string(op) + " " + std::to_string(c.code) + " 1 " + std::to_string(skip) + "\n";
        Outcome run = drive(folder, scenarioFor(r.kind, fault));

        // The text shown: the failure's own, once, or nothing.
        std::vector<std::string> boxes = run.lines("> dialog ");
        if (fails) {
          EXPECT_EQ(boxes, std::vector<std::string>{std::string("Bipit | ") + c.shown});
        } else {
          EXPECT_TRUE(boxes.empty()) << boxes.front();
        }
        // No temporary file stays behind, whatever failed.
        std::vector<std::string> entries = folder.entries();
        EXPECT_TRUE(entries.empty() || entries == std::vector<std::string>{"bipit.top"}) << entries.back();

        // The host strings, the file, and what the next start loads.
        Outcome next = drive(folder, "start\nhost\n");
        const std::string nextNames = next.value("TopNamesText");
        EXPECT_TRUE(next.lines("> dialog ").empty());
        switch (r.kind) {
          case Kind::LoadValid:
            EXPECT_EQ(folder.bytes(), before) << "the load never writes over a valid table";
            EXPECT_EQ(run.value("TopNamesText"), fails ? "" : kStoredNames);
            // A failed start does not play the movie: it never asks for the table.
            EXPECT_EQ(run.lines("> fscommand gettopten").size(), fails ? 0u : 1u);
            EXPECT_EQ(run.value("soundenabled0"), fails ? "" : "0");
            EXPECT_EQ(nextNames, kStoredNames);
            break;
          case Kind::LoadMissing:
          case Kind::LoadShort:
          case Kind::LoadBadShape:
            if (!fails) {
              EXPECT_EQ(plainText(folder.bytes()), host::kDefaultScoreText);
              EXPECT_EQ(run.value("TopNamesText"), kDefaultNames);
              EXPECT_EQ(run.value("ScoreText"), "1");
            }
            EXPECT_EQ(run.lines("> fscommand gettopten").size(), fails ? 0u : 1u);
            EXPECT_EQ(nextNames, kDefaultNames);
            break;
          case Kind::Save:
            EXPECT_EQ(run.value("TopNamesText"), kStoredNames) << "the save leaves the strings of the start";
            EXPECT_EQ(plainText(folder.bytes()), fails ? kStored : kSaved) << "the old table stays whole";
            EXPECT_EQ(nextNames, fails ? kStoredNames : kSavedNames);
            break;
          case Kind::Rewrite: {
            std::u16string flipped = kStored.substr(0, kStored.size() - 1) + u"1";
            EXPECT_EQ(plainText(folder.bytes()), fails ? kStored : flipped);
            // A failed close keeps the window open.
            EXPECT_EQ(run.lines("> exit").size(), fails ? 0u : 1u);
            if (fails) {
              EXPECT_EQ(run.value("TopNamesText"), kStoredNames);
            }
            EXPECT_EQ(nextNames, kStoredNames);
            EXPECT_EQ(next.value("ScoreText"), fails ? "0" : "1");
            break;
          }
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(ScoreFile, EveryFault, ::testing::ValuesIn(kRoutines),
                         [](const auto& p) { return std::string(p.param.name); });

// A failed replacement whose tidying fails too leaves its new file beside the
// table: the next start loads the table and removes the left-over file, and
// the next save leaves none.
TEST(SaveFaults, ALeftOverNewFileCostsNothing) {
  Folder folder;
  folder.store(scrambledFile(kStored));
  Outcome failed = drive(folder,
                         "start\nframe 5\nset maxscore 5000\nset maxname Zed\nfail rename 5\nfail remove 5\n"
                         "call showTopTen\n");
  EXPECT_EQ(failed.lines("> dialog "), std::vector<std::string>{"Bipit | File access denied."});
  std::vector<std::string> left = folder.entries();
  ASSERT_EQ(left.size(), 2u);
  EXPECT_TRUE(left[1].starts_with("bipit.top.new.")) << left[1];
  EXPECT_EQ(plainText(folder.bytes()), kStored);

  Outcome saved =
      drive(folder, "start\nhost\nframe 5\nset maxscore 5000\nset maxname Zed\ncall showTopTen\n");
  EXPECT_EQ(saved.value("TopNamesText"), kStoredNames);
  EXPECT_TRUE(saved.lines("> dialog ").empty());
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"bipit.top"});
  EXPECT_EQ(plainText(folder.bytes()), kSaved);
}

// The failures of one close after another, and a save in between: every
// attempt shows its text and keeps the window, the file keeps the last table
// saved, and the close that finally works changes only its flag.
TEST(RewriteFaults, RepeatedFailuresAtCloseThenSuccess) {
  Folder folder;
  folder.store(scrambledFile(kStored));
  Outcome run = drive(folder,
                      "start\nframe 5\nkey s\n"
                      "fail create 101\nclose\n"
                      "fail write 101\nclose\n"
                      "fail rename 3\nclose\n"
                      "set maxscore 5000\nset maxname Zed\ncall showTopTen\n"
                      "fail open 4\nclose\n"
                      "close\n");
  EXPECT_EQ(run.lines("> dialog "),
            (std::vector<std::string>{"Bipit | Disk full.", "Bipit | Disk full.", "Bipit | Invalid filename.",
                                      "Bipit | Too many open files."}));
  EXPECT_EQ(run.lines("> exit").size(), 1u);
  EXPECT_EQ(plainText(folder.bytes()), kSaved.substr(0, kSaved.size() - 1) + u"1");
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"bipit.top"});
}

}  // namespace
