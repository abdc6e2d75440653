// The pseudo-language's text of one message, as msgfilter hands it over on
// standard input: every letter accented and the whole 40 % longer, so that a
// text with no room to grow shows before a translator meets it. Format
// directives (%s, %d, %%) and line breaks stay as they are. The header comes
// back as a header of this language.

#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>

namespace {

// A look-alike with a mark for each ASCII letter, in UTF-8.
const char* accented(char c) {
  static const char* lower[26] = {"á", "ƀ", "ç", "ď", "é", "ƒ", "ĝ", "ĥ", "í", "ĵ", "ķ", "ĺ", "ɱ",
                                  "ñ", "ö", "ƥ", "ɋ", "ŕ", "š", "ţ", "ü", "ṽ", "ŵ", "ẋ", "ý", "ž"};
  static const char* upper[26] = {"Å", "Ɓ", "Ç", "Ď", "É", "Ƒ", "Ĝ", "Ĥ", "Î", "Ĵ", "Ķ", "Ļ", "Ṁ",
                                  "Ñ", "Ö", "Ƥ", "Ǫ", "Ŕ", "Š", "Ţ", "Û", "Ṽ", "Ŵ", "Ẋ", "Ý", "Ž"};
  if (c >= 'a' && c <= 'z') return lower[c - 'a'];
  if (c >= 'A' && c <= 'Z') return upper[c - 'A'];
  return nullptr;
}

size_t characters(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

std::string header(const std::string& in) {
  std::string out = in;
  auto put = [&out](const std::string& key, const std::string& value) {
    size_t at = out.find(key + ": ");
    if (at == std::string::npos) {
      out += key + ": " + value + "\n";
      return;
    }
    size_t end = out.find('\n', at);
    out.replace(at, end - at, key + ": " + value);
  };
  put("Content-Type", "text/plain; charset=UTF-8");
  put("PO-Revision-Date", "2026-12-31 00:00+0000");
  put("Last-Translator", "bipit-pseudo");
  put("Language-Team", "none");
  put("Language", "qps");
  put("Plural-Forms", "nplurals=2; plural=(n != 1);");
  return out;
}

// The line accented, then grown by 40 % of its characters in short words
// that a wrapped text can break between.
std::string pseudoLine(const std::string& line) {
  if (line.empty()) return line;
  std::string out;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (c == '%' && i + 1 < line.size()) {
      // A directive: up to and with its conversion letter.
      size_t j = i + 1;
      while (j + 1 < line.size() && std::string("0123456789.$-+ #lhz").find(line[j]) != std::string::npos)
        ++j;
      out.append(line, i, j - i + 1);
      i = j;
      continue;
    }
    const char* a = accented(c);
    out += a ? a : std::string(1, c);
  }
  // Letters of a common width, not narrow marks, so that the text is 40 %
  // wider too.
  size_t grow = (characters(line) * 2 + 4) / 5;
  for (size_t k = 0; k < grow; ++k) out += k % 5 == 0 ? " " : "ẋ";
  return out;
}

}  // namespace

int main() {
  std::string in((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
  if (in.rfind("Project-Id-Version:", 0) == 0) {
    std::cout << header(in);
    return 0;
  }
  // Line by line, so that each paragraph of a wrapped text grows.
  std::string out;
  size_t from = 0;
  while (from <= in.size()) {
    size_t end = in.find('\n', from);
    if (end == std::string::npos) end = in.size();
    std::string line = in.substr(from, end - from);
    out += pseudoLine(line);
    if (end < in.size()) out += '\n';
    from = end + 1;
  }
  std::cout << out;
  return 0;
}
