// The top-ten table's type: names in several scripts drawn from outlines,
// antialiased like every other text of the game, a name too long for its
// field cut with an ellipsis, and the whole table as its reference picture
// (tests/reference/topten-scripts.png; BIPIT_UPDATE=1 rewrites it).

#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "driver/Scenario.h"
#include "host/ScoreFile.h"
#include "host/Utf.h"
#include "platform/headless/TempFolder.h"
#include "platform/posix/PosixFileSystem.h"
#include "tests/unit/PngImage.h"

namespace {

namespace fs = std::filesystem;

// Row by row, best first: accented Latin capitals, Greek, Cyrillic, CJK, and
// a name far wider than its field.
const char* const kNames[10] = {"ÅSA ÖBERG",
                                "ÀÉÎÕÜ ÇÑ ÆØ",
                                "Ελένη Παπαδοπούλου",
                                "Дмитрий Шостакович",
                                "王小明",
                                "山田 花子",
                                "Maximilian Alexander von Hohenzollern-Sigmaringen",
                                "Zoë",
                                "Łukasz Żółć",
                                "Ñandú"};
constexpr int kLongRow = 6;

// The table's name fields, in stage pixels: the panel at (304, 250), the
// field of row r at (-153, -110.95 + 33 r), 233 px wide; the score field at x = 92.
constexpr int kFieldLeft = 304 - 153, kFieldRight = 304 - 153 + 233, kScoreLeft = 304 + 92;
int rowTop(int r) { return static_cast<int>(250 - 110.95 + 33 * r); }

using testpng::Png;

// The white text's coverage of a pixel, 0 to 255, from the channel that the
// rows' brown background holds lowest.
int blueOf(const Png& p, int x, int y) { return p.channel(x, y, 2); }

class TableType : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folderMade_ = std::make_unique<platform::headless::TempFolder>("bipit-table-type");
    folder_ = folderMade_->path();
    std::u16string table;
    for (int r = 0; r < 10; ++r)
      table +=
          host::wtf8ToUtf16(kNames[r]) + u"|" + host::wtf8ToUtf16(std::to_string(90000 - 9000 * r)) + u"|";
    table += u"0";
    platform::PosixFileSystem files;
    host::HostStrings h;
    h.ScoreFilePath = (folder_ / "bipit.top").string();
    host::saveTopTen(files, h, table);

    // A game that ends at once, declined: no record, straight to the table.
    shot_ = folder_ / "table.png";
    std::stringstream scenario;
    scenario << "dir " << folder_.string() << "\nmenu\n"
             << "key enter\nframe 3\n"
             << "pit 0 0 ..11111111..\npit 0 1 ..11111111..\npit 1 0 ..22222222..\npit 1 1 ..22222222..\n"
             << "until gamestate=1\nframe 2\nkey n\nframe 2\nmousemove 5 5\nframe 1\nshot " << shot_.string()
             << "\n";
    std::ostringstream out, err;
    status_ = driver::runScenario(scenario, out, err);
    log_ = out.str() + err.str();
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    fs::path keep = fs::path(BIPIT_BINARY_DIR) / "screens" / "topten-scripts.png";
    fs::create_directories(keep.parent_path(), ec);
    fs::copy_file(shot_, keep, fs::copy_options::overwrite_existing, ec);
    folderMade_.reset();
  }
  void SetUp() override {
    ASSERT_EQ(status_, 0) << log_;
    ASSERT_EQ(log_.find("timeout"), std::string::npos) << log_;
  }

  static std::unique_ptr<platform::headless::TempFolder> folderMade_;
  static fs::path folder_, shot_;
  static int status_;
  static std::string log_;
};
std::unique_ptr<platform::headless::TempFolder> TableType::folderMade_;
fs::path TableType::folder_, TableType::shot_;
int TableType::status_ = -1;
std::string TableType::log_;

