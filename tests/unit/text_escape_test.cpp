// Text from outside as it reaches a terminal: controls and bytes that are
// not UTF-8 escaped, every character of any script kept.

#include <gtest/gtest.h>

#include <string>

#include "platform/TextEscape.h"

TEST(TextEscape, ControlsAndBrokenBytesAreEscapedTextIsKept) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"plain A-Z 0-9 =;[]", "plain A-Z 0-9 =;[]"},
      {"\x1b[31mRED\x1b[0m", "\\u001B[31mRED\\u001B[0m"},
      {"a\tb\rc\nd", "a\\u0009b\\u000Dc\\u000Ad"},  // a forged second line too
      {"\x7f", "\\u007F"},
      {"\xc2\x9b"
       "31m",
       "\\u009B31m"},  // C1 CSI, as UTF-8
      {"\x9b"
       "31m",
       "\\x9B31m"},  // and as a lone byte, which some terminals take
      {"a\xe2\x80\xa8"
       "b\xe2\x80\xa9",
       "a\\u2028b\\u2029"},
      {"\xc3\xa9t\xc3\xa9 \xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d \xf0\x9f\x8e\xae",
       "\xc3\xa9t\xc3\xa9 \xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d \xf0\x9f\x8e\xae"},
      {"\xff\xfe", "\\xFF\\xFE"},
      {"\xc0\xaf", "\\xC0\\xAF"},           // an overlong slash
      {"\xed\xa0\x80", "\\xED\\xA0\\x80"},  // a surrogate
      {"\xe2\x80", "\\xE2\\x80"},           // cut short at the end
      {std::string("a\0b", 3), "a\\u0000b"},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::escapeControls(c.in), c.out) << c.in;
  EXPECT_EQ(platform::escapeControls("one\ntwo\x1b", true), "one\ntwo\\u001B")
      << "line breaks kept where asked";
}
