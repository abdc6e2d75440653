// The real file operations against a temporary folder, and the error codes the
// player gets to read when they fail.

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/headless/TempFolder.h"
#include "platform/posix/Places.h"
#include "platform/posix/PosixFileSystem.h"

namespace fs = std::filesystem;
using platform::PosixFileSystem;

namespace {

// put and get go through the standard streams, so what PosixFileSystem writes or reads is checked
// against something other than itself.
class PosixFs : public ::testing::Test {
 protected:
  // Reachable by the unprivileged child of the permission cases.
  void SetUp() override { ::chmod(dir.c_str(), 0755); }
  std::string path(const std::string& name) const { return dir + "/" + name; }
  void put(const std::string& name, const std::string& content) const {
    std::ofstream(path(name), std::ios::binary) << content;
  }
  std::string get(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  platform::headless::TempFolder folder{"bipit-fs"};
  std::string dir = folder.str();
  PosixFileSystem files;
};

// Runs `body` in a child process as an unprivileged user (root ignores file
// permissions) and returns its exit status; -1 when no such user can be had.
int asUnprivileged(const std::function<int()>& body) {
  uid_t uid = ::getuid();
  gid_t gid = ::getgid();
  // Root changes to the user "nobody"; anyone else is already bound by file permissions and keeps
  // their own ids.
  if (uid == 0) {
    const passwd* pw = ::getpwnam("nobody");
    if (!pw) return -1;
    uid = pw->pw_uid;
    gid = pw->pw_gid;
  }
  pid_t pid = ::fork();
  if (pid < 0) return -1;
  // The child leaves by _exit, so it neither runs the test program's exit handlers nor flushes
  // output buffers copied from the parent.
  if (pid == 0) {
    // The user id goes last: once it is given up, the process may no longer change its groups.
    if (::getuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0))
      ::_exit(200);
    if (::getuid() == 0) ::_exit(200);  // still privileged
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // 200 is kept for a failed change of user, so a body must not return it. A child ended by a
  // signal gives -1 as well.
  if (!WIFEXITED(status) || WEXITSTATUS(status) == 200) return -1;
  return WEXITSTATUS(status);
}

}  // namespace

// Several errno values share one code, as EACCES, EPERM and EROFS all give 5, shown to the player
// as "File access denied." Values without an entry, such as EBADF and ESTALE, come back unchanged.
TEST(HostErrorCode, MapsErrnoToTheTableOfTexts) {
  struct Case {
    int err;
    int code;
  } cases[] = {
      {0, 0},        {ENOENT, 2},   {ENOTDIR, 3}, {ENAMETOOLONG, 3}, {EINVAL, 3},    {EMFILE, 4},
      {ENFILE, 4},   {EACCES, 5},   {EPERM, 5},   {EROFS, 5},        {ETXTBSY, 5},   {EISDIR, 5},
      {ENOSPC, 101}, {EDQUOT, 101}, {EIO, 1117},  {ENETDOWN, 59},    {EBADF, EBADF}, {ESTALE, ESTALE},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::hostErrorCode(c.err), c.code) << "errno " << c.err;
}

// The system reports ENOENT both for a missing file and for a missing folder on the way, yet the
// codes must differ: 2 for the first, 3 for the second.
TEST_F(PosixFs, MissingFileOrFolderOnTheWay) {
  put("plain", "x");
  struct Case {
    std::string path;
    int code;
  } cases[] = {
      {path("none.top"), 2},        // the file alone is missing
      {path("nodir/none.top"), 3},  // its folder is missing
      {path("plain/none.top"), 3},  // a file stands where a folder should
      {path(std::string(300, 'n')), 3},
  };
  for (const Case& c : cases) {
    // Starts at a value no failed open may leave, so the -1 below proves that the call itself
    // reset the handle.
    int h = 7;
    EXPECT_EQ(files.openExisting(c.path, h), c.code) << c.path;
    EXPECT_EQ(h, -1);
  }
  int h;
  EXPECT_EQ(files.create(path("nodir/new.top"), h), 3);
  EXPECT_EQ(files.remove(path("none.top")), 2);
  EXPECT_EQ(files.rename(path("none.top"), path("other.top")), 2);
}

TEST_F(PosixFs, IsFileOnlyForRegularFiles) {
  put("bipit.top", "abc");
  fs::create_directory(path("folder.top"));
  EXPECT_TRUE(files.isFile(path("bipit.top")));
  EXPECT_FALSE(files.isFile(path("folder.top")));
  EXPECT_FALSE(files.isFile(path("missing.top")));
  // The device exists and can be opened, so the answer has to come from the kind of entry, not
  // from its existence.
  EXPECT_FALSE(files.isFile("/dev/null"));
}

TEST_F(PosixFs, AFolderInPlaceOfTheFileIsAccessDenied) {
  fs::create_directory(path("bipit.top"));
  int h;
  EXPECT_EQ(files.openExisting(path("bipit.top"), h), 5);
  EXPECT_EQ(files.create(path("bipit.top"), h), 5);
}

TEST_F(PosixFs, CreateWriteReadRoundTrip) {
  // The new text has 13 bytes; without truncation 487 of these would remain behind it.
  put("bipit.top", std::string(500, 'o'));  // create must truncate this
  int h;
  ASSERT_EQ(files.create(path("bipit.top"), h), 0);
  const std::string text = "Author|26121|";
  ASSERT_EQ(files.write(h, text.data(), text.size()), 0);
  ASSERT_EQ(files.flush(h), 0);
  ASSERT_EQ(files.close(h), 0);
  EXPECT_EQ(get("bipit.top"), text);

  ASSERT_EQ(files.openExisting(path("bipit.top"), h), 0);
  int64_t size = -1;
  ASSERT_EQ(files.size(h, size), 0);
  EXPECT_EQ(size, int64_t(text.size()));
  std::string back(text.size(), '\0');
  ASSERT_EQ(files.read(h, back.data(), back.size()), 0);
  EXPECT_EQ(back, text);
  char more;
  // The read before took exactly the file's size, so the position is at the end. A read that
  // cannot be filled is an error, not a short count.
  EXPECT_EQ(files.read(h, &more, 1), 100);  // read beyond end of file
  // Opened for writing as well: the same handle takes a write.
  EXPECT_EQ(files.write(h, "!", 1), 0);
  EXPECT_EQ(files.close(h), 0);
  // The reads left the position at the end, so the mark follows the text instead of replacing its
  // first letter.
  EXPECT_EQ(get("bipit.top"), text + "!");
}

TEST_F(PosixFs, FullDiskIsDiskFull) {
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  int h;
  EXPECT_EQ(files.openExisting("/dev/full", h), 5) << "a device is no score file";
  // openExisting refuses devices, so the test opens this one itself; a handle is a plain file
  // descriptor and can be passed to write directly. Writing to this device fails with ENOSPC,
  // which becomes 101.
  h = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(h, 0);
  EXPECT_EQ(files.write(h, "abcd", 4), 101);
  files.close(h);
}

TEST_F(PosixFs, RenameReplacesTheTarget) {
  put("new", "fresh");
  put("bipit.top", "stale");
  // The target is in place already: rename must replace it without a remove beforehand.
  ASSERT_EQ(files.rename(path("new"), path("bipit.top")), 0);
  EXPECT_EQ(get("bipit.top"), "fresh");
  EXPECT_FALSE(fs::exists(path("new")));
  ASSERT_EQ(files.remove(path("bipit.top")), 0);
  EXPECT_FALSE(fs::exists(path("bipit.top")));
}

// A failed open leaves -1 in the handle; using it afterwards gives the system's EBADF, not a crash
// or a code from the table.
TEST_F(PosixFs, BadHandle) {
  int64_t size;
  char c;
  EXPECT_EQ(files.size(-1, size), EBADF);
  EXPECT_EQ(files.read(-1, &c, 1), EBADF);
  EXPECT_EQ(files.write(-1, &c, 1), EBADF);
}

TEST_F(PosixFs, ReadOnlyFileAndUnwritableFolderAreAccessDenied) {
  put("bipit.top", "keep");
  ::chmod(path("bipit.top").c_str(), 0444);
  fs::create_directory(path("locked"));
  ::chmod(path("locked").c_str(), 0555);
  const std::string file = path("bipit.top"), locked = path("locked/bipit.top");
  // Each failed check sets a bit of its own in the exit status: 5 would mean that the first and
  // the third failed.
  int status = asUnprivileged([&] {
    PosixFileSystem f;
    int h, bad = 0;
    // openExisting asks for writing too, so a file that may only be read is refused.
    if (f.openExisting(file, h) != 5 || h != -1) bad |= 1;  // not even for reading
    if (f.create(file, h) != 5) bad |= 2;                   // nor replaced
    if (f.create(locked, h) != 5) bad |= 4;
    if (!f.isFile(file)) bad |= 8;
    return bad;
  });
  if (status < 0) GTEST_SKIP() << "cannot drop privileges here";
  EXPECT_EQ(status, 0) << "failed checks, as bits: " << status;
  EXPECT_EQ(get("bipit.top"), "keep");
  EXPECT_FALSE(fs::exists(locked));
}

TEST_F(PosixFs, TooManyOpenFiles) {
  put("bipit.top", "x");
  const std::string file = path("bipit.top");
  // The limit on open files holds for the whole process, so it is lowered in a child and the other
  // tests keep theirs.
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    rlimit lim{};
    ::getrlimit(RLIMIT_NOFILE, &lim);
    // Descriptors 0 to 7 remain, some of them in use already, so 16 opens without a close must run
    // into the limit.
    lim.rlim_cur = 8;
    if (::setrlimit(RLIMIT_NOFILE, &lim) != 0) ::_exit(2);
    PosixFileSystem f;
    int h = 0, code = 0;
    for (int i = 0; i < 16 && code == 0; ++i) code = f.openExisting(file, h);
    ::_exit(code == 4 ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(PosixFs, ProgramPathIsTheRunningFile) {
  std::string p = files.programPath();
  ASSERT_FALSE(p.empty());
  EXPECT_EQ(p.front(), '/');
  EXPECT_EQ(fs::path(p), fs::canonical(p));  // links resolved
  struct stat mine, got;
  ASSERT_EQ(::stat("/proc/self/exe", &mine), 0);
  ASSERT_EQ(::stat(p.c_str(), &got), 0);
  // Inode numbers repeat between file systems; together with the device they identify one file.
  EXPECT_EQ(got.st_ino, mine.st_ino);
  EXPECT_EQ(got.st_dev, mine.st_dev);
}

// Where the score file goes: beside the program where the player's own
// folder takes it, else the data folder. The player is an unprivileged user
// (root ignores modes), and each folder is that user's unless the case says.
TEST_F(PosixFs, ScoreFolderIsTheProgramsWhereItTakesTheFile) {
  const std::string data = path("data") + "/bipit/";
  const passwd* nobody = ::getuid() == 0 ? ::getpwnam("nobody") : nullptr;
  const uid_t player = nobody ? nobody->pw_uid : ::getuid();
  struct Case {
    const char* name;
    mode_t folderMode;
    int fileMode;  // -1: no file
    bool players;  // the folder is the player's
    bool beside;
  } cases[] = {
      {"writable folder, no file", 0777, -1, true, true},
      {"writable folder, read-only file", 0777, 0444, true, true},  // refused at load, as before
      {"read-only folder, no file", 0555, -1, true, false},
      {"read-only folder, writable file", 0555, 0666, true, true},  // written in place
      {"read-only folder, read-only file", 0555, 0444, true, false},
      // A system install: the player's table is the player's own, even where
      // the folder or the table there would take it.
      {"another's writable folder", 0777, -1, false, false},
      {"another's folder, writable file", 0555, 0666, false, false},
  };
  std::string expected, got;
  for (const Case& c : cases) {
    std::string folder = path(c.name);
    fs::create_directory(folder);
    if (c.fileMode >= 0) {
      put(std::string(c.name) + "/bipit.top", "table");
      ::chmod((folder + "/bipit.top").c_str(), mode_t(c.fileMode));
    }
    ::chmod(folder.c_str(), c.folderMode);
    // Another's: root's for an unprivileged player; a player that is not root
    // cannot give a folder away, so the case is left out there.
    if (!c.players && !nobody) continue;
    if (c.players && nobody) {
      ASSERT_EQ(::chown(folder.c_str(), player, gid_t(-1)), 0);
    }
    expected += std::string(c.name) + ": " + (c.beside ? folder + "/" : data) + "\n";
  }
  // Each case's answer, as the unprivileged child sees it, comes back through a pipe.
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  int rc = asUnprivileged([&] {
    std::string answers;
    for (const Case& c : cases) {
      if (!c.players && !nobody) continue;
      answers +=
          std::string(c.name) + ": " + platform::chooseScoreFolder(path(c.name) + "/bipit", data) + "\n";
    }
    return ::write(fds[1], answers.data(), answers.size()) == ssize_t(answers.size()) ? 0 : 1;
  });
  ::close(fds[1]);
  if (rc == -1) GTEST_SKIP() << "no unprivileged user";
  char buf[4096];
  ssize_t n;
  while ((n = ::read(fds[0], buf, sizeof buf)) > 0) got.append(buf, size_t(n));
  ::close(fds[0]);
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(got, expected);
}

// A system's folder is a system install for whoever runs the program, root
// included, so that root's table never lands under /usr; root's own build
// trees and copies elsewhere keep their table beside them.
TEST_F(PosixFs, ASystemInstallIsTheSystemsWhoeverRunsIt) {
  EXPECT_TRUE(platform::isSystemInstall("/usr/lib/"));
  EXPECT_TRUE(platform::isSystemInstall("/usr/"));
  EXPECT_TRUE(platform::isSystemInstall(path("missing") + "/")) << "what cannot be looked at";
  EXPECT_FALSE(platform::isSystemInstall(dir + "/")) << "the player's own folder";
  if (::getuid() != 0) GTEST_SKIP() << "another user's folder needs root to make";
  fs::create_directory(path("theirs"));
  ASSERT_EQ(::chown(path("theirs").c_str(), 4343, 4343), 0);
  EXPECT_TRUE(platform::isSystemInstall(path("theirs") + "/"));
}

// Without a leading slash the folder would depend on where the program was started, so these paths
// all give the data folder.
TEST(ScoreFolder, AProgramPathNotFoundIsNeverTheCurrentFolder) {
  for (const char* program : {"", "bipit", "./bipit", "build/bipit"})
    EXPECT_EQ(platform::chooseScoreFolder(program, "/data/bipit/"), "/data/bipit/") << program;
}

TEST_F(PosixFs, ProgramFromArgv0) {
  fs::create_directories(path("bin"));
  fs::create_directories(path("lib/bipit"));
  put("lib/bipit/bipit", "#!/bin/sh\n");
  ::chmod(path("lib/bipit/bipit").c_str(), 0755);
  // A relative link target counts from the link's own folder, so this leads from bin to
  // lib/bipit/bipit.
  fs::create_symlink("../lib/bipit/bipit", path("bin/bipit"));
  put("bin/notes", "not a program");
  const std::string real = path("lib/bipit/bipit");

  // PATH and the current folder belong to the whole process; both are saved here and put back at
  // the end for later tests.
  std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  char oldCwd[4096];
  ASSERT_NE(::getcwd(oldCwd, sizeof oldCwd), nullptr);
  ::setenv("PATH", ("/nonexistent:" + path("bin")).c_str(), 1);
  ASSERT_EQ(::chdir(dir.c_str()), 0);
  struct Case {
    std::string argv0, program;
  } cases[] = {
      {path("bin/bipit"), real},  // absolute, through the link
      {"./lib/bipit/bipit", real},
      {"bin/bipit", real},
      {"bipit", real},  // on the PATH
      {"notes", ""},    // on the PATH but not a program
      {"elsewhere", ""},
      {path("bin"), ""},  // a folder
      {"", ""},
  };
  // A name with a slash is taken from the current folder, a bare one is looked for on the PATH,
  // past the missing folder listed first. The result is the link's target, or empty when nothing
  // there can be run.
  for (const Case& c : cases) EXPECT_EQ(platform::programFromArgv0(c.argv0), c.program) << c.argv0;
  ::setenv("PATH", oldPath.c_str(), 1);
  ASSERT_EQ(::chdir(oldCwd), 0);
}

// The program on the PATH wherever its entry stands, and past what merely
// shares its name: a folder called bipit, or a file that may not run.
TEST_F(PosixFs, ProgramFoundWhereverItsEntryStandsOnThePath) {
  for (const char* d : {"a", "b", "c", "named", "plain"}) fs::create_directories(path(d));
  put("b/bipit", "#!/bin/sh\n");
  ::chmod(path("b/bipit").c_str(), 0755);
  fs::create_directory(path("named/bipit"));  // a folder: access(X_OK) takes it
  put("plain/bipit", "not a program");
  ::chmod(path("plain/bipit").c_str(), 0644);
  const std::string program = path("b/bipit");
  const char* oldPath = std::getenv("PATH");
  const std::string kept = oldPath ? oldPath : "";
  struct Case {
    std::string path;
    std::string found;
  } cases[] = {
      {path("b"), program},
      {path("b") + ":" + path("a") + ":" + path("c"), program},  // first
      {path("a") + ":" + path("c") + ":" + path("b"), program},  // last
      {path("a") + ":" + path("b") + ":" + path("c"), program},
      {path("named") + ":" + path("b"), program},
      {path("plain") + ":" + path("named") + ":" + path("b"), program},
      {path("a") + ":" + path("named"), ""},
  };
  for (const Case& c : cases) {
    ::setenv("PATH", c.path.c_str(), 1);
    EXPECT_EQ(platform::programFromArgv0("bipit"), c.found) << c.path;
  }
  ::setenv("PATH", kept.c_str(), 1);
}

TEST(XdgFolder, TheVariableWhenAbsoluteElseUnderHome) {
  const char* oldHome = std::getenv("HOME");
  // Copied at once, because the setenv below may make the pointer from getenv invalid.
  std::string home = oldHome ? oldHome : "";
  struct Case {
    const char* value;  // nullptr: unset
    std::string folder;
  } cases[] = {
      {"/srv/data", "/srv/data"},
      {"relative/data", "/home/player/.local/share"},  // ignored, as the XDG rules ask
      {"", "/home/player/.local/share"},
      {nullptr, "/home/player/.local/share"},
  };
  ::setenv("HOME", "/home/player", 1);
  for (const Case& c : cases) {
    if (c.value)
      ::setenv("BIPIT_TEST_XDG", c.value, 1);
    else
      ::unsetenv("BIPIT_TEST_XDG");
    // A variable name used by nothing else keeps the player's real XDG settings out of the result.
    // Empty and unset count alike: both give the second argument under HOME.
    EXPECT_EQ(platform::xdgFolder("BIPIT_TEST_XDG", ".local/share"), c.folder)
        << (c.value ? c.value : "unset");
  }
  ::unsetenv("BIPIT_TEST_XDG");
  ::setenv("HOME", home.c_str(), 1);
}

// An empty or relative HOME is no home: every place (data, settings, cache,
// the journal) is then under the account's home, never at / or under the
// working folder.
TEST(HomeFolder, AnEmptyOrRelativeHomeIsTheAccounts) {
  const passwd* pw = ::getpwuid(::geteuid());
  ASSERT_NE(pw, nullptr);
  const std::string account = pw->pw_dir;
  const char* oldHome = std::getenv("HOME");
  const std::string home = oldHome ? oldHome : "";
  const char* oldState = std::getenv("XDG_STATE_HOME");
  const std::string state = oldState ? oldState : "";
  ::unsetenv("XDG_STATE_HOME");
  struct Case {
    const char* home;  // nullptr: unset
    std::string folder;
  } cases[] = {
      {"/home/player", "/home/player"},
      {"", account},
      {"relative/home", account},
      {".", account},
      {nullptr, account},
  };
  platform::PosixFileSystem files;
  for (const Case& c : cases) {
    const std::string what = c.home ? c.home : "unset";
    if (c.home)
      ::setenv("HOME", c.home, 1);
    else
      ::unsetenv("HOME");
    EXPECT_EQ(platform::homeFolder(), c.folder) << what;
    EXPECT_EQ(platform::userDataFolder(), c.folder + "/.local/share/bipit/") << what;
    std::string journal;
    ASSERT_EQ(files.journalPath("/games/bipit.top", journal, false), 0);
    EXPECT_EQ(fs::path(journal).parent_path(), fs::path(c.folder + "/.local/state/bipit")) << what;
  }
  if (oldHome)
    ::setenv("HOME", home.c_str(), 1);
  else
    ::unsetenv("HOME");
  if (oldState) ::setenv("XDG_STATE_HOME", state.c_str(), 1);
}
