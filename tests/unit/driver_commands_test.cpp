// The driver's command table as its readers meet it: the list in
// docs/driver.md is the usage the table prints, and `menu` is the four lines
// of the scenarios' opening, run as those lines would run.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "ScenarioRun.h"
#include "driver/Scenario.h"

namespace {

using scenariotest::Outcome;
using scenariotest::run;

std::string readAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Between these marks docs/driver.md holds the usage's two lists.
constexpr const char* kBegin = "<!-- commands -->\n";
constexpr const char* kEnd = "<!-- end of commands -->\n";

std::string documentedList() {
  return std::string("Commands of the contract:\n\n```\n") + driver::commandList(false) +
         "```\n\nExtensions:\n\n```\n" + driver::commandList(true) + "```\n";
}

TEST(DriverCommands, TheDocumentsListIsTheRunnersTable) {
  const std::string path = std::string(BIPIT_SOURCE_DIR) + "/docs/driver.md";
  std::string doc = readAll(path);
  const size_t begin = doc.find(kBegin), end = doc.find(kEnd);
  ASSERT_NE(begin, std::string::npos) << path;
  ASSERT_NE(end, std::string::npos) << path;
  ASSERT_LT(begin, end);
  const size_t from = begin + std::string(kBegin).size();
  const std::string want = documentedList();
  if (const char* update = std::getenv("BIPIT_UPDATE"); update && std::string(update) == "1") {
    doc.replace(from, end - from, want);
    std::ofstream(path, std::ios::binary) << doc;
    return;
  }
  EXPECT_EQ(doc.substr(from, end - from), want) << "run with BIPIT_UPDATE=1 and review the diff";
}

// Each name the usage lists runs a command of its own: none is unknown to
// the runner, and none is listed twice (the second would never be reached).
TEST(DriverCommands, EachListedNameIsACommandOfItsOwn) {
  std::istringstream lines(driver::commandList(false) + driver::commandList(true));
  std::set<std::string> names;
  size_t listed = 0;
  for (std::string line; std::getline(lines, line); ++listed) {
    const std::string name = line.substr(0, line.find(' '));
    names.insert(name);
    EXPECT_EQ(run(name + "\n").out.find("unknown command"), std::string::npos) << name;
  }
  EXPECT_EQ(names.size(), listed);
  EXPECT_TRUE(names.contains("menu") && names.contains("shot") && names.contains("fonts"));
  EXPECT_EQ(run("frames 2\n").out, "error: 1: unknown command frames\n");
}

// The opening stands for its four lines: the same events in the same order,
// the same state after, the checks after each input and frame, and one line
// of the scenario where error lines count.
TEST(DriverCommands, MenuPrintsWhatItsFourLinesPrint) {
  const std::string after = "get gamestate\nclips\nclock\n";
  struct Case {
    const char* what;
    std::string before;
  };
  const Case cases[] = {
      {"plain", ""},
      {"with every frame checked", "checkeach on\n"},
      {"with a random number queued", "rand 0.5\n"},
  };
  for (const Case& c : cases) {
    Outcome spelled = run(c.before + "start\nframe 5\nkey space\nframe 2\n" + after);
    Outcome opened = run(c.before + "menu\n" + after);
    EXPECT_EQ(opened.status, 0) << c.what;
    EXPECT_EQ(opened.out, spelled.out) << c.what;
    EXPECT_NE(opened.out.find("gamestate=1\n"), std::string::npos) << c.what << ": the menu is up";
  }
  EXPECT_EQ(run("menu\nframe x\n").out.substr(run("menu\n").out.size()), "error: 2: bad frame count x\n");
  EXPECT_EQ(run("start\nmenu\n").out, "error: 2: the program has already started\n");
  EXPECT_EQ(run("menu now\n").out, "error: 1: menu takes 0 arguments\n");
}

}  // namespace
