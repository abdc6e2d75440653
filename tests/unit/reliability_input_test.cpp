// Outside input through the whole program on real files: names from a
// crafted score file (lone surrogates, control characters, right-to-left
// text, markup) and names typed at the keyboard (the same, plus bars and far
// too many characters). Each is stored as it should be, drawn without harm
// and read back whole at the next start.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ScoreFileText.h"
#include "driver/Scenario.h"
#include "host/Inside.h"
#include "host/Program.h"
#include "host/Utf.h"
#include "host/fmMain.h"
#include "movie/Movie.h"
#include "platform/headless/TempFolder.h"

using host_test::plainText;
using host_test::scrambledFile;
using host_test::tableText;

namespace {

namespace fs = std::filesystem;

class OutsideInput : public ::testing::Test {
 protected:
  void store(const std::u16string& table) {
    std::ofstream(dir + "/bipit.top", std::ios::binary) << scrambledFile(table);
  }
  std::u16string stored() {
    std::ifstream f(dir + "/bipit.top", std::ios::binary);
    return plainText(std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>()));
  }

  // A session in the folder, checked after every frame and input.
  std::unique_ptr<driver::Session> begin() {
    out.str("");
    auto s = std::make_unique<driver::Session>(out, err);
    for (const std::string& l : {"dir " + dir, std::string("checkeach on"), std::string("start")}) s->feed(l);
    return s;
  }
  std::string feed(driver::Session& s, const std::string& lines) {
    std::istringstream in(lines);
    for (std::string l; std::getline(in, l);) s.feed(l);
    std::string text = out.str();
    out.str("");
    return text;
  }
  // From the title through a game at speed 9 that ends at once to the
  // game-over panel's No.
  std::string playToNameEntry(driver::Session& s) {
    std::string lines = "frame 5\nkey space\nframe 3\nkey 9\nkey enter\n";
    for (int i = 0; i < 60; ++i) lines += "key space\nframe 10\n";
    return feed(s, lines + "key n\n");
  }

  platform::headless::TempFolder folder{"bipit-input"};
  std::string dir = folder.str();
  std::ostringstream out, err;
};

