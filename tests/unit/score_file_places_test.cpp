// The score file on real folders: links, FIFOs, devices and folders where
// the table should be, a file of another owner, a folder that takes no new
// files, files far too large, and the journal that makes a write in place
// safe. Each case shows the table whole and nothing written outside.

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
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

namespace {

// Another game holds the lock (a save stopped halfway, or `flock`): the
// start reads the table as it stands and plays, telling that it is in use;
// a save then is refused the same way and nothing is written.
TEST_F(ScorePlaces, ATableInUseIsReadAndNeverWritten) {
  writeAll(top(), scrambledFile(host_test::kStoredTable));
  writeAll(game / "bipit.top.new.AbC123", "a killed save's");
  const std::string before = snapshot(root);
  const int holder = ::open(top().c_str(), O_RDONLY);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  files.setLockWait(50);

  std::optional<host::EInOutError> notice;
  EXPECT_EQ(failure([&] { notice = host::loadScoreFile(files, h); }), std::nullopt);
  ASSERT_TRUE(notice.has_value());
  EXPECT_EQ(notice->ErrorCode, platform::file_error::kInUse);
  EXPECT_EQ(host::errorBoxText(notice->what()), "The top ten is in use by another game.");
  EXPECT_NE(notice->Detail.find(top().string()), std::string::npos) << notice->Detail;
  EXPECT_EQ(h.TopNamesText, kStoredNames);
  EXPECT_EQ(failure([&] { host::saveTopTen(files, h, kSaved); }), platform::file_error::kInUse);
  EXPECT_EQ(snapshot(root), before) << "nothing written, nothing removed without the lock";

  // Unreadable as a table: the default is shown, and still nothing written.
  writeAll(top(), "no table");
  host::HostStrings other;
  other.ScoreFilePath = top().string();
  EXPECT_TRUE(host::loadScoreFile(files, other).has_value());
  EXPECT_EQ(other.TopNamesText.substr(0, 7), u"Author|");
  EXPECT_EQ(readAll(top()), "no table");
  ::close(holder);
}

// Killed saves leave their new files beside the table and beside the
// journal; the next load removes them under the lock, and only them.
TEST_F(ScorePlaces, WhatKilledSavesLeftIsRemovedAtTheNextLoad) {
  writeAll(top(), scrambledFile(host_test::kStoredTable));
  std::string journal;
  ASSERT_EQ(files.journalPath(top().string(), journal, true), 0);
  const fs::path state = fs::path(journal).parent_path();
  for (const fs::path& left :
       {game / "bipit.top.new.AbC123", game / "bipit.top.new.zz9_Qx", fs::path(journal + ".new.q1W2e3")})
    writeAll(left, "cut");
  // Not of this table, or not a temporary's name: they stay.
  const fs::path others[] = {game / "bipit.top.new.toolong1", game / "bipit.top.new",
                             game / "notes.new.AbC123", state / "table-0123456789abcdef.new.AbC123"};
  for (const fs::path& keep : others) writeAll(keep, "kept");
  fs::create_symlink(outside / "nothing", game / "bipit.top.new.Link00");

  host::loadScoreFile(files, h);
  EXPECT_EQ(h.TopNamesText, kStoredNames);
  std::vector<std::string> left;
  for (const fs::path& p : {game, state})
    for (const auto& e : fs::directory_iterator(p)) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"bipit.top", "bipit.top.new", "bipit.top.new.Link00",
                                            "bipit.top.new.toolong1", "notes.new.AbC123",
                                            "table-0123456789abcdef.new.AbC123"}));
}

// The file in the table's place replaced during the run by one that is no
// table: the close's flag rewrite leaves every byte of it.
TEST_F(ScorePlaces, TheFlagRewriteLeavesAloneAFileThatIsNoTable) {
  writeAll(top(), scrambledFile(host_test::kStoredTable));
  host::loadScoreFile(files, h);
  for (const std::string& other : {std::string(208, 'x'), std::string("notes\n"), kNotes + "!"}) {
    writeAll(top(), other);
    EXPECT_EQ(failure([&] { host::rewriteSoundFlag(files, h, u"0"); }), std::nullopt);
    EXPECT_EQ(readAll(top()), other);
  }
}

