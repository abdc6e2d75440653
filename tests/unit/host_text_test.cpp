// The host's small rules: UTF-16 to the movie's WTF-8 and back, the error
// texts and the box's full stop, the application title.

#include <gtest/gtest.h>

#include "host/Application.h"
#include "host/Utf.h"

using namespace host;

namespace {

// Each row is checked in both directions, so the right column must hold exactly the bytes the
// encoder writes, not merely bytes that decode to the left one.
TEST(Wtf8, EncodesLikeUtf8AndKeepsLoneSurrogates) {
  struct Case {
    std::u16string utf16;
    std::string wtf8;
  };
  const Case cases[] = {
      {u"", ""},
      {u"Author|26121", "Author|26121"},
      {u"\u00e9", "\xC3\xA9"},
      {u"\u20ac", "\xE2\x82\xAC"},
      {u"\U0001F600", "\xF0\x9F\x98\x80"},            // a pair is one 4-byte sequence
      {u"\xD83D", "\xED\xA0\xBD"},                    // lone high surrogate
      {u"\xDE00", "\xED\xB8\x80"},                    // lone low surrogate
      {u"\xDE00\xD83D", "\xED\xB8\x80\xED\xA0\xBD"},  // low before high is no pair
      {u"a\xD800"
       u"b",
       "a\xED\xA0\x80"
       "b"},
      {std::u16string(1, u'\0'), std::string(1, '\0')},
      {u"\xFFFF", "\xEF\xBF\xBF"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(utf16ToWtf8(c.utf16), c.wtf8);
    EXPECT_EQ(wtf8ToUtf16(c.wtf8), c.utf16);
  }
}

TEST(Wtf8, EveryUtf16TextRoundTrips) {
  // Every code unit alone and next to a surrogate of either kind.
  for (uint32_t u = 0; u <= 0xFFFF; ++u) {
    for (char16_t next : {u'x', u'\xD800', u'\xDC00', u'\xDBFF', u'\xDFFF'}) {
      // The unit stands on both sides of the surrogate, so pairs can form at either end: D83D
      // before DC00 joins in front, DE00 after D800 joins behind.
      std::u16string s = {char16_t(u), next, char16_t(u)};
      ASSERT_EQ(wtf8ToUtf16(utf16ToWtf8(s)), s) << "unit " << u;
    }
  }
}

// ED A0 BD is D83D and ED B8 80 is DE00, which together make U+1F600. Such bytes do not survive a
// round trip: encoding the result gives F0 9F 98 80.
TEST(Wtf8, ASurrogatePairWrittenAsTwoSequencesIsJoined) {
  EXPECT_EQ(wtf8ToUtf16("\xED\xA0\xBD\xED\xB8\x80"), u"\U0001F600");
}

// The count is one U+FFFD for each rejected byte, not one for each broken sequence: E2 82 gives
// two.
TEST(Wtf8, BytesThatStartNoSequenceBecomeReplacementCharacters) {
  struct Case {
    std::string in;
    std::u16string out;
  };
  const Case cases[] = {
      {"\x80", u"\uFFFD"},
      {"a\xFF"
       "b",
       u"a\uFFFDb"},
      {"\xC0\xAF", u"\uFFFD\uFFFD"},                      // overlong "/"
      {"\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},            // overlong in three bytes
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {"\xE2\x82", u"\uFFFD\uFFFD"},                      // cut short
      {"\xC3", u"\uFFFD"},
  };
  for (const Case& c : cases) EXPECT_EQ(wtf8ToUtf16(c.in), c.out) << c.in;
}

TEST(Utf8Lossy, ReplacesOnlyLoneSurrogates) {
  EXPECT_EQ(utf16ToUtf8Lossy(u"a\xD800"
                             u"b\U0001F600\xDC00"),
            "a\xEF\xBF\xBD"
            "b\xF0\x9F\x98\x80\xEF\xBF\xBD");
}

// Codes without a text of their own fall back to their number, sign included.
TEST(ErrorTexts, ByOperatingSystemCodeWithTheBoxesFullStop) {
  struct Case {
    int code;
    const char* box;
  };
  const Case cases[] = {
      {2, "File not found."},
      {3, "Invalid filename."},
      {4, "Too many open files."},
      {5, "File access denied."},
      {100, "Read beyond end of file."},
      {101, "Disk full."},
      {106, "Invalid numeric input."},
      {0, "I/O error 0."},
      {1, "I/O error 1."},
      {32, "The top ten is in use by another game."},
      {33, "I/O error 33."},
      {102, "I/O error 102."},
      {-7, "I/O error -7."},
  };
  for (const Case& c : cases) {
    EInOutError e(c.code);
    EXPECT_EQ(e.ErrorCode, c.code);
    EXPECT_EQ(errorBoxText(e.what()), c.box);
  }
}

// The last byte is compared with '.', 2E: '-' (2D) gets no stop, '/' (2F) does. The A9 ending "é"
// must count as above 2E, so the comparison cannot use negative char values.
TEST(ErrorTexts, AFullStopOnlyAfterACharacterThatSortsAfterIt) {
  struct Case {
    const char* text;
    const char* box;
  };
  const Case cases[] = {
      {"", ""},      {"Done.", "Done."},  {"Why?", "Why?."}, {"Oops!", "Oops!"},
      {"a-", "a-"},  {"path/", "path/."}, {"(x)", "(x)"},    {"caf\xC3\xA9", "caf\xC3\xA9."},
      {"12", "12."}, {"x ", "x "},
  };
  for (const Case& c : cases) EXPECT_EQ(errorBoxText(c.text), c.box) << c.text;
}

// The folder goes first, then everything from the first dot; the first letter is raised and the
// rest lowered, so BIPIT.EXE becomes Bipit. Bytes outside ASCII stay as they are.
TEST(ApplicationTitle, TheProgramsNameUpToItsFirstDot) {
  struct Case {
    const char* path;
    const char* title;
  };
  const Case cases[] = {
      {"/usr/games/bipit", "Bipit"},
      {"bipit", "Bipit"},
      {"/opt/x/BIPIT.EXE", "Bipit"},
      {"/opt/x/Bipit.x86_64.AppImage", "Bipit"},
      {"/home/u/bipit-Driver", "Bipit-driver"},
      {"/a.b/bipit", "Bipit"},  // a dot in a folder's name does not count
      {"/tmp/.hidden", ""},
      {"/tmp/9lives", "9lives"},
      {"/tmp/\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
  };
  for (const Case& c : cases) EXPECT_EQ(applicationTitle(c.path), c.title) << c.path;
}

}  // namespace
