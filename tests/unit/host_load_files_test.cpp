// The score file's load through the whole program on real files: each file
// the start finds, what the host holds and hands to the movie, and what is
// left on disk (accepted files untouched, the others replaced by the
// default table); and the starts that fail for want of permission, run as an
// unprivileged user since root ignores file permissions.

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "ScoreFileText.h"
#include "driver/Scenario.h"
#include "host/ScoreFile.h"
#include "platform/headless/TempFolder.h"

using host_test::plainText;
using host_test::scrambledFile;
using host_test::tableOfLength;

namespace {

namespace fs = std::filesystem;

// Drives complete program starts over a temporary folder and compares the printed values and the
// bytes left on disk with what each score file should give. The fixture turns a folder into a
// script, runs it through the scenario driver and parses the output into a map by name. A start
// runs either in the test's own process or in a forked child that has given up root and sends its
// output back through a pipe. The tests put a file, a directory or nothing at the score path
// first, then check the map and the disk.
const std::string kDefaultNames =
    "Author|<empty>|<empty>|<empty>|<empty>|<empty>|<empty>|<empty>|<empty>|<empty>";

class LoadFolder : public ::testing::Test {
 protected:
  std::string score() const { return dir + "/bipit.top"; }
  std::string bytes() const {
    std::ifstream f(score(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  }
  // A failed run comes back as text instead of an assertion, because this also runs in the forked
  // child, where a gtest failure would not reach the parent.
  std::string startOutput() const {
    std::istringstream in("dir " + dir + "\nstart\nhost\nframe\nget soundenabled\nget topscores1\n");
    std::ostringstream out, err;
    int status = driver::runScenario(in, out, err);
    return status == 0 ? out.str() : "status " + std::to_string(status) + ": " + err.str();
  }
  // Starts the program over the folder; the values printed, by name.
  std::map<std::string, std::string> start() { return values(startOutput()); }
  // The same start as the user nobody, when root can become it; nullopt if
  // privileges cannot be dropped here.
  std::optional<std::map<std::string, std::string>> startUnprivileged() const {
    // Stays null when the tests do not run as root; the child then keeps the current user.
    const passwd* pw = ::getuid() == 0 ? ::getpwnam("nobody") : nullptr;
    if (::getuid() == 0 && !pw) return std::nullopt;
    int pipe[2];
    if (::pipe(pipe) != 0) return std::nullopt;
    pid_t pid = ::fork();
    if (pid < 0) return std::nullopt;
    if (pid == 0) {
      ::close(pipe[0]);
      // The groups must go first: after setuid the process no longer has the right to change them.
      if (pw && (::setgroups(0, nullptr) != 0 || ::setgid(pw->pw_gid) != 0 || ::setuid(pw->pw_uid) != 0))
        ::_exit(200);
      // Status 200 is kept for privileges that could not be dropped. The child leaves by _exit so
      // that it does not run the exit handlers and destructors it inherited from the test process.
      if (::getuid() == 0) ::_exit(200);
      std::string out = startOutput();
      ::_exit(::write(pipe[1], out.data(), out.size()) == ssize_t(out.size()) ? 0 : 1);
    }
    ::close(pipe[1]);
    std::string out;
    char buf[4096];
    // Reads to end of file before waiting for the child, which could otherwise block on a full
    // pipe and never exit. The end comes only because the parent has closed its own write end.
    for (ssize_t n; (n = ::read(pipe[0], buf, sizeof buf)) > 0;) out.append(buf, size_t(n));
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 200) return std::nullopt;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    return values(out);
  }
  // Splits at the first '=', so "soundenabled=1" gives "1" under "soundenabled". Of the lines
  // starting with ">" only dialogs are kept, and a repeated name keeps its last value.
  static std::map<std::string, std::string> values(const std::string& out) {
    std::map<std::string, std::string> seen;
    std::istringstream lines(out);
    for (std::string l; std::getline(lines, l);) {
      if (l.starts_with("> dialog ")) seen["dialog"] = l.substr(9);
      size_t eq = l.find('=');
      if (!l.starts_with(">") && eq != std::string::npos) seen[l.substr(0, eq)] = l.substr(eq + 1);
    }
    return seen;
  }

  // Must stay declared before dir, which is initialised from it.
  platform::headless::TempFolder folder{"bipit-load"};
  std::string dir = folder.str();
};

TEST_F(LoadFolder, AcceptsOrReplacesEachFileItFinds) {
  const std::u16string ten = u"a|1|b|2|c|3|d|4|e|5|f|6|g|7|h|8|i|9|j|10|";
  struct Case {
    const char* what;
    std::string bytes;
    bool accepted;
    std::string names, scores, flag;  // handed to the movie when accepted
  };
  // Sizes count two bytes per unit: 20 bars, one digit and the flag make 22 units, or 44 bytes.
  // Without the digit the shape still holds, but 42 bytes is too small.
  const Case cases[] = {
      {"44 bytes, the shortest table", scrambledFile(u"|5|||||||||||||||||||1"), true, "|||||||||",
       "5|||||||||", "1"},
      {"844 bytes", scrambledFile(tableOfLength(422)), true, std::string(400, 'n') + "|||||||||",
       "1|||||||||", "0"},
      {"a table with an odd flag", scrambledFile(ten + u"x"), true, "a|b|c|d|e|f|g|h|i|j",
       "1|2|3|4|5|6|7|8|9|10", "x"},
      {"42 bytes", scrambledFile(u"||||||||||||||||||||1"), false},
      {"846 bytes", scrambledFile(tableOfLength(423)), false},
      {"odd size", scrambledFile(ten + u"1") + '\0', false},
      {"no bar", scrambledFile(std::u16string(60, u'x')), false},
      {"nine entries", scrambledFile(u"aaaaaaaaaaaaaaaaaaaa|1|b|2|c|3|d|4|e|5|f|6|g|7|h|8|i|9|1"), false},
      {"nothing after the tenth entry", scrambledFile(ten), false},
      {"two units after the tenth entry", scrambledFile(ten + u"10"), false},
      {"an empty file", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // With an empty dir, score() would be "/bipit.top", in the root folder.
    ASSERT_FALSE(dir.empty());
    // The temporary stream truncates the previous case's file and closes at the end of this
    // statement, so the bytes are on disk before the start.
    std::ofstream(score(), std::ios::binary) << c.bytes;
    std::map<std::string, std::string> seen = start();
    EXPECT_EQ(seen.count("dialog"), 0u) << seen["dialog"];
    if (c.accepted) {
      EXPECT_EQ(bytes(), c.bytes) << "an accepted file is not written";
      EXPECT_EQ(seen["TopNamesText"], c.names);
      EXPECT_EQ(seen["topscores1"], c.scores);
      EXPECT_EQ(seen["soundenabled"], c.flag);
    } else {
      // 13 units for "Author|26121|", nine times 10 for "<empty>|0|" and one flag make 104 units,
      // or 208 bytes.
      EXPECT_EQ(bytes().size(), 208u);
      EXPECT_EQ(plainText(bytes()), host::kDefaultScoreText);
      EXPECT_EQ(seen["TopNamesText"], kDefaultNames);
      EXPECT_EQ(seen["topscores1"], "26121|0|0|0|0|0|0|0|0|0");
      EXPECT_EQ(seen["soundenabled"], "1");
    }
  }
}

TEST_F(LoadFolder, AFolderInPlaceOfTheFileIsNoFileAndCannotBeReplaced) {
  ASSERT_FALSE(dir.empty());
  fs::create_directory(score());
  std::map<std::string, std::string> seen = start();
  EXPECT_EQ(seen["dialog"], "Bipit | File access denied.");
  // Looking up a name that was never printed yields an empty string, so these checks also hold
  // when the line is missing.
  EXPECT_EQ(seen["TopNamesText"], "");
  EXPECT_EQ(seen["soundenabled"], "") << "the movie was not started: nobody asked for the table";
  EXPECT_TRUE(fs::is_directory(score()));
}

TEST_F(LoadFolder, WithoutPermissionTheStartShowsItsErrorAndPlaysNothing) {
  ASSERT_FALSE(dir.empty());
  ::chmod(dir.c_str(), 0755);  // nobody may look in, not write
  struct Case {
    const char* what;
    bool file;  // a read-only table in the folder, or no file at all
  };
  for (const Case c :
       {Case{"a read-only score file", true}, Case{"no file, a folder nobody may write", false}}) {
    SCOPED_TRACE(c.what);
    // A well-formed table, so that a refusal can't come from its size or shape.
    const std::string table = scrambledFile(
        host_test::tableText({u"Ann", u"Bo", u"Cy", u"Di", u"Ed", u"Flo", u"Gus", u"Hal", u"Ida", u"Jo"},
                             {u"9", u"8", u"7", u"6", u"5", u"4", u"3", u"2", u"1", u"0"}, u"1"));
    // Clears the first case's file, so that the second really starts without one.
    fs::remove(score());
    if (c.file) {
      std::ofstream(score(), std::ios::binary) << table;
      ::chmod(score().c_str(), 0444);
    }
    std::optional<std::map<std::string, std::string>> seen = startUnprivileged();
    if (!seen) GTEST_SKIP() << "cannot drop privileges here";
    EXPECT_EQ((*seen)["dialog"], "Bipit | File access denied.");
    EXPECT_EQ((*seen)["TopNamesText"], "") << "nothing was read";
    EXPECT_EQ((*seen)["soundenabled"], "") << "the movie was not started";
    if (c.file) {
      EXPECT_EQ(bytes(), table) << "the file is neither read nor replaced";
    } else {
      EXPECT_FALSE(fs::exists(score()));
    }
  }
}

}  // namespace
