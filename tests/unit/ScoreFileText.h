#pragma once
// The score file's text, written and read independently of the host's code,
// for the tests that store a table or read one back.

#include <cstdint>
#include <string>
#include <vector>

#include "config/Settings.h"

namespace host_test {

// The file format, written out independently of the host's code: code unit
// i (from 1) stored as itself xor (i + K), little-endian.
inline std::string scrambledFile(const std::u16string& plain) {
  std::string b;
  for (size_t i = 0; i < plain.size(); ++i) {
    uint16_t u = uint16_t(plain[i] ^ uint16_t(i + 1 + settings::kScoreFileKey));
    b += char(u & 0xFF);
    b += char(u >> 8);
  }
  return b;
}

inline std::u16string plainText(const std::string& file) {
  std::u16string s;
  for (size_t i = 0; i + 1 < file.size(); i += 2) {
    uint16_t u = uint16_t(uint8_t(file[i]) | (uint8_t(file[i + 1]) << 8));
    s += char16_t(u ^ uint16_t(i / 2 + 1 + settings::kScoreFileKey));
  }
  return s;
}

// A table text: ten entries joined as the movie writes them, then the flag.
inline std::u16string tableText(const std::vector<std::u16string>& names,
                                const std::vector<std::u16string>& scores, const std::u16string& flag) {
  std::u16string t;
  for (size_t i = 0; i < names.size(); ++i) t += names[i] + u"|" + scores[i] + u"|";
  return t + flag;
}

// A text of `units` code units in the table's shape, for the limits on the
// file's size: a long first name, nine empty entries and the flag.
inline std::u16string tableOfLength(size_t units) {
  const std::u16string rest = u"|1|" + std::u16string(18, u'|') + u"0";
  return std::u16string(units - rest.size(), u'n') + rest;
}

// A stored table that is not the default one, and its names.
inline const std::u16string kStoredTable =
    tableText({u"Ann", u"Bo", u"Cy", u"Di", u"Ed", u"Flo", u"Gus", u"Hal", u"Ida", u"Jo"},
              {u"900", u"800", u"700", u"600", u"500", u"400", u"300", u"200", u"100", u"50"}, u"0");
inline const std::u16string kStoredNames = u"Ann|Bo|Cy|Di|Ed|Flo|Gus|Hal|Ida|Jo";

}  // namespace host_test
