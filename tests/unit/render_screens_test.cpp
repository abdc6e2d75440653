// Every screen of the game through the driver, as PNG files in the build
// folder (build/screens/), a few of them compared with reference pictures kept
// in tests/reference/, and the layout's fixed positions checked on them.
//
// A screen that differs from its reference leaves NAME-diff.png beside it: the
// reference dimmed, the differing pixels in red. BIPIT_UPDATE=1 rewrites the
// references (look at them before committing).

#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "driver/Scenario.h"
#include "tests/unit/PngImage.h"

namespace {

namespace fs = std::filesystem;

const fs::path kScreens = fs::path(BIPIT_BINARY_DIR) / "screens";
// ctest runs each test of this suite in a process of its own, at the same
// time: each writes its pictures into a folder of its own and moves them into
// build/screens/ when it is done, each file replaced in one step.
const fs::path kOut = kScreens / (".run-" + std::to_string(::getpid()));
const fs::path kReference = fs::path(BIPIT_SOURCE_DIR) / "tests" / "reference";

using testpng::Png;

class Screens : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    fs::create_directories(kOut);
    std::ifstream in(fs::path(BIPIT_SOURCE_DIR) / "tests" / "screens" / "screens.scn");
    ASSERT_TRUE(in) << "no screens scenario";
    std::stringstream scenario;
    for (std::string line; std::getline(in, line);) {
      for (size_t at; (at = line.find("OUT/")) != std::string::npos;)
        line.replace(at, 4, kOut.string() + "/");
      scenario << line << '\n';
    }
    std::ostringstream out, err;
    status_ = driver::runScenario(scenario, out, err);
    log_ = out.str() + err.str();
  }

  static void TearDownTestSuite() {
    std::error_code ec;
    for (const auto& f : fs::directory_iterator(kOut, ec))
      fs::rename(f.path(), kScreens / f.path().filename(), ec);
    fs::remove_all(kOut, ec);
  }

  void SetUp() override {
    ASSERT_EQ(status_, 0) << log_;
    ASSERT_EQ(log_.find("timeout:"), std::string::npos) << log_;
  }

  static int status_;
  static std::string log_;
};
int Screens::status_ = -1;
std::string Screens::log_;

TEST_F(Screens, EveryScreenIsWritten) {
  for (const char* name : {"title-drop", "title-bolts", "title-bursts", "menu", "help", "game-bolts",
                           "game-bursts", "game-scoreup", "game", "gameover", "name", "topten", "promo"}) {
    Png png(kOut / (std::string(name) + ".png"));
    ASSERT_TRUE(png.ok()) << name;
    EXPECT_EQ(png.width(), 770) << name;
    EXPECT_EQ(png.height(), 564) << name;
  }
}

TEST_F(Screens, LookAsTheirReferences) {
  bool update = std::getenv("BIPIT_UPDATE") != nullptr;
  for (const char* name : {"menu", "game", "topten", "promo"}) {
    SCOPED_TRACE(name);
    fs::path shot = kOut / (std::string(name) + ".png"), ref = kReference / (std::string(name) + ".png");
    if (update) {
      fs::create_directories(kReference);
      fs::copy_file(shot, ref, fs::copy_options::overwrite_existing);
      continue;
    }
    Png got(shot), want(ref);
    ASSERT_TRUE(got.ok());
    ASSERT_TRUE(want.ok()) << "no reference " << ref << " (BIPIT_UPDATE=1 makes it)";
    ASSERT_EQ(got.width(), want.width());
    ASSERT_EQ(got.height(), want.height());
    // Antialiasing may move a little; a moved or recoloured part moves much more.
    cairo_surface_t* diff = cairo_image_surface_create(CAIRO_FORMAT_RGB24, want.width(), want.height());
    unsigned char* d = cairo_image_surface_get_data(diff);
    int stride = cairo_image_surface_get_stride(diff);
    long differing = 0;
    for (int y = 0; y < want.height(); ++y)
      for (int x = 0; x < want.width(); ++x) {
        int worst = 0;
        for (int c = 0; c < 3; ++c)
          worst = std::max(worst, std::abs(got.channel(x, y, c) - want.channel(x, y, c)));
        bool off = worst > 32;
        differing += off;
        uint32_t dim = want.brightness(x, y) / 9;
        *reinterpret_cast<uint32_t*>(d + y * stride + x * 4) = off ? 0xff0000 : dim << 16 | dim << 8 | dim;
      }
    cairo_surface_mark_dirty(diff);
    fs::path diffPath = kOut / (std::string(name) + "-diff.png");
    long allowed = long(want.width()) * want.height() / 2000;  // 0.05 %
    if (differing > allowed) cairo_surface_write_to_png(diff, diffPath.c_str());
    cairo_surface_destroy(diff);
    EXPECT_LE(differing, allowed) << differing << " pixels differ; see " << kScreens / diffPath.filename();
  }
}

