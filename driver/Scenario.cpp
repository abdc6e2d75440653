/*
 * Turns scenario text into checked values and makes output text printable. A line is split into
 * words plus their end offsets, so a command can take single words or the untouched text after one
 * of them. The parsers for keys, numbers and typed characters return nullopt for input they refuse
 * instead of guessing. On the way out, escapeUnits works on UTF-16 code units, while
 * ControlEscaper works on a UTF-8 byte stream and carries the start of a possible control sequence
 * from one byte to the next.
 */
#include "driver/Scenario.h"

#include <array>
#include <cstdio>
#include <cstdlib>

#include "platform/VirtualKeys.h"

namespace driver {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string Line::restAfter(size_t i) const {
  // An index past the last word gives an empty string. For "type a  b", restAfter(0) starts at
  // offset 4, skips one blank and returns "a  b" with its inner blanks kept.
  if (i >= wordEnds.size()) return {};
  size_t b = wordEnds[i];
  while (b < text.size() && isBlank(text[b])) ++b;
  return text.substr(b);
}

std::optional<Line> splitLine(std::string_view raw, int number) {
  if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);  // a file saved with CRLF
  Line l;
  l.number = number;
  size_t i = 0;
  while (i < raw.size()) {
    while (i < raw.size() && isBlank(raw[i])) ++i;
    if (i == raw.size() || raw[i] == '#') break;
    size_t b = i;
    while (i < raw.size() && !isBlank(raw[i])) ++i;
    l.words.emplace_back(raw.substr(b, i - b));
    l.wordEnds.push_back(i);
  }
  if (l.words.empty()) return std::nullopt;
  // Cut only at the end, never at the front: the offsets in wordEnds count from the start of raw,
  // so leading blanks must stay.
  l.text = std::string(raw.substr(0, l.wordEnds.back()));
  return l;
}

std::optional<int> keyCodeByName(std::string_view name) {
  static constexpr std::array<std::pair<std::string_view, int>, 9> kNamed = {{
      {"left", vk::Left},
      {"right", vk::Right},
      {"up", vk::Up},
      {"down", vk::Down},
      {"space", vk::Space},
      {"enter", vk::Enter},
      {"esc", vk::Esc},
      {"tab", vk::Tab},
      {"f1", vk::F1},
  }};
  for (auto& [n, code] : kNamed)
    if (n == name) return code;
  if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') return name[0] - 'a' + 'A';
  if (name.size() == 3 && name.substr(0, 2) == "kp" && isDigit(name[2])) return vk::Numpad0 + (name[2] - '0');
  // A single digit is the digit key, not the code 0 to 9.
  if (name.size() == 1 && isDigit(name[0])) return name[0];
  // Reached only after the single-digit case, so "7" is the digit key 55 while "07" is code 7.
  if (auto n = parseInt(name); n && *n >= 0 && *n <= 255) return static_cast<int>(*n);
  return std::nullopt;
}

std::optional<std::vector<TypedChar>> typedChars(std::string_view text) {
  std::vector<TypedChar> out;
  size_t i = 0;
  while (i < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // The lead byte's high bits give the length: 0xE2 >> 4 is 0xE, so three bytes. A stray
    // continuation byte matches no case and gets 0, which is refused.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > text.size()) return std::nullopt;
    for (size_t k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return std::nullopt;
    TypedChar t;
    t.utf8 = std::string(text.substr(i, len));
    if (c >= 'a' && c <= 'z')
      t.vk = c - 'a' + 'A';
    else if ((c >= 'A' && c <= 'Z') || isDigit(static_cast<char>(c)) || c == ' ')
      t.vk = c;
    out.push_back(std::move(t));
    i += len;
  }
  return out;
}

std::optional<int64_t> parseInt(std::string_view s) {
  size_t i = 0;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
  // Refuses a bare sign and more than 18 digits, leading zeros included. Any 18-digit number fits
  // in int64_t, so strtoll cannot overflow.
  if (i == s.size() || s.size() - i > 18) return std::nullopt;
  for (size_t k = i; k < s.size(); ++k)
    if (!isDigit(s[k])) return std::nullopt;
  return std::strtoll(std::string(s).c_str(), nullptr, 10);
}

std::optional<double> parseDecimal(std::string_view s) {
  // Plain decimal notation only: strtod alone would take "inf", "nan" and hex.
  size_t i = 0;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
  bool digits = false;
  while (i < s.size() && isDigit(s[i])) ++i, digits = true;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && isDigit(s[i])) ++i, digits = true;
  }
  // One digit on either side of the point is enough: "5." and ".5" pass, "." and "-" do not.
  if (!digits || i != s.size()) return std::nullopt;
  return std::strtod(std::string(s).c_str(), nullptr);
}

std::string escapeUnits(std::u16string_view text) {
  std::string r;
  for (char16_t u : text) {
    if (u >= 0x20 && u <= 0x7E) {
      r += static_cast<char>(u);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(u));
      r += buf;
    }
  }
  return r;
}

// Lets out an unfinished sequence, so the target buffer must outlive this object.
ControlEscaper::~ControlEscaper() { release(); }

void ControlEscaper::escape(unsigned code) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "\\u%04X", code);
  to_->sputn(buf, 6);
}

void ControlEscaper::release() {
  if (!held_.empty()) to_->sputn(held_.data(), std::streamsize(held_.size()));
  held_.clear();
}

// No put area is set up, so each byte written arrives here. Between calls held_ is empty, C2, E2
// or E2 80.
ControlEscaper::int_type ControlEscaper::overflow(int_type ch) {
  if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
  unsigned char c = static_cast<unsigned char>(traits_type::to_char_type(ch));
  // C1 controls are C2 80 to C2 9F in UTF-8; the separators E2 80 A8 and A9.
  if (held_ == "\xC2" && c >= 0x80 && c <= 0x9F) {
    held_.clear();
    escape(c);
    return ch;
  }
  if (held_ == "\xE2\x80" && (c == 0xA8 || c == 0xA9)) {
    held_.clear();
    // For the last byte A8 this gives 0x2000 + 0xA8 - 0x80 = 0x2028.
    escape(0x2000u + c - 0x80);
    return ch;
  }
  if (held_ == "\xE2" && c == 0x80) {
    held_ += char(c);
    return ch;
  }
  // The held bytes turned out to be ordinary text and go out first, keeping the order. The current
  // byte may itself open a new sequence, so it is still tested below.
  release();
  if (c == 0xC2 || c == 0xE2)
    held_ += char(c);
  else if ((c < 0x20 && c != '\n') || c == 0x7F)
    escape(c);
  else
    to_->sputc(char(c));
  return ch;
}

int ControlEscaper::sync() {
  release();
  return to_->pubsync();
}

}  // namespace driver
