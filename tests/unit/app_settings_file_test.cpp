// The settings file against what a careless administrator, an unlucky player
// or an attacker puts at its path, on real files: FIFOs, folders, devices,
// links, huge and unreadable files, earlier broken files, hand edits made
// while the game runs, a folder others may write, a save of another game.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/Preferences.h"
#include "platform/headless/TempFolder.h"

namespace fs = std::filesystem;
using app::Preferences;
using app::PreferencesFile;

namespace {

class SettingsPlace : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(folderPath); }
  void put(const std::string& path, const std::string& text) const {
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::string get(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // What the folder holds, by name.
  std::vector<std::string> names() const {
    std::vector<std::string> n;
    for (auto& e : fs::directory_iterator(folderPath)) n.push_back(e.path().filename());
    std::sort(n.begin(), n.end());
    return n;
  }
  template <class F>
  std::string stderrOf(F&& f) const {
    testing::internal::CaptureStderr();
    f();
    return testing::internal::GetCapturedStderr();
  }
  // A load and a save of a changed scale, as a run that zooms does.
  struct Run {
    Preferences loaded;
    bool saved = false;
    std::string err;
  };
  Run run() const {
    Run r;
    r.err = stderrOf([&] {
      PreferencesFile f(conf);
      r.loaded = f.load();
      Preferences p = r.loaded;
      p.scale = 3;
      r.saved = f.save(p);
    });
    return r;
  }

  platform::headless::TempFolder folder{"bipit-conf-place"};
  std::string folderPath = folder.str() + "/bipit", conf = folderPath + "/bipit.conf";
};

std::string describe(const Preferences& p) {
  return "scale=" + (p.scale ? std::to_string(*p.scale) : std::string("desktop")) +
         " fullscreen=" + std::to_string(p.fullscreen);
}

}  // namespace

// What cannot be a settings file is never opened for reading, never moved
// and never replaced; the run goes on with the defaults and says why once at
// the start and once for each save it cannot make.
TEST_F(SettingsPlace, WhatIsNoFileIsLeftAloneAndNeverReplaced) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
    const char* why;
  } cases[] = {
      {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "is no regular file"},
      {"a folder", [](const std::string& p) { fs::create_directory(p); }, "is no regular file"},
      {"a link to a device", [](const std::string& p) { fs::create_symlink("/dev/zero", p); },
       "is a link to something that is no regular file"},
      {"a link to a folder", [](const std::string& p) { fs::create_symlink("/", p); },
       "is a link to something that is no regular file"},
      {"a link loop", [](const std::string& p) { fs::create_symlink(fs::path(p).filename(), p); },
       "cannot be read (Too many levels of symbolic links)"},
      {"a link to nothing", [](const std::string& p) { fs::create_symlink("nothing-here", p); },
       "is a link to nothing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folderPath);
    fs::create_directories(folderPath);
    c.make(conf);
    const auto kind = fs::symlink_status(conf).type();
    const Run r = run();
    EXPECT_EQ(describe(r.loaded), describe(Preferences{}));
    EXPECT_FALSE(r.saved);
    EXPECT_EQ(r.err, "bipit: " + conf + ": The settings file " + c.why +
                         "; it is left alone and the defaults are used.\n" + "bipit: " + conf +
                         ": The settings file " + c.why + "; the settings are not kept.\n");
    EXPECT_EQ(fs::symlink_status(conf).type(), kind) << "changed";
    EXPECT_EQ(names(), std::vector<std::string>{"bipit.conf"}) << "nothing set aside, nothing left behind";
  }
}

TEST_F(SettingsPlace, AFileTooLargeIsSetAsideUnread) {
  // A terabyte, sparse: read whole it would take the memory of the machine.
  const int fd = ::open(conf.c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, off_t(1) << 40), 0);
  ::close(fd);
  const auto start = std::chrono::steady_clock::now();
  const Run r = run();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_EQ(describe(r.loaded), describe(Preferences{}));
  EXPECT_EQ(r.err.substr(0, r.err.find('\n')),
            "bipit: " + conf +
                ": This is no settings file: it is too large. It is set aside "
                "as " +
                conf + ".broken and the defaults are used.");
  EXPECT_EQ(fs::file_size(conf + ".broken"), uintmax_t(1) << 40);
  EXPECT_TRUE(r.saved) << "the next save starts afresh";
  EXPECT_EQ(get(conf), "[window]\nscale=3\n");
  // Just within the bound it is a settings file.
  std::string big = "[window]\nfullscreen=true\n";
  big += "#" + std::string(PreferencesFile::kMostBytes - big.size() - 2, 'x') + "\n";
  ASSERT_EQ(big.size(), PreferencesFile::kMostBytes);
  put(conf, big);
  EXPECT_TRUE(run().loaded.fullscreen);
}

