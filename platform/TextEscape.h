#pragma once
// Text from outside the program (a file's lines, a key's name, a path from
// the environment) as it may be written to a terminal: every control
// character as \uXXXX and every byte that is not UTF-8 as \xHH, so that what
// a file holds can never move the cursor, recolour the terminal or forge a
// line of its own. Header-only: the driver and the shell both use it.

#include <cstdio>
#include <string>
#include <string_view>

namespace platform {

namespace escape_detail {

// The length of the UTF-8 sequence at `s[i]`, 0 when it is none.
inline size_t sequenceLength(std::string_view s, size_t i) {
  const auto byte = [&](size_t j) { return static_cast<unsigned char>(s[j]); };
  const unsigned char c = byte(i);
  size_t n = c < 0x80                 ? 1
             : c >= 0xC2 && c <= 0xDF ? 2
             : c >= 0xE0 && c <= 0xEF ? 3
             : c >= 0xF0 && c <= 0xF4 ? 4
                                      : 0;
  if (n == 0 || i + n > s.size()) return 0;
  for (size_t j = 1; j < n; ++j)
    if ((byte(i + j) & 0xC0) != 0x80) return 0;
  // Overlong forms, surrogates and code points past U+10FFFF.
  if (c == 0xE0 && byte(i + 1) < 0xA0) return 0;
  if (c == 0xED && byte(i + 1) > 0x9F) return 0;
  if (c == 0xF0 && byte(i + 1) < 0x90) return 0;
  if (c == 0xF4 && byte(i + 1) > 0x8F) return 0;
  return n;
}

inline unsigned codePoint(std::string_view s, size_t i, size_t n) {
  const auto byte = [&](size_t j) { return static_cast<unsigned char>(s[j]); };
  if (n == 1) return byte(i);
  unsigned u = byte(i) & (0x7F >> n);
  for (size_t j = 1; j < n; ++j) u = (u << 6) | (byte(i + j) & 0x3F);
  return u;
}

}  // namespace escape_detail

// C0 (the line break too, unless `keepLineBreaks`), DEL, C1 and the line and
// paragraph separators are the controls.
inline bool isControl(unsigned u, bool keepLineBreaks = false) {
  if (u == '\n') return !keepLineBreaks;
  return u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0x2028 || u == 0x2029;
}

inline std::string escapeControls(std::string_view s, bool keepLineBreaks = false) {
  std::string out;
  out.reserve(s.size());
  // Room for any unsigned in \u%04X, as GCC counts it at -O3, though a
  // control character never takes more than four digits.
  char buf[16];
  for (size_t i = 0; i < s.size();) {
    const size_t n = escape_detail::sequenceLength(s, i);
    if (n == 0) {
      std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned>(static_cast<unsigned char>(s[i])));
      out += buf;
      ++i;
      continue;
    }
    const unsigned u = escape_detail::codePoint(s, i, n);
    if (isControl(u, keepLineBreaks)) {
      std::snprintf(buf, sizeof buf, "\\u%04X", u);
      out += buf;
    } else {
      out.append(s.substr(i, n));
    }
    i += n;
  }
  return out;
}

}  // namespace platform
