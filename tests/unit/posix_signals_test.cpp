// The end signals, each run in a child process of its own (the handlers are
// the process's): what is caught, what stays ignored, and how a signal ends
// a wait on the table's lock.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "platform/FileErrors.h"
#include "platform/headless/TempFolder.h"
#include "platform/posix/PosixFileSystem.h"
#include "platform/posix/Signals.h"

namespace {

// Runs `body` in a child after `before` (both in the child), tells the
// parent through a pipe that the body is about to start, and returns the
// child's wait status; `whenReady` runs in the parent once the child is.
int inChild(const std::function<void()>& before, const std::function<int()>& body,
            const std::function<void(pid_t)>& whenReady = {}) {
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    ::close(fds[0]);
    before();
    const char ready = 'r';
    if (::write(fds[1], &ready, 1) != 1) ::_exit(90);
    ::_exit(body());
  }
  ::close(fds[1]);
  char got = 0;
  if (::read(fds[0], &got, 1) == 1 && whenReady) whenReady(pid);
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

// Waits until the child sleeps (in the lock's wait: nothing else after
// its word to the parent sleeps), then sends it `sig`.
void whenAsleep(pid_t child, int sig) {
  const std::string stat = "/proc/" + std::to_string(child) + "/stat";
  for (;;) {
    std::ifstream in(stat);
    std::string line;
    std::getline(in, line);
    const size_t paren = line.rfind(')');
    if (paren == std::string::npos || paren + 2 >= line.size()) break;  // gone, or no /proc
    if (line[paren + 2] == 'S') break;
    std::this_thread::yield();
  }
  ::kill(child, sig);
}

}  // namespace

// nohup, or a shell that starts a background job with INT ignored: the
// game keeps to what it was given; what was not ignored still ends it.
TEST(EndSignals, OnesStartedIgnoredStayIgnored) {
  struct Case {
    const char* what;
    int ignored;  // 0: none
    int sent;
    int noted;  // what endSignal() then says
  } cases[] = {
      {"HUP under nohup", SIGHUP, SIGHUP, 0},
      {"INT of a background job", SIGINT, SIGINT, 0},
      {"TERM with HUP ignored", SIGHUP, SIGTERM, SIGTERM},
      {"HUP caught when not ignored", 0, SIGHUP, SIGHUP},
      {"INT caught when not ignored", 0, SIGINT, SIGINT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int status = inChild(
        [&] {
          if (c.ignored) std::signal(c.ignored, SIG_IGN);
          platform::catchEndSignals();
        },
        [&] {
          std::raise(c.sent);
          return platform::endSignal() == c.noted ? 0 : 1;
        });
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
}

class LockWait : public ::testing::Test {
 protected:
  void SetUp() override {
    table = folder.str() + "/bipit.top";
    holder = ::open(table.c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(holder, 0);
    // Another game's save, stuck (stopped, or as `flock FILE sleep` holds it).
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  }
  void TearDown() override { ::close(holder); }

  platform::headless::TempFolder folder{"bipit-lock"};
  std::string table;
  int holder = -1;
};

// A lock that stays held is waited for a bounded time, then the table is in
// use; an end signal during the wait ends it at once. The wait is long here,
// so that only the signal can end it soon.
TEST_F(LockWait, AnEndSignalCutsTheWaitShortAndAHeldLockIsInUse) {
  platform::PosixFileSystem files;
  files.setLockWait(100);
  platform::FileSystem::Handle h = -1;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(files.lock(table, h), platform::file_error::kInUse);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(h, -1);

  const int status = inChild([] { platform::catchEndSignals(); },
                             [&] {
                               platform::PosixFileSystem slow;
                               slow.setLockWait(60000);
                               platform::FileSystem::Handle got = -1;
                               const bool inUse = slow.lock(table, got) == platform::file_error::kInUse;
                               return inUse && platform::endSignal() == SIGTERM ? 0 : 1;
                             },
                             [](pid_t child) { whenAsleep(child, SIGTERM); });
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the wait ended by the signal, with the table in use";
}

// The close after a signal waits for the lock as any save does; a second
// signal while it waits ends the process at once, by that signal.
TEST_F(LockWait, ASecondSignalCutsShortACloseStuckOnTheLock) {
  const int status = inChild(
      [] {
        platform::catchEndSignals();
        std::raise(SIGTERM);  // the first: the close's work begins
      },
      [&] {
        platform::PosixFileSystem slow;
        slow.setLockWait(60000);
        platform::FileSystem::Handle got = -1;
        slow.lock(table, got);
        return 0;
      },
      [](pid_t child) { whenAsleep(child, SIGTERM); });
  ASSERT_TRUE(WIFSIGNALED(status)) << "the close went on to its end";
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
}
