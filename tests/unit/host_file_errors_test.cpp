// What the player reads when the table's file fails, on real files: the
// box's text, and beside it for standard error the path and the system's
// reason; a table in use lets the game play.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "Fakes.h"
#include "ScoreFileText.h"
#include "host/Inside.h"
#include "host/Program.h"
#include "platform/headless/Headless.h"
#include "platform/headless/TempFolder.h"
#include "platform/posix/PosixFileSystem.h"

namespace {

// What a start left behind, copied out because the program and its devices are gone when start
// returns.
struct Started {
  std::vector<fakes::Devices::Box> boxes;
  std::vector<std::string> told;
  bool playing = false;
};

Started start(const std::string& dir, int lockWaitMs = platform::PosixFileSystem::kLockWaitMs) {
  fakes::Devices d;
  platform::PosixFileSystem real;
  real.setLockWait(lockWaitMs);
  // No fault is queued; the wrapper is here to place the program in the test's folder while the
  // calls reach real files.
  platform::headless::FaultyFileSystem files(real, dir);
  host::Program p(d.services(files));
  Started r;
  // Set before the start, since the errors are reported while it runs.
  p.fileErrorObserver = [&](const std::string& line) { r.told.push_back(line); };
  p.start();
  r.boxes = d.boxes;
  r.playing = host::Inside(p).player.started();
  return r;
}

}  // namespace

TEST(FileErrorsTold, TheBoxAndBesideItThePathAndTheReason) {
  platform::headless::TempFolder folder{"bipit-told"};
  const std::string missing = folder.str() + "/no-such-folder";
  Started r = start(missing);
  ASSERT_EQ(r.boxes.size(), 1u);
  EXPECT_EQ(r.boxes[0].text, "Invalid filename.");
  EXPECT_EQ(r.told, std::vector<std::string>{"Invalid filename. (" + missing +
                                             "/bipit.top: No such file or directory)"});
  EXPECT_FALSE(r.playing);
}

TEST(FileErrorsTold, ATableInUseIsToldAndTheGamePlays) {
  platform::headless::TempFolder folder{"bipit-told"};
  const std::string table = folder.str() + "/bipit.top";
  std::ofstream(table, std::ios::binary) << host_test::scrambledFile(host_test::kStoredTable);
  // An flock lock belongs to the open file description, so this one blocks the program's own open
  // of the table even within one process.
  const int holder = ::open(table.c_str(), O_RDONLY);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  // A wait of 50 ms keeps the test short, as the lock is held until start has returned.
  Started r = start(folder.str(), 50);
  ::close(holder);
  ASSERT_EQ(r.boxes.size(), 1u);
  EXPECT_EQ(r.boxes[0].text, "The top ten is in use by another game.");
  ASSERT_EQ(r.told.size(), 1u);
  // Compares the beginning only: rfind from position 0 gives 0 just when the line starts so. The
  // system's wording after it is left open.
  EXPECT_EQ(r.told[0].rfind("The top ten is in use by another game. (" + table + ": ", 0), 0u) << r.told[0];
  EXPECT_TRUE(r.playing) << "the game goes on without the table";
}
