// The headless program's folder, as the driver and the tests get it: a
// temporary one of its own unless one is given, removed with the run so that
// nothing is left in the temporary area; a given folder keeps what the
// program wrote there.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

#include "driver/HeadlessProgram.h"
#include "driver/Scenario.h"
#include "platform/headless/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// The temporary area (TMPDIR) moved to a folder of the test's own, so that
// what a run leaves there can be seen; a given folder beside it.
class HeadlessFolder : public ::testing::Test {
 protected:
  HeadlessFolder() {
    if (const char* t = std::getenv("TMPDIR")) oldTmp_ = t;
    fs::create_directories(area_);
    fs::create_directories(given_);
    ::setenv("TMPDIR", area_.c_str(), 1);
  }
  ~HeadlessFolder() override {
    if (oldTmp_)
      ::setenv("TMPDIR", oldTmp_->c_str(), 1);
    else
      ::unsetenv("TMPDIR");
  }

  std::string leftInArea() const {
    std::string left;
    for (const auto& e : fs::directory_iterator(area_)) left += e.path().string() + " ";
    return left;
  }

  platform::headless::TempFolder root_{"bipit-folder"};
  fs::path area_ = root_ / "tmp", given_ = root_ / "given";
  std::optional<std::string> oldTmp_;
};

std::string scoreFilePathLine(const std::string& out) {
  std::istringstream s(out);
  for (std::string line; std::getline(s, line);)
    if (line.starts_with("ScoreFilePath=")) return line.substr(14);
  return {};
}

TEST_F(HeadlessFolder, TheDriversOwnFolderGoesAndAGivenOneStays) {
  struct Case {
    const char* what;
    std::string setUp;
    bool given;
  };
  const Case cases[] = {
      {"its own", "", false},
      {"given", "dir " + given_.string() + "\n", true},
      // `file` before start makes the temporary folder to look in; `dir`
      // then replaces it, and it must still go.
      {"given after file made one", "file\ndir " + given_.string() + "\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(given_ / "bipit.top");
    // The close rewrites the sound flag, so the score file is written.
    std::istringstream in(c.setUp + "start\nhost\nframe 5\nclose\n");
    std::ostringstream out, err;
    ASSERT_EQ(driver::runScenario(in, out, err), 0) << out.str();
    const fs::path scoreFile = scoreFilePathLine(out.str());
    if (c.given) {
      EXPECT_EQ(scoreFile, given_ / "bipit.top");
      EXPECT_TRUE(fs::is_regular_file(scoreFile)) << "the given folder keeps the score file";
    } else {
      EXPECT_EQ(scoreFile.parent_path().parent_path(), area_) << scoreFile;
      EXPECT_FALSE(fs::exists(scoreFile.parent_path())) << scoreFile;
    }
    EXPECT_EQ(leftInArea(), "");
  }
}

TEST_F(HeadlessFolder, AProgramStartedFromCodeLeavesNothingBehind) {
  fs::path folder;
  {
    driver::HeadlessProgram p;
    folder = p.folder();
    EXPECT_EQ(folder.parent_path(), area_);
    p.frames(5);
    p.program().requestClose();
    ASSERT_TRUE(p.program().terminated());
    EXPECT_EQ(fs::path(p.scoreFilePath()), folder / "bipit.top");
    EXPECT_TRUE(fs::is_regular_file(folder / "bipit.top"));
  }
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_EQ(leftInArea(), "");
}

}  // namespace