std::u16string times(const std::u16string& s, int n) {
  std::u16string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

const std::u16string kLoneHigh(1, char16_t(0xD800)), kLoneLow(1, char16_t(0xDFFF)),
    kLastHigh(1, char16_t(0xDBFF));

TEST_F(OutsideInput, CraftedNamesAreStoredShownAndSavedUnchanged) {
  const std::vector<std::u16string> names = {
      kLoneHigh + u"x" + kLoneLow,  // lone surrogates both ways
      u"\u0001\u0007\u001b\u007f",  // control characters
      u"\n\r\t",                    // line breaks and a tab
      u"\u202eevil\u202c",          // right-to-left override
      u"\u05e9\u05dc\u05d5\u05dd \u0645\u0644\u0643",
      u"<b>bold</b>&amp;%s%n",  // markup and format directives, as text
      u"\U0001F600\U0001D11E",  // pairs
      std::u16string(1, char16_t(0xFEFF)) + u"\uFFFF\uFFFE",
      u"",
      u"tail" + kLastHigh,  // a high surrogate with nothing after it
  };
  const std::vector<std::u16string> scores = {u"900", u"800", u"700", u"600", u"500",
                                              u"400", u"300", u"200", u"100", u"50"};
  store(tableText(names, scores, u"1"));

  auto s = begin();
  const movie::Movie& m = host::Inside(*s->program()).movie;
  std::string shown = feed(*s, "frame 5\nhost\n");
  std::u16string joined;
  for (size_t i = 0; i < names.size(); ++i) joined += (i ? u"|" : u"") + names[i];
  EXPECT_EQ(host::Inside(*s->program()).form.TopNamesText, joined);
  ASSERT_EQ(m.topnames.size(), 10u);
  for (size_t i = 0; i < 10; ++i) EXPECT_EQ(host::wtf8ToUtf16(m.topnames[i]), names[i]) << "name " << i;
  // The host line escapes what would break it.
  EXPECT_NE(shown.find("TopNamesText=\\uD800x\\uDFFF|\\u0001\\u0007\\u001B\\u007F|\\u000A\\u000D\\u0009|"),
            std::string::npos)
      << shown;

  // The table drawn with those names: the driver's image of the window.
  std::string drawn = feed(*s, "call showTopTen\nframe\nshot " + dir + "/table.png\n");
  EXPECT_EQ(drawn.find("error: "), std::string::npos) << drawn;
  EXPECT_EQ(drawn.find("! "), std::string::npos) << drawn;
  EXPECT_GT(fs::file_size(dir + "/table.png"), 1000u);

  // A record: the crafted names move down a row, the last drops off, and
  // every unit of the others is written back as it was read.
  feed(*s, "set maxscore 5000\nset maxname Zed\ncall showTopTen\n");
  std::vector<std::u16string> saved = {u"Zed"};
  saved.insert(saved.end(), names.begin(), names.end() - 1);
  std::vector<std::u16string> savedScores = {u"5000"};
  savedScores.insert(savedScores.end(), scores.begin(), scores.end() - 1);
  EXPECT_EQ(stored(), tableText(saved, savedScores, u"1"));

  auto next = begin();
  ASSERT_EQ(host::Inside(*next->program()).movie.topnames.size(), 0u) << "the start-up has not run yet";
  feed(*next, "frame 5\n");
  for (size_t i = 0; i < 10; ++i)
    EXPECT_EQ(host::wtf8ToUtf16(host::Inside(*next->program()).movie.topnames[i]), saved[i]) << "name " << i;
}

// What a player may type: control characters never reach the name, a bar
// cannot add a column to the table, the field stops at 40 code units (a
// character outside the BMP takes two), and right-to-left text is kept.
TEST_F(OutsideInput, TypedNamesAreStoredAsTheFieldTakesThem) {
  struct Case {
    const char* typed;
    std::u16string stored;
  };
  const Case cases[] = {
      {"a\x01"
       "b\x1b"
       "c\x7f"
       "d\te",
       u"abcde"},
      {"x|999|y", u"x999y"},
      {"\u05e9\u05dc\u05d5\u05dd \u202eevil", u"\u05e9\u05dc\u05d5\u05dd \u202eevil"},
      {"<b>bold</b>", u"<b>bold</b>"},
      {"0123456789012345678901234567890123456789 and more", u"0123456789012345678901234567890123456789"},
      {"\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600"
       "\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600"
       "\U0001F600",
       times(u"\U0001F600", 20)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // A table any score beats, so the record goes to the top.
    store(tableText(std::vector<std::u16string>(10, u"n"), std::vector<std::u16string>(10, u"0"), u"1"));
    auto s = begin();
    playToNameEntry(*s);
    ASSERT_TRUE(host::Inside(*s->program()).movie.root().child("enterName")) << "no record to enter";
    std::string typed =
        feed(*s, std::string("type ") + c.typed + "\nframe\nshot " + dir + "/name.png\nkey enter\n");
    EXPECT_EQ(typed.find("error: "), std::string::npos) << typed;
    EXPECT_EQ(typed.find("! "), std::string::npos) << typed;

    const std::u16string& want = c.stored;
    std::u16string table = stored();
    ASSERT_GT(table.size(), want.size());
    EXPECT_EQ(table.substr(0, want.size() + 1), want + u"|");
    size_t bars = 0;
    for (char16_t u : table) bars += u == u'|';
    EXPECT_EQ(bars, 20u) << "ten entries, whatever was typed";

    auto next = begin();
    feed(*next, "frame 5\n");
    EXPECT_EQ(host::wtf8ToUtf16(host::Inside(*next->program()).movie.topnames[0]), want);
  }
}

}  // namespace