// The first column from x0 on in row y that is dark, after a bright one.
int wellStart(const Png& p, int x0, int x1, int y) {
  bool bright = false;
  for (int x = x0; x < x1; ++x) {
    if (bright && p.brightness(x, y) < 100) return x;
    bright |= p.brightness(x, y) > 150;
  }
  return -1;
}

// Where the columns holding bright ink start and end within a box.
std::vector<std::pair<int, int>> inkRuns(const Png& p, int x0, int x1, int y0, int y1, int threshold) {
  std::vector<std::pair<int, int>> runs;
  bool in = false;
  for (int x = x0; x < x1; ++x) {
    bool ink = false;
    for (int y = y0; y < y1 && !ink; ++y) ink = p.brightness(x, y) > threshold;
    if (ink && !in) runs.push_back({x, x});
    if (ink) runs.back().second = x;
    in = ink;
  }
  return runs;
}

TEST_F(Screens, KeepTheLayoutsFixedPlaces) {
  Png game(kOut / "game.png");
  ASSERT_TRUE(game.ok());
  // The pits' wells start at x = 10 and 322, their frames 7 px further out.
  EXPECT_EQ(wellStart(game, 0, 20, 100), 10);
  EXPECT_EQ(wellStart(game, 310, 332, 100), 322);
  // Black stage between the pits and right of the panels' edge of stage.
  EXPECT_EQ(game.brightness(300, 100), 0);
  // The labels start at x = 614 and stand on their rows.
  for (int row = 0; row < 4; ++row) {
    SCOPED_TRACE("label " + std::to_string(row));
    auto runs = inkRuns(game, 608, 690, 16 + 35 * row, 16 + 35 * row + 30, 300);
    ASSERT_FALSE(runs.empty());
    EXPECT_NEAR(runs.front().first, 616, 2);
  }
  // The digits of a display: units at x = 750, each next one 15 px to the left.
  // The score display (y = 65) shows 200 in this state.
  auto digits = inkRuns(game, 680, 762, 58, 73, 300);
  ASSERT_EQ(digits.size(), 3u);
  for (size_t i = 0; i + 1 < digits.size(); ++i) {
    double a = (digits[i].first + digits[i].second) / 2.0,
           b = (digits[i + 1].first + digits[i + 1].second) / 2.0;
    EXPECT_NEAR(b - a, 15, 1.5);
  }
  EXPECT_NEAR((digits.back().first + digits.back().second) / 2.0, 752, 2.5);

  // Panel edges where their origins and sizes put them.
  auto near = [](const Png& p, int x, int y, unsigned rgb, int tolerance) {
    for (int c = 0; c < 3; ++c)
      if (std::abs(p.channel(x, y, c) - int(rgb >> (16 - 8 * c) & 0xff)) > tolerance) return false;
    return true;
  };
  // Game over: 233 x 163 centred on (303, 230), a 3 px red rim on its edge.
  Png over(kOut / "gameover.png");
  ASSERT_TRUE(over.ok());
  for (int x : {186, 420}) EXPECT_TRUE(near(over, x, 230, 0xd01414, 12)) << x;
  for (int x : {183, 189, 417, 423}) EXPECT_FALSE(near(over, x, 230, 0xd01414, 60)) << x;
  // Help: from x = 310 - 251, white inside a beige border.
  Png help(kOut / "help.png");
  ASSERT_TRUE(help.ok());
  EXPECT_TRUE(near(help, 60, 300, 0xb59e84, 8));
  EXPECT_FALSE(near(help, 57, 300, 0xb59e84, 40));
  EXPECT_TRUE(near(help, 100, 510, 0xffffff, 2));
  // The table: 366 px wide about x = 304, its rim just inside the edges.
  Png table(kOut / "topten.png");
  ASSERT_TRUE(table.ok());
  for (int x : {122, 486}) EXPECT_TRUE(near(table, x, 300, 0x4f4435, 12)) << x;
  for (int x : {119, 489}) EXPECT_FALSE(near(table, x, 300, 0x4f4435, 12)) << x;

  // The menu: the speed selector's cells at (303 - 130.65 + 10 + 27 i, 230 - 29.15 + 42).
  Png menu(kOut / "menu.png");
  ASSERT_TRUE(menu.ok());
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE("cell " + std::to_string(i));
    int x = static_cast<int>(303 - 130.65 + 10 + 27 * i), y = static_cast<int>(230 - 29.15 + 42);
    // Yellow inside, at its top-left corner (clear of the digit).
    EXPECT_GT(menu.channel(x + 3, y + 3, 0), 200);
    EXPECT_GT(menu.channel(x + 3, y + 3, 1), 200);
    if (i == 4)
      EXPECT_GT(menu.channel(x + 3, y + 3, 2), 180);  // the selected speed is pale
    else
      EXPECT_LT(menu.channel(x + 3, y + 3, 2), 120);
  }
}

}  // namespace
