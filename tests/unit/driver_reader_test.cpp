// The scenario reader: how lines split, key names, typed text, numbers, and
// the error lines and exit status of a run that never starts the program.

#include <gtest/gtest.h>

#include <sstream>

#include "ScenarioRun.h"
#include "driver/Scenario.h"

using namespace driver;
using namespace std::literals;

namespace {

using scenariotest::Outcome;
using scenariotest::run;

// Each raw line goes in with the number 7 and must come back carrying it, because error lines
// quote that number. Blanks and tabs both separate words, and a # opens a comment only where a
// word would begin.
TEST(SplitLine, WordsCommentsAndBlanks) {
  struct Case {
    std::string raw;
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {"frame 3", {"frame", "3"}},           {"  get\tscore  ", {"get", "score"}},
      {"get score # why", {"get", "score"}}, {"get score #why", {"get", "score"}},
      {"type ab#c", {"type", "ab#c"}},  // inside a word, # is a character
      {"key left\r", {"key", "left"}},  // a file saved with CRLF
  };
  // Results are gathered and compared once at the end, so a failure shows the whole table. The
  // ASSERT in the loop has to stop the test, since the lines after it dereference the result.
  std::vector<std::vector<std::string>> got, want;
  for (const Case& c : cases) {
    auto l = splitLine(c.raw, 7);
    ASSERT_TRUE(l) << c.raw;
    EXPECT_EQ(l->number, 7);
    got.push_back(l->words);
    want.push_back(c.words);
  }
  EXPECT_EQ(got, want);
  std::vector<std::string> kept;
  // A line with no command gives no result at all rather than one with an empty word list. A lone
  // carriage return, which is an empty line saved with CRLF, counts as blank too.
  for (const char* none : {"", "   ", "\t", "# a comment", "   # indented comment", "\r"})
    if (splitLine(none, 1)) kept.push_back(none);
  EXPECT_TRUE(kept.empty()) << "lines without a command: " << kept.size() << " gave one";
}

// restAfter(n) returns the text behind word n, counted from 0. The blanks before that text and the
// comment after it are dropped, while those inside it stay as written. An index past the last word
// gives an empty string.
TEST(SplitLine, RestOfTheLineKeepsInnerBlanks) {
  auto l = splitLine("set  topnames1   a b|c  d   # note", 1);
  ASSERT_TRUE(l);
  EXPECT_EQ(l->restAfter(0), "topnames1   a b|c  d");
  EXPECT_EQ(l->restAfter(1), "a b|c  d");
  EXPECT_EQ(l->restAfter(9), "");
  auto e = splitLine("echo", 1);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->restAfter(0), "");
}

// Names are case-sensitive. A single digit is the key with that digit, so 9 gives 57, while a
// longer number is the key code itself, so 13 gives 13. Codes stop at 255, and an empty optional
// marks a refused name.
TEST(KeyNames, NamesAndNumbers) {
  struct Case {
    const char* name;
    std::optional<int> vk;
  };
  const Case cases[] = {
      {"left", 37}, {"up", 38},   {"right", 39}, {"down", 40}, {"space", 32}, {"enter", 13},
      {"esc", 27},  {"tab", 9},   {"f1", 112},   {"a", 65},    {"z", 90},     {"n", 78},
      {"0", 48},    {"9", 57},    {"kp0", 96},   {"kp9", 105}, {"13", 13},    {"112", 112},
      {"255", 255}, {"256", {}},  {"-1", {}},    {"kp", {}},   {"kp10", {}},  {"f2", {}},
      {"", {}},     {"Left", {}}, {"ab", {}},    {"1.5", {}},  {"0x20", {}},
  };
  std::vector<std::pair<std::string, std::optional<int>>> got, want;
  for (const Case& c : cases) {
    got.emplace_back(c.name, keyCodeByName(c.name));
    want.emplace_back(c.name, c.vk);
  }
  EXPECT_EQ(got, want);
}

// Letters give the code of their capital, and digits and the blank give their own. Other
// characters are still typed, but with key code 0. The emoji is one entry, although it takes two
// units in UTF-16.
TEST(TypedText, CharactersWithTheirKeys) {
  auto chars = typedChars("aZ5 é-€😀");
  ASSERT_TRUE(chars);
  std::vector<std::pair<std::string, int>> got;
  for (auto& c : *chars) got.emplace_back(c.utf8, c.vk);
  std::vector<std::pair<std::string, int>> want = {{"a", 65}, {"Z", 90}, {"5", 53}, {" ", 32},
                                                   {"é", 0},  {"-", 0},  {"€", 0},  {"😀", 0}};
  EXPECT_EQ(got, want);
  // Empty text is valid and gives an empty list. Broken UTF-8 is refused as a whole: a byte that
  // can't occur, sequences cut short, and a continuation byte on its own.
  EXPECT_TRUE(typedChars("")->empty());
  for (const char* bad : {"\xff", "a\xc3", "\xe2\x82", "\x80"}) EXPECT_FALSE(typedChars(bad)) << bad;
}

