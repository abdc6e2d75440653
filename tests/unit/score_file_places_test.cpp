// The score file on real folders: links, FIFOs, devices and folders where
// the table should be, a file of another owner, a folder that takes no new
// files, files far too large, and the journal that makes a write in place
// safe. Each case shows the table whole and nothing written outside.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include "ScoreFileText.h"
#include "driver/Scenario.h"
#include "host/Application.h"
#include "host/ScoreFile.h"
#include "platform/FileErrors.h"
#include "platform/headless/TempFolder.h"
#include "platform/posix/PosixFileSystem.h"

using host_test::kStoredNames;
using host_test::plainText;
using host_test::scrambledFile;
using host_test::tableText;

namespace {

namespace fs = std::filesystem;

const std::u16string kSaved =
    tableText({u"Zed", u"Ann", u"Bo", u"Cy", u"Di", u"Ed", u"Flo", u"Gus", u"Hal", u"Ida"},
              {u"5000", u"900", u"800", u"700", u"600", u"500", u"400", u"300", u"200", u"100"}, u"0");
const std::string kNotes(270, 'n');

std::string readAll(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

void writeAll(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// Every entry below a folder with its content (or its kind), to compare.
std::string snapshot(const fs::path& dir) {
  std::ostringstream s;
  std::vector<fs::directory_entry> entries(fs::recursive_directory_iterator(dir), {});
  std::sort(entries.begin(), entries.end());
  for (const auto& e : entries) {
    s << e.path().lexically_relative(dir).string();
    if (e.is_directory() && !e.is_symlink()) {
      s << "/\n";
      continue;
    }
    s << ": ";
    if (e.is_symlink())
      s << "-> " << fs::read_symlink(e.path()).string();
    else if (e.is_regular_file())
      s << readAll(e.path());
    else
      s << int(e.status().type());
    s << "\n";
  }
  return s.str();
}

class ScorePlaces : public ::testing::Test {
 protected:
  void SetUp() override {
    game = root / "game";
    outside = root / "outside";
    fs::create_directories(game);
    fs::create_directories(outside);
    const char* old = std::getenv("XDG_STATE_HOME");
    if (old) oldState = old;
    ::setenv("XDG_STATE_HOME", (root / "state").c_str(), 1);
    h.ScoreFilePath = top().string();
  }
  void TearDown() override {
    if (oldState)
      ::setenv("XDG_STATE_HOME", oldState->c_str(), 1);
    else
      ::unsetenv("XDG_STATE_HOME");
  }
  fs::path top() const { return game / "bipit.top"; }

  template <class F>
  std::optional<int> failure(F&& f) {
    try {
      f();
    } catch (const host::EInOutError& e) {
      return e.ErrorCode;
    }
    return std::nullopt;
  }

  platform::headless::TempFolder folder{"bipit-places"};
  fs::path root = folder.path(), game, outside;
  std::optional<std::string> oldState;
  platform::PosixFileSystem files;
  host::HostStrings h;
};

// Links to anything but a table, and entries that are no file: every routine
// is refused as access, and nothing anywhere is written or created.
TEST_F(ScorePlaces, WhatIsNoTableIsRefusedAndNothingIsWritten) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& top, const fs::path& outside)> make;
  };
  const Case cases[] = {
      {"a link to a notes file",
       [](const fs::path& top, const fs::path& outside) {
         writeAll(outside / "notes.txt", kNotes);
         fs::create_symlink(outside / "notes.txt", top);
       }},
      {"a link to a file of valid size but no table",
       [](const fs::path& top, const fs::path& outside) {
         writeAll(outside / "short.top", scrambledFile(u"||||||||||||||||||||||||1"));
         fs::create_symlink(outside / "short.top", top);
       }},
      {"a dangling link",
       [](const fs::path& top, const fs::path& outside) { fs::create_symlink(outside / "made-here", top); }},
      {"a link to a device",
       [](const fs::path& top, const fs::path&) { fs::create_symlink("/dev/zero", top); }},
      {"a link to a FIFO",
       [](const fs::path& top, const fs::path& outside) {
         ASSERT_EQ(::mkfifo((outside / "fifo").c_str(), 0666), 0);
         fs::create_symlink(outside / "fifo", top);
       }},
      {"a FIFO", [](const fs::path& top, const fs::path&) { ASSERT_EQ(::mkfifo(top.c_str(), 0666), 0); }},
      {"a folder", [](const fs::path& top, const fs::path&) { fs::create_directory(top); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(game);
    fs::remove_all(outside);
    fs::create_directories(game);
    fs::create_directories(outside);
    c.make(top(), outside);
    const std::string before = snapshot(root);
    host::HostStrings s;
    s.ScoreFilePath = top().string();
    EXPECT_EQ(failure([&] { host::loadScoreFile(files, s); }), 5);
    EXPECT_EQ(failure([&] { host::saveTopTen(files, s, kSaved); }), 5);
    EXPECT_EQ(failure([&] { host::rewriteSoundFlag(files, s, u"1"); }), 5);
    EXPECT_EQ(snapshot(root), before);
  }
}

// A link to a table is the player's choice to keep it elsewhere: it is read,
// and saved over where it leads; the link stays a link.
TEST_F(ScorePlaces, ALinkToATableIsFollowed) {
  writeAll(outside / "kept.top", scrambledFile(host_test::kStoredTable));
  fs::create_symlink(outside / "kept.top", top());
  host::loadScoreFile(files, h);
  EXPECT_EQ(h.TopNamesText, kStoredNames);
  host::saveTopTen(files, h, kSaved);
  EXPECT_TRUE(fs::is_symlink(top()));
  EXPECT_EQ(plainText(readAll(outside / "kept.top")), kSaved);
  EXPECT_EQ(snapshot(root), "game/\ngame/bipit.top: -> " + (outside / "kept.top").string() +
                                "\noutside/\noutside/kept.top: " + readAll(outside / "kept.top") + "\n");
}

// A link planted under the old temporary name is never written through, and
// the save leaves nothing beside the table.
TEST_F(ScorePlaces, APlantedLinkBesideTheTableIsNotWrittenThrough) {
  writeAll(top(), scrambledFile(host_test::kStoredTable));
  writeAll(outside / "private", "mine alone");
  fs::create_symlink(outside / "private", game / "bipit.top.new");
  host::loadScoreFile(files, h);
  host::saveTopTen(files, h, kSaved);
  EXPECT_EQ(readAll(outside / "private"), "mine alone");
  EXPECT_EQ(plainText(readAll(top())), kSaved);
  EXPECT_EQ(snapshot(game),
            "bipit.top: " + readAll(top()) + "\nbipit.top.new: -> " + (outside / "private").string() + "\n");
}

// A replacement keeps the old file's mode and group; a file of another owner
// is written in place and stays theirs.
TEST_F(ScorePlaces, TheFileKeepsItsModeGroupAndOwner) {
  writeAll(top(), scrambledFile(host_test::kStoredTable));
  ASSERT_EQ(::chmod(top().c_str(), 0664), 0);
  const bool asRoot = ::geteuid() == 0;
  if (asRoot) {
    ASSERT_EQ(::chown(top().c_str(), 0, 4242), 0);
  }
  host::loadScoreFile(files, h);
  host::saveTopTen(files, h, kSaved);
  struct stat st;
  ASSERT_EQ(::stat(top().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0664u);
  if (asRoot) {
    EXPECT_EQ(st.st_gid, 4242u);
  }

  if (!asRoot) GTEST_SKIP() << "another owner's file needs root to make";
  ASSERT_EQ(::chown(top().c_str(), 4343, 4242), 0);
  const ino_t inode = st.st_ino;
  host::saveTopTen(files, h, host_test::kStoredTable);
  ASSERT_EQ(::stat(top().c_str(), &st), 0);
  EXPECT_EQ(st.st_ino, inode) << "written in place";
  EXPECT_EQ(st.st_uid, 4343u);
  EXPECT_EQ(st.st_gid, 4242u);
  EXPECT_EQ(plainText(readAll(top())), host_test::kStoredTable);
  EXPECT_FALSE(fs::exists(root / "state" / "bipit") && !fs::is_empty(root / "state" / "bipit"))
      << "the journal goes once the table is whole";
}

// Where the folder takes no new file the table is written in place, through
// the journal; the journal brings back a table cut by a crash, and one left
// beside a whole table is dropped.
TEST_F(ScorePlaces, TheJournalOfAWriteInPlace) {
  writeAll(top(), scrambledFile(host_test::kStoredTable));
  std::string journal;
  ASSERT_EQ(files.journalPath(top().string(), journal, true), 0);
  EXPECT_EQ(fs::path(journal).parent_path(), root / "state" / "bipit");
  EXPECT_EQ(fs::status(root / "state" / "bipit").permissions() & fs::perms::all, fs::perms::owner_all);

  // A crash after the truncation: the table is empty, the journal whole.
  writeAll(journal, top().string() + '\0' + scrambledFile(kSaved));
  writeAll(top(), "");
  host::loadScoreFile(files, h);
  EXPECT_EQ(h.TopNamesText, u"Zed|Ann|Bo|Cy|Di|Ed|Flo|Gus|Hal|Ida");
  EXPECT_EQ(plainText(readAll(top())), kSaved);
  EXPECT_FALSE(fs::exists(journal));

  // A crash before the write began: the table is whole and stays.
  writeAll(journal, top().string() + '\0' + scrambledFile(host_test::kStoredTable));
  host::HostStrings again;
  again.ScoreFilePath = top().string();
  host::loadScoreFile(files, again);
  EXPECT_EQ(plainText(readAll(top())), kSaved);
  EXPECT_FALSE(fs::exists(journal));

  // A folder that takes no new files (for root: a file of another owner).
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(top().c_str(), 4343, 4343), 0);
  } else {
    fs::permissions(game, fs::perms::owner_read | fs::perms::owner_exec);
  }
  ASSERT_FALSE(files.canReplaceAtomically(top().string()));
  host::saveTopTen(files, again, host_test::kStoredTable);
  EXPECT_EQ(plainText(readAll(top())), host_test::kStoredTable);
  EXPECT_FALSE(fs::exists(journal));
  EXPECT_EQ(snapshot(game), "bipit.top: " + readAll(top()) + "\n");
}

// Reads stop at the largest table: a huge file costs no memory. The load
// takes it as a file of invalid size; the flag rewrite leaves it alone.
TEST_F(ScorePlaces, AHugeFileIsNeverReadWhole) {
  int fd = ::open(top().c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  const off_t huge = off_t(1) << 40;  // sparse: no disk taken
  int rc = ::ftruncate(fd, huge);
  ::close(fd);
  if (rc != 0) GTEST_SKIP() << "this file system takes no 1 TB file";
  EXPECT_EQ(failure([&] { host::rewriteSoundFlag(files, h, u"0"); }), std::nullopt);
  EXPECT_EQ(fs::file_size(top()), uintmax_t(huge));
  // Through a link it is no table the player chose to keep there: refused.
  const fs::path link = outside / "bipit.top";
  fs::create_symlink(top(), link);
  host::HostStrings linked;
  linked.ScoreFilePath = link.string();
  EXPECT_EQ(failure([&] { host::rewriteSoundFlag(files, linked, u"0"); }),
            platform::file_error::kAccessDenied);
  EXPECT_EQ(fs::file_size(top()), uintmax_t(huge));
  fs::remove(link);
  host::loadScoreFile(files, h);
  EXPECT_EQ(fs::file_size(top()), 208u);
}

// Two programs on one folder, each through the driver: the second's save
// keeps the first's record, and its table on screen shows both.
TEST_F(ScorePlaces, TheTableOnScreenShowsAMerge) {
  writeAll(top(), scrambledFile(host_test::kStoredTable));
  std::ostringstream outA, outB, err;
  driver::Session a(outA, err), b(outB, err);
  for (driver::Session* s : {&a, &b})
    for (const std::string& line : {"dir " + game.string(), std::string("start"), std::string("frame 5")})
      ASSERT_TRUE(s->feed(line)) << line;
  for (const char* line : {"set maxscore 5000", "set maxname Amy", "call showTopTen"}) a.feed(line);
  for (const char* line :
       {"set maxscore 3000", "set maxname Bob", "call showTopTen", "get topten.n0", "get topten.n1"})
    b.feed(line);
  EXPECT_NE(outB.str().find("topten.n0=Amy\ntopten.n1=Bob\n"), std::string::npos) << outB.str();
  EXPECT_EQ(plainText(readAll(top())).substr(0, 18), u"Amy|5000|Bob|3000|");
}

}  // namespace
