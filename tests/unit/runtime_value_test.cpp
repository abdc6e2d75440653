// The script language's numbers and texts.

#include <gtest/gtest.h>

#include <cmath>

#include "runtime/Value.h"

namespace {

// Checks how the runtime turns numbers into text and text into numbers, and how unset values
// behave in both directions. Tables cover formatting and whole-text parsing, and direct calls
// cover integer parsing and the unset state.
TEST(Value, NumbersPrintAsTheMovieWritesThem) {
  const std::pair<double, const char*> cases[] = {
      {1, "1"},   {0, "0"},     {-0.0, "0"},  {52.5, "52.5"},
      {-3, "-3"}, {NAN, "NaN"}, {0.1, "0.1"}, {26121, "26121"},
  };
  for (auto [v, text] : cases) EXPECT_EQ(rt::formatNumber(v), text) << v;
}

TEST(Value, TextsReadAsNumbersOnlyWhenTheyAreDecimal) {
  const std::pair<const char*, double> cases[] = {
      {"26121", 26121}, {" 7 ", 7}, {"", 0}, {"1.5", 1.5}, {"-2", -2}, {"1e3", 1000},
  };
  for (auto [text, v] : cases) EXPECT_EQ(rt::parseNumber(text), v) << text;
  // One stray character spoils the whole text here, so "12x" is NaN, while parseInteger keeps the
  // 12 of "12ab".
  for (const char* bad : {"abc", "12x", "0x10", "inf", "<empty>", "."})
    EXPECT_TRUE(std::isnan(rt::parseNumber(bad))) << bad;
}

TEST(Value, ParseIntegerTakesLeadingDigitsElseNaN) {
  EXPECT_EQ(rt::parseInteger("1"), 1);
  EXPECT_EQ(rt::parseInteger("0"), 0);
  EXPECT_EQ(rt::parseInteger("12ab"), 12);
  EXPECT_TRUE(std::isnan(rt::parseInteger("x")));
  // Empty text differs between the two parsers: NaN here, 0 from parseNumber.
  EXPECT_TRUE(std::isnan(rt::parseInteger("")));
}

TEST(Value, UnsetNumbersReadZeroAndPrintNothing) {
  rt::Num n;
  EXPECT_FALSE(n.isSet());
  // Reading an unset number in a sum counts it as 0 but does not set it, so it still prints as
  // nothing until += stores a result.
  EXPECT_EQ(n + 1, 1);
  EXPECT_EQ(rt::toText(n), "");
  n += 2;
  EXPECT_TRUE(n.isSet());
  EXPECT_EQ(rt::toText(n), "2");
  n.unset();
  EXPECT_EQ(rt::toText(n), "");
  EXPECT_EQ(rt::Value().toText(), "");
  EXPECT_EQ(rt::Value("0").toNumber(), 0);
}

}  // namespace