// Each broken file gets a name of its own, and no message quotes any of it:
// through a planted link a secret's first line would reach the terminal.
TEST_F(SettingsPlace, BrokenFilesAreSetAsideUnderNamesOfTheirOwnUnquoted) {
  put(conf + ".broken", "the first one, kept by the player");
  const std::string texts[] = {"root:*:19000:0:99999:7:::\n", "\x1b]0;owned\x07[window\n", "[]\n",
                               std::string("[window]\0\nscale=2\n", 18)};  // no text file holds a NUL
  std::vector<std::string> asides;
  for (const std::string& text : texts) {
    put(conf, text);
    const Run r = run();
    const std::string aside = conf + ".broken." + std::to_string(asides.size() + 2);
    asides.push_back(aside);
    EXPECT_EQ(get(aside), text);
    EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1),
              "bipit: " + conf +
                  ": This is no settings file: a line is neither a [group], a key=value nor a # " +
                  "comment. It is set aside as " + aside + " and the defaults are used.\n");
    for (const char* quoted : {"root", "owned", "\x1b", "\x07"})
      EXPECT_EQ(r.err.find(quoted), std::string::npos) << quoted << " in " << r.err;
  }
  EXPECT_EQ(get(conf + ".broken"), "the first one, kept by the player");
  // A link to something that is no settings file is not moved: the link is the player's.
  const std::string secret = folder.str() + "/shadow";
  put(secret, "root:*:19000:0:99999:7:::\n");
  fs::remove(conf);
  fs::create_symlink(secret, conf);
  const Run r = run();
  EXPECT_TRUE(fs::is_symlink(conf));
  EXPECT_EQ(get(secret), "root:*:19000:0:99999:7:::\n");
  EXPECT_EQ(r.err.find("root"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("It is left alone and the defaults are used."), std::string::npos) << r.err;
  EXPECT_FALSE(r.saved);
}

TEST_F(SettingsPlace, ALinkIsKeptAndWrittenThroughOnlyToThePlayersOwnFile) {
  const std::string target = folder.str() + "/dotfiles/bipit.conf";
  fs::create_directories(fs::path(target).parent_path());
  put(target, "# mine\n[window]\nfullscreen=true\n");
  fs::create_symlink(target, conf);
  Run r = run();
  EXPECT_TRUE(r.loaded.fullscreen);
  EXPECT_TRUE(r.saved) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(fs::is_symlink(conf)) << "the link stays a link";
  EXPECT_EQ(get(target), "# mine\n[window]\nfullscreen=true\nscale=3\n");
  EXPECT_EQ(names(), std::vector<std::string>{"bipit.conf"});
  // Another user's file is read but never written.
  if (::geteuid() != 0) GTEST_SKIP() << "making a file of another user takes root";
  put(target, "[window]\nfullscreen=true\n");
  ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0);
  r = run();
  EXPECT_TRUE(r.loaded.fullscreen);
  EXPECT_FALSE(r.saved);
  EXPECT_EQ(r.err,
            "bipit: " + conf +
                ": The settings file is a link to a file of another user; the settings are not kept.\n");
  EXPECT_EQ(get(target), "[window]\nfullscreen=true\n");
}