TEST_F(TableType, EveryScriptIsInkedAndAntialiased) {
  Png png(shot_);
  ASSERT_TRUE(png.ok());
  for (int r = 0; r < 10; ++r) {
    SCOPED_TRACE(kNames[r]);
    // The background of the row's bar, from the field's blank right end.
    std::vector<int> bg;
    for (int y = rowTop(r) + 3; y < rowTop(r) + 20; ++y) bg.push_back(blueOf(png, kFieldRight - 4, y));
    std::sort(bg.begin(), bg.end());
    const int base = bg[bg.size() / 2];
    int ink = 0, partial = 0;
    std::set<int> levels;
    for (int y = rowTop(r); y < rowTop(r) + 23; ++y)
      for (int x = kFieldLeft; x < kFieldRight; ++x) {
        const int v = blueOf(png, x, y) - base;
        if (v < 12) continue;
        ++ink;
        levels.insert(v * 8 / (256 - base));
        if (blueOf(png, x, y) < 235) ++partial;
      }
    // A glyph of any script covers a good number of pixels...
    EXPECT_GT(ink, 40);
    // ...and bitmap type would be the background and white only: smooth
    // edges give many levels between them, and many pixels in between.
    EXPECT_GT(levels.size(), 4u);
    EXPECT_GT(partial, ink / 4);
  }
}

TEST_F(TableType, ALongNameEndsInAnEllipsisInsideItsField) {
  Png png(shot_);
  ASSERT_TRUE(png.ok());
  const int top = rowTop(kLongRow);
  // Columns holding ink, as runs, and how tall each run's ink stands.
  struct Run {
    int x0, x1, y0, y1;
  };
  std::vector<Run> runs;
  bool in = false;
  for (int x = kFieldLeft; x < kScoreLeft; ++x) {
    int y0 = 1000, y1 = -1;
    for (int y = top; y < top + 23; ++y)
      if (blueOf(png, x, y) > 200) y0 = std::min(y0, y), y1 = std::max(y1, y);
    if (y1 < 0) {
      in = false;
      continue;
    }
    if (!in) runs.push_back({x, x, y0, y1});
    Run& run = runs.back();
    run.x1 = x, run.y0 = std::min(run.y0, y0), run.y1 = std::max(run.y1, y1);
    in = true;
  }
  ASSERT_GE(runs.size(), 4u);
  // Nothing of the name beyond the field's text area.
  EXPECT_LE(runs.back().x1, kFieldRight - 2);
  // It ends in three dots: small, alike, on the baseline, below the letters' tops.
  const int letterTop = runs.front().y0;
  for (size_t i = runs.size() - 3; i < runs.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_LE(runs[i].x1 - runs[i].x0, 3);
    EXPECT_LE(runs[i].y1 - runs[i].y0, 3);
    EXPECT_GT(runs[i].y0, letterTop + 6);
  }
  // And it fills the field: the cut is at the edge, not well before it.
  EXPECT_GT(runs.back().x1, kFieldRight - 20);
}

TEST_F(TableType, LooksAsItsReference) {
  const fs::path ref = fs::path(BIPIT_SOURCE_DIR) / "tests" / "reference" / "topten-scripts.png";
  if (std::getenv("BIPIT_UPDATE")) {
    fs::copy_file(shot_, ref, fs::copy_options::overwrite_existing);
    GTEST_SKIP() << "reference rewritten";
  }
  Png got(shot_), want(ref);
  ASSERT_TRUE(got.ok());
  ASSERT_TRUE(want.ok()) << "no reference " << ref << " (BIPIT_UPDATE=1 makes it)";
  ASSERT_EQ(got.width(), want.width());
  ASSERT_EQ(got.height(), want.height());
  // The table's box only: the pits behind it are random.
  long differing = 0;
  for (int y = 61; y < 511; ++y)
    for (int x = 121; x < 487; ++x) {
      int worst = 0;
      for (int c = 0; c < 3; ++c)
        worst = std::max(worst, std::abs(got.channel(x, y, c) - want.channel(x, y, c)));
      differing += worst > 32;
    }
  EXPECT_LE(differing, 100) << differing << " pixels of the table differ from " << ref;
}

}  // namespace
