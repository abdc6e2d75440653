/*
 * Converts between UTF-16 and UTF-8 one code point at a time: a decoding step reads a code point
 * and one of the two put overloads appends it in the other encoding. Both encoders share encode,
 * whose strict flag decides only what becomes of lone surrogates. Input that cannot be decoded
 * never stops a conversion; it becomes U+FFFD and reading goes on.
 */
#include "host/Utf.h"

namespace host {

namespace {

bool isHigh(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLow(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

void put(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

void put(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out += char16_t(c);
  } else {
    c -= 0x10000;
    out += char16_t(0xD800 + (c >> 10));
    out += char16_t(0xDC00 + (c & 0x3FF));
  }
}

std::string encode(std::u16string_view s, bool strict) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    char32_t u = s[i];
    if (isHigh(u) && i + 1 < s.size() && isLow(s[i + 1])) {
      // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      put(out, 0x10000 + ((u - 0xD800) << 10) + (s[i + 1] - 0xDC00));
      ++i;
    } else if (strict && (isHigh(u) || isLow(u))) {
      put(out, 0xFFFD);
    } else {
      put(out, u);
    }
  }
  return out;
}

// Decodes one sequence at s[i]; returns its length, 0 if it is not valid
// (overlong, out of range, truncated).
size_t decodeOne(std::string_view s, size_t i, char32_t& c) {
  auto b = [&](size_t k) { return static_cast<unsigned char>(s[i + k]); };
  // The bounds test comes first, and b(1) to b(3) are used only after cont has accepted them, so a
  // truncated sequence is never read past the end.
  auto cont = [&](size_t k) { return i + k < s.size() && (b(k) & 0xC0) == 0x80; };
  unsigned char b0 = b(0);
  if (b0 < 0x80) {
    c = b0;
    return 1;
  }
  // C0 and C1 could only start overlong forms of ASCII, so the range begins at C2.
  if (b0 >= 0xC2 && b0 <= 0xDF && cont(1)) {
    c = (char32_t(b0 & 0x1F) << 6) | (b(1) & 0x3F);
    return 2;
  }
  if (b0 >= 0xE0 && b0 <= 0xEF && cont(1) && cont(2)) {
    c = (char32_t(b0 & 0x0F) << 12) | (char32_t(b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    // E0 80 80 would decode to 0 and is refused as overlong; D800 to DFFF pass, which lets lone
    // surrogates through.
    return c >= 0x800 ? 3 : 0;
  }
  if (b0 >= 0xF0 && b0 <= 0xF4 && cont(1) && cont(2) && cont(3)) {
    c = (char32_t(b0 & 0x07) << 18) | (char32_t(b(1) & 0x3F) << 12) | (char32_t(b(2) & 0x3F) << 6) |
        (b(3) & 0x3F);
    return c >= 0x10000 && c <= 0x10FFFF ? 4 : 0;
  }
  return 0;
}

}  // namespace

std::string utf16ToWtf8(std::u16string_view s) { return encode(s, false); }

std::string utf16ToUtf8Lossy(std::u16string_view s) { return encode(s, true); }

std::u16string wtf8ToUtf16(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    char32_t c = 0;
    size_t n = decodeOne(s, i, c);
    if (n == 0) {
      out += char16_t(0xFFFD);
      // Skipping a single byte keeps what follows readable: C3 41 gives U+FFFD, then "A".
      ++i;
      continue;
    }
    put(out, c);
    i += n;
  }
  return out;
}

}  // namespace host