// A file the player cannot read (left by `sudo bipit`) is the player's to
// sort out: reported, never set aside, never replaced by the defaults.
TEST_F(SettingsPlace, AFileThePlayerCannotReadIsReportedAndLeftAlone) {
  put(conf, "[window]\nfullscreen=true\n");
  ASSERT_EQ(::chmod(conf.c_str(), 0600), 0);
  if (::geteuid() == 0) {
    // Root reads anything: the player is another user here, in a child.
    ASSERT_EQ(::chown(folderPath.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(folder.str().c_str(), 0755), 0);
  } else {
    ASSERT_EQ(::chmod(conf.c_str(), 0), 0);
  }
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
    ::dup2(pipeFds[1], 2);
    PreferencesFile f(conf);
    const Preferences p = f.load();
    Preferences changed = p;
    changed.scale = 2;
    ::_exit(p.fullscreen ? 4 : f.save(changed) ? 5 : 0);
  }
  ::close(pipeFds[1]);
  std::string err;
  char buf[512];
  for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;) err.append(buf, size_t(n));
  ::close(pipeFds[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "4: read anyway, 5: saved over it";
  EXPECT_EQ(
      err,
      "bipit: " + conf +
          ": The settings file cannot be read (Permission denied); it is left alone and the defaults are "
          "used.\n" +
          "bipit: " + conf +
          ": The settings file cannot be read (Permission denied); the settings are "
          "not kept.\n");
  ::chmod(conf.c_str(), 0600);
  EXPECT_EQ(get(conf), "[window]\nfullscreen=true\n");
  EXPECT_EQ(names(), std::vector<std::string>{"bipit.conf"});
}

// What the player changed by hand while the game ran stays, byte for byte;
// only the lines of the keys the game changed are touched.
TEST_F(SettingsPlace, ASaveKeepsHandEditsMadeWhileTheGameRan) {
  put(conf, "# the player's\n[window]\nscale=2\n# zoom=Ctrl+Plus\n\n[keys]\nUp=W\n");
  PreferencesFile f(conf);
  Preferences p = f.load();
  ASSERT_EQ(p.scale, 2.0);
  // Meanwhile, in an editor: a key line, a setting and a comment.
  put(conf,
      "# the player's\n[window]\nscale=2\n# zoom=Ctrl+Plus\n\n[keys]\nUp=W\nLeft=A\n[game]\n# no pausing\n"
      "pause-on-focus-loss=false\n");
  p.scale = 2.5;  // Ctrl+Plus
  ASSERT_TRUE(f.save(p));
  EXPECT_EQ(
      get(conf),
      "# the player's\n[window]\nscale=2.5\n# zoom=Ctrl+Plus\n\n[keys]\nUp=W\nLeft=A\n[game]\n# no pausing\n"
      "pause-on-focus-loss=false\n");
  // The next change, of a key not yet in the file, adds its line to its group.
  p.fullscreen = true;
  ASSERT_TRUE(f.save(p));
  EXPECT_EQ(get(conf),
            "# the player's\n[window]\nscale=2.5\nfullscreen=true\n# "
            "zoom=Ctrl+Plus\n\n[keys]\nUp=W\nLeft=A\n[game]\n"
            "# no pausing\npause-on-focus-loss=false\n");
  // Back to the desktop's scale: that line goes, and only that one.
  p.scale.reset();
  p.musicVolume = 30;
  ASSERT_TRUE(f.save(p));
  EXPECT_EQ(get(conf),
            "# the player's\n[window]\nfullscreen=true\n# zoom=Ctrl+Plus\n\n[keys]\nUp=W\nLeft=A\n[game]\n"
            "# no pausing\npause-on-focus-loss=false\n\n[sound]\nmusic=30\n");
  EXPECT_FALSE(f.load().pauseOnFocusLoss);
  // A file broken by hand meanwhile is not overwritten.
  put(conf, "[window\n");
  p.fullscreen = false;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(f.save(p));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("not kept"), std::string::npos);
  EXPECT_EQ(get(conf), "[window\n");
}

