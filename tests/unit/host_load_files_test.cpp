// The score file's load through the whole program on real files: each file
// the start finds, what the host holds and hands to the movie, and what is
// left on disk (accepted files untouched, the others replaced by the
// default table).

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "HostFakes.h"
#include "driver/Scenario.h"
#include "host/ScoreFile.h"

using host_test::plainText;
using host_test::scrambledFile;

namespace {

namespace fs = std::filesystem;

const std::string kDefaultNames =
    "Author|<empty>|<empty>|<empty>|<empty>|<empty>|<empty>|<empty>|<empty>|<empty>";

class LoadFolder : public ::testing::Test {
 protected:
  LoadFolder() {
    std::string pattern = (fs::temp_directory_path() / "bipit-load-XXXXXX").string();
    if (::mkdtemp(pattern.data())) dir = pattern;
  }
  ~LoadFolder() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  std::string score() const { return dir + "/bipit.top"; }
  std::string bytes() const {
    std::ifstream f(score(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  }
  // Starts the program over the folder; the values printed, by name.
  std::map<std::string, std::string> start() {
    std::istringstream in("dir " + dir + "\nstart\nhost\nframe\nget soundenabled\nget topscores1\n");
    std::ostringstream out, err;
    EXPECT_EQ(driver::runScenario(in, out, err), 0) << out.str() << err.str();
    std::map<std::string, std::string> seen;
    std::istringstream lines(out.str());
    for (std::string l; std::getline(lines, l);) {
      if (l.starts_with("> dialog ")) seen["dialog"] = l.substr(9);
      size_t eq = l.find('=');
      if (!l.starts_with(">") && eq != std::string::npos) seen[l.substr(0, eq)] = l.substr(eq + 1);
    }
    return seen;
  }

  std::string dir;
};

// A text of `units` code units in the table's shape: a long first name, nine
// empty entries and the flag.
std::u16string tableOfLength(size_t units) {
  std::u16string rest = u"|1|" + std::u16string(18, u'|') + u"0";
  return std::u16string(units - rest.size(), u'n') + rest;
}

TEST_F(LoadFolder, AcceptsOrReplacesEachFileItFinds) {
  const std::u16string ten = u"a|1|b|2|c|3|d|4|e|5|f|6|g|7|h|8|i|9|j|10|";
  struct Case {
    const char* what;
    std::string bytes;
    bool accepted;
    std::string names, scores, flag;  // handed to the movie when accepted
  };
  const Case cases[] = {
      {"44 bytes, the shortest table", scrambledFile(u"|5|||||||||||||||||||1"), true, "|||||||||",
       "5|||||||||", "1"},
      {"844 bytes", scrambledFile(tableOfLength(422)), true, std::string(400, 'n') + "|||||||||",
       "1|||||||||", "0"},
      {"a table with an odd flag", scrambledFile(ten + u"x"), true, "a|b|c|d|e|f|g|h|i|j",
       "1|2|3|4|5|6|7|8|9|10", "x"},
      {"42 bytes", scrambledFile(u"||||||||||||||||||||1"), false},
      {"846 bytes", scrambledFile(tableOfLength(423)), false},
      {"odd size", scrambledFile(ten + u"1") + '\0', false},
      {"no bar", scrambledFile(std::u16string(60, u'x')), false},
      {"nine entries", scrambledFile(u"aaaaaaaaaaaaaaaaaaaa|1|b|2|c|3|d|4|e|5|f|6|g|7|h|8|i|9|1"), false},
      {"nothing after the tenth entry", scrambledFile(ten), false},
      {"two units after the tenth entry", scrambledFile(ten + u"10"), false},
      {"an empty file", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_FALSE(dir.empty());
    std::ofstream(score(), std::ios::binary) << c.bytes;
    std::map<std::string, std::string> seen = start();
    EXPECT_EQ(seen.count("dialog"), 0u) << seen["dialog"];
    if (c.accepted) {
      EXPECT_EQ(bytes(), c.bytes) << "an accepted file is not written";
      EXPECT_EQ(seen["TopNamesText"], c.names);
      EXPECT_EQ(seen["topscores1"], c.scores);
      EXPECT_EQ(seen["soundenabled"], c.flag);
    } else {
      EXPECT_EQ(bytes().size(), 208u);
      EXPECT_EQ(plainText(bytes()), host::kDefaultScoreText);
      EXPECT_EQ(seen["TopNamesText"], kDefaultNames);
      EXPECT_EQ(seen["topscores1"], "26121|0|0|0|0|0|0|0|0|0");
      EXPECT_EQ(seen["soundenabled"], "1");
    }
  }
}

TEST_F(LoadFolder, AFolderInPlaceOfTheFileIsNoFileAndCannotBeReplaced) {
  ASSERT_FALSE(dir.empty());
  fs::create_directory(score());
  std::map<std::string, std::string> seen = start();
  EXPECT_EQ(seen["dialog"], "Bipit | File access denied.");
  EXPECT_EQ(seen["TopNamesText"], "");
  EXPECT_EQ(seen["soundenabled"], "") << "the movie was not started: nobody asked for the table";
  EXPECT_TRUE(fs::is_directory(score()));
}

}  // namespace