// The whole string must be the number: blanks, exponents and hex are refused, and a value too
// large for the type is refused instead of wrapping. A decimal may lack digits on one side of its
// point but not on both.
TEST(Numbers, OnlyPlainDecimalNotation) {
  EXPECT_EQ(parseInt("42"), 42);
  EXPECT_EQ(parseInt("-7"), -7);
  EXPECT_EQ(parseInt("+7"), 7);
  for (const char* bad : {"", "-", "4.0", "1e3", "0x10", " 1", "99999999999999999999"})
    EXPECT_FALSE(parseInt(bad)) << bad;
  EXPECT_EQ(parseDecimal("52.5"), 52.5);
  EXPECT_EQ(parseDecimal(".5"), 0.5);
  EXPECT_EQ(parseDecimal("3."), 3);
  EXPECT_EQ(parseDecimal("-2"), -2);
  for (const char* bad : {"", ".", "inf", "nan", "0x1p3", "1e3", "1,5", "2a"})
    EXPECT_FALSE(parseDecimal(bad)) << bad;
}

TEST(FileText, NonPrintableUnitsEscaped) {
  EXPECT_EQ(escapeUnits(u"Author|26121|"), "Author|26121|");
  EXPECT_EQ(escapeUnits(u"\u00e9~\u007f\u0000 \u20ac\xd800\n"sv),
            "\\u00E9~\\u007F\\u0000 \\u20AC\\uD800\\u000A");
}

// Blank and comment lines count towards the number, so bogus on the fourth line is reported as 4.
// What was printed before the error stays, and the echo after it never runs.
TEST(Reader, ErrorLinesCarryTheLineNumberAndStopTheRun) {
  struct Case {
    std::string scenario;
    std::string out;  // everything printed, ending in the error line
  };
  // The number of arguments is checked before their values, as with fail read. One bad value
  // refuses the whole line: in rand 0.5 1 the first number is fine, but 1 lies just outside the
  // half-open range.
  const Case cases[] = {
      {"echo one\n\n# comment\nbogus\necho never\n", "one\nerror: 4: unknown command bogus\n"},
      {"frame\n", "error: 1: the program has not started\n"},
      {"echo a\r\nget score\r\n", "a\nerror: 2: the program has not started\n"},
      {"rand 0.5 1\n", "error: 1: random number out of [0, 1): 1\n"},
      {"rand\n", "error: 1: rand takes at least one number\n"},
      {"rand 0.2 x\n", "error: 1: bad number x\n"},
      {"seed -1\n", "error: 1: bad seed -1\n"},
      {"seed\n", "error: 1: seed takes 1 argument\n"},
      {"fail reed 5\n", "error: 1: unknown file operation reed\n"},
      {"fail read\n", "error: 1: fail takes 2 to 4 arguments\n"},
      {"fail read 0\n", "error: 1: error code 0 is success\n"},
      {"fail read 5 x\n", "error: 1: bad count x\n"},
      {"dir\n", "error: 1: dir takes a path\n"},
      {"clock now\n", "error: 1: clock takes 0 arguments\n"},
      {"key left\n", "error: 1: the program has not started\n"},
  };
  std::vector<std::string> got, want;
  for (const Case& c : cases) {
    Outcome r = run(c.scenario);
    EXPECT_EQ(r.status, 2) << c.scenario;
    EXPECT_NE(r.err.find("line"), std::string::npos) << "a diagnostic on stderr too";
    got.push_back(r.out);
    want.push_back(c.out);
  }
  EXPECT_EQ(got, want);
}

// A negative error code is accepted, as only 0 means success. Echo drops the blanks around its
// text but keeps the inner ones, and without text prints an empty line. The queries time, clock
// and file answer even though the program has not started.
TEST(Reader, SetUpCommandsPrintNothingAndTheRunEndsWithZero) {
  Outcome r =
      run("# set-up only\n"
          "seed 9\n"
          "rand 0 0.25 0.999\n"
          "fail open 5\n"
          "fail write 101 3\n"
          "fail close -4\n"
          "echo  labelled   section \n"
          "echo\n"
          "time\n"
          "clock\n"
          "file\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "labelled   section\n\ntime=0\nclock frame=0 ms=0\nfile missing\n");
  EXPECT_EQ(r.err, "");
}

}  // namespace