// A home the player cannot write: the journal of a write in place goes
// beside the table, where its folder takes it, and the save goes through.
TEST_F(ScorePlaces, WithoutAStateFolderTheJournalGoesBesideTheTable) {
  writeAll(root / "state", "a file where the folder should be");
  writeAll(top(), scrambledFile(host_test::kStoredTable));
  std::string journal;
  ASSERT_EQ(files.journalPath(top().string(), journal, true), 0);
  EXPECT_EQ(journal, (game / ".bipit.top.journal").string());

  // A crash after the truncation: the next start finds the journal there.
  writeAll(journal, top().string() + '\0' + scrambledFile(kSaved));
  writeAll(top(), "");
  host::loadScoreFile(files, h);
  EXPECT_EQ(plainText(readAll(top())), kSaved);
  EXPECT_FALSE(fs::exists(journal));

  if (::geteuid() != 0) GTEST_SKIP() << "a table of another owner needs root to make";
  ASSERT_EQ(::chown(top().c_str(), 4343, 4343), 0);
  ASSERT_FALSE(files.canReplaceAtomically(top().string()));
  host::saveTopTen(files, h, host_test::kStoredTable);
  EXPECT_EQ(plainText(readAll(top())), host_test::kStoredTable);
  EXPECT_EQ(snapshot(game), "bipit.top: " + readAll(top()) + "\n");
}

// A failure tells, for standard error, which path and why: the box's text
// says neither.
TEST_F(ScorePlaces, AFailureNamesThePathAndTheReason) {
  struct Case {
    const char* what;
    std::function<fs::path()> make;  // the table's path
    int code;
    const char* reason;
  } cases[] = {
      {"a folder on the way that is missing", [&] { return root / "no-folder" / "bipit.top"; },
       platform::file_error::kPathNotFound, ": No such file or directory"},
      {"a file on the way",
       [&] {
         writeAll(root / "plain", "x");
         return root / "plain" / "bipit.top";
       },
       platform::file_error::kPathNotFound, ": Not a directory"},
      {"a FIFO",
       [&] {
         ::mkfifo((game / "bipit.top").c_str(), 0666);
         return game / "bipit.top";
       },
       platform::file_error::kAccessDenied, ": neither a file nor a link to one"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host::HostStrings s;
    s.ScoreFilePath = c.make().string();
    try {
      host::loadScoreFile(files, s);
      ADD_FAILURE() << "loaded";
    } catch (const host::EInOutError& e) {
      EXPECT_EQ(e.ErrorCode, c.code);
      EXPECT_EQ(e.Detail, s.ScoreFilePath + c.reason);
    }
  }
}

// A cut table whose journal the player cannot read (left by `sudo bipit`):
// told once and set aside, so that this start and the next play. The player
// is an unprivileged user, the journal root's.
TEST_F(ScorePlaces, AnUnreadableJournalIsSetAsideAndTheNextStartPlays) {
  const passwd* nobody = ::geteuid() == 0 ? ::getpwnam("nobody") : nullptr;
  if (!nobody) GTEST_SKIP() << "a journal the player cannot read needs root to make";
  std::string journal;
  ASSERT_EQ(files.journalPath(top().string(), journal, true), 0);
  writeAll(journal, top().string() + '\0' + scrambledFile(kSaved));
  ASSERT_EQ(::chmod(journal.c_str(), 0600), 0);
  writeAll(top(), "");
  for (const fs::path& p : {game, top(), root / "state" / "bipit"})
    ASSERT_EQ(::chown(p.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
  ::chmod(root.c_str(), 0755);
  ::chmod((root / "state").c_str(), 0755);

  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0)
      ::_exit(10);
    platform::PosixFileSystem mine;
    host::HostStrings first, second;
    first.ScoreFilePath = second.ScoreFilePath = top().string();
    std::optional<host::EInOutError> told;
    try {
      told = host::loadScoreFile(mine, first);
    } catch (const host::EInOutError&) {
      ::_exit(11);  // the start would not play
    }
    if (!told || told->ErrorCode != platform::file_error::kAccessDenied) ::_exit(12);
    if (told->Detail.find(journal + ": Permission denied") == std::string::npos) ::_exit(13);
    if (first.TopNamesText.substr(0, 7) != u"Author|") ::_exit(14);
    try {
      if (host::loadScoreFile(mine, second)) ::_exit(15);  // told twice
    } catch (const host::EInOutError&) {
      ::_exit(16);
    }
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "10: no user, 11: refused, 12: not told, 13: no path, 14: no "
                                       "default, 15: told twice, 16: the next start refused";
  EXPECT_FALSE(fs::exists(journal));
  EXPECT_EQ(readAll(journal + ".unreadable"), top().string() + '\0' + scrambledFile(kSaved))
      << "kept for whoever wants it back";
}

}  // namespace