// Two games at once: a save waits for the other's lock, and gives up rather
// than freezing the game when it is held for long; once it has the lock, it
// clears what killed saves left.
TEST_F(SettingsPlace, ASaveWhileAnotherGameHoldsTheLockIsNotKept) {
  put(conf, "[window]\nscale=2\n");
  PreferencesFile f(conf);
  Preferences p = f.load();
  const int other = ::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_EX), 0);
  p.fullscreen = true;
  std::string err = stderrOf([&] { EXPECT_FALSE(f.save(p)); });
  EXPECT_EQ(err,
            "bipit: " + conf + ": The settings file is in use by another game; the settings are not kept.\n");
  EXPECT_EQ(get(conf), "[window]\nscale=2\n");
  ::close(other);
  // What a save killed before its rename left is stale once the lock is had;
  // what only looks like it is not the game's.
  put(conf + ".new.Ab3dE9", "[window]\nscale=7\n");
  put(conf + ".new.mine", "kept");
  fs::create_directory(conf + ".new.folder");
  EXPECT_TRUE(f.save(p));
  EXPECT_EQ(get(conf), "[window]\nscale=2\nfullscreen=true\n");
  EXPECT_EQ(names(),
            (std::vector<std::string>{"bipit.conf", "bipit.conf.new.folder", "bipit.conf.new.mine"}));
}

TEST_F(SettingsPlace, AFolderOthersMayWriteIsNotTrustedWithTheSettings) {
  struct Case {
    mode_t mode;
    bool saved;
    gid_t group;  // the folder's
  } cases[] = {
      {0700, true, ::getegid()},  {0755, true, ::getegid()}, {0777, false, ::getegid()},
      {0703, false, ::getegid()}, {0770, true, ::getegid()},  // the player's own group
      {0770, false, 65534},                                   // a group of others
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + " group " + std::to_string(c.group));
    if (c.group != ::getegid() && ::geteuid() != 0) continue;  // giving a folder away takes root
    fs::remove(conf);
    ASSERT_EQ(::chown(folderPath.c_str(), uid_t(-1), c.group), 0);
    ASSERT_EQ(::chmod(folderPath.c_str(), c.mode), 0);
    const Run r = run();
    EXPECT_EQ(r.saved, c.saved);
    EXPECT_EQ(fs::exists(conf), c.saved);
    if (!c.saved) {
      char mode[8];
      std::snprintf(mode, sizeof mode, "%04o", unsigned(c.mode));
      EXPECT_EQ(r.err, "bipit: " + conf + ": The folder " + folderPath +
                           " cannot hold the settings: others may write into the folder (mode " + mode +
                           ", 0700 is expected); the settings are not kept.\n");
    }
  }
  if (::geteuid() != 0) return;
  ASSERT_EQ(::chmod(folderPath.c_str(), 0700), 0);
  ASSERT_EQ(::chown(folderPath.c_str(), 65534, 65534), 0);
  const Run r = run();
  EXPECT_FALSE(r.saved);
  EXPECT_NE(r.err.find("the folder belongs to another user"), std::string::npos) << r.err;
}

// However the groups are written, a change lands where a reader of the file
// finds it, and the lines around it read as before.
TEST_F(SettingsPlace, AChangeLandsInItsGroupHoweverTheGroupsAreWritten) {
  const std::string texts[] = {
      "[window]  \nscale=2\n[keys]\nLeft=B\n",
      "  [window]\nscale=2\n\t[keys]\nLeft=B\n",
      "[window]\nscale=2\n[keys]\x89\nLeft=B\n",  // a stray byte GLib passes over
      "[window]\nscale=2\n[keys]\nLeft=B\n[window]\nscale=3\n",
      "[window]\n  scale = 2\n[keys]\nLeft=B\n",
      "[window]\nscale[de]=4\nscale=2\n[keys]\nLeft=B\n",
      "[keys]\nLeft=B\n[window]\nscale=2",  // no line break at the end
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    put(conf, text);
    PreferencesFile f(conf);
    Preferences p = f.load();
    p.fullscreen = true;
    p.scale = 1.5;
    ASSERT_TRUE(f.save(p));
    auto lines = [](const std::string& t) {
      return std::count(t.begin(), t.end(), '\n') + (!t.empty() && t.back() != '\n');
    };
    const std::string saved = get(conf);
    EXPECT_EQ(lines(saved), lines(text) + 1) << "one line more, for fullscreen: " << saved;
    const Preferences again = PreferencesFile(conf).load();
    EXPECT_TRUE(again.fullscreen) << get(conf);
    EXPECT_EQ(again.scale, 1.5) << get(conf);
    EXPECT_EQ(again.keys, (std::vector<std::pair<std::string, std::vector<std::string>>>{{"Left", {"B"}}}))
        << get(conf);
  }
}
