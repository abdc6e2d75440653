// When a new score file may be renamed over the old one.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/headless/TempFolder.h"
#include "platform/posix/PosixFileSystem.h"

namespace {

namespace fs = std::filesystem;

// The same path is asked about as absent, as a plain file and as a link, so each step has to clear
// away the one before.
TEST(PosixReplace, OnlyPlainFilesInFoldersThatTakeNewFiles) {
  platform::headless::TempFolder folder("bipit-replace");
  const fs::path& dir = folder.path();
  platform::PosixFileSystem files;
  std::string top = (dir / "bipit.top").string();

  EXPECT_TRUE(files.canReplaceAtomically(top)) << "absent file in a writable folder";
  std::ofstream(top) << "x";
  EXPECT_TRUE(files.canReplaceAtomically(top)) << "plain writable file";
  fs::remove(top);
  // The link's target is never created: the answer must come from the link itself, since following
  // it would find nothing, as with the absent file.
  fs::create_symlink(dir / "elsewhere", top);
  EXPECT_FALSE(files.canReplaceAtomically(top)) << "a rename would replace the link itself";
  EXPECT_FALSE(files.canReplaceAtomically((dir / "missing" / "bipit.top").string())) << "no such folder";
}

}  // namespace
