/*
 * Turns untrusted text into UTF-8 that Pango can lay out, and adjusts finished layouts to their
 * fields. displayText() walks the bytes with decode(), which accepts surrogates so that pairs can
 * be joined, and writes each result with putUtf8(). The layout functions work on a PangoLayout
 * that already holds its text: fitToField() changes its font size, alignAsItsColumn() its
 * alignment, and caretAt() only reads it.
 */
#include "render/Text.h"

#include <pango/pango.h>

#include "assets/Draw.h"
#include "assets/Fonts.h"
#include "render/TextFit.h"
#include "runtime/Library.h"

namespace render {

namespace {

bool isCont(unsigned char c) { return (c & 0xC0) == 0x80; }

// Does no checking of its own: a surrogate passed in would come out as three bytes that are not
// UTF-8, so displayText() replaces those first.
void putUtf8(std::string& out, unsigned cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

constexpr unsigned kReplacement = 0xFFFD;

// Decodes one sequence at `i` the generalised way (surrogates allowed).
// Returns its length, 0 if none starts there; `cp` gets the code point.
size_t decode(const std::string& s, size_t i, unsigned& cp) {
  auto at = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = at(i);
  size_t n = s.size() - i;
  if (c < 0x80) {
    cp = c;
    // NUL counts as undecodable, so the caller replaces it like a bad byte.
    return c == 0 ? 0 : 1;
  }
  // Leads C0 and C1 are left out because they could only spell code points below 0x80, which is an
  // overlong form.
  if (c >= 0xC2 && c <= 0xDF && n >= 2 && isCont(at(i + 1))) {
    cp = (c & 0x1F) << 6 | (at(i + 1) & 0x3F);
    return 2;
  }
  if (c >= 0xE0 && c <= 0xEF && n >= 3 && isCont(at(i + 1)) && isCont(at(i + 2))) {
    cp = (c & 0x0F) << 12 | (at(i + 1) & 0x3F) << 6 | (at(i + 2) & 0x3F);
    // Rejects overlong forms: E0 80 80 has the right shape but gives 0.
    return cp >= 0x800 ? 3 : 0;
  }
  if (c >= 0xF0 && c <= 0xF4 && n >= 4 && isCont(at(i + 1)) && isCont(at(i + 2)) && isCont(at(i + 3))) {
    cp = (c & 0x07) << 18 | (at(i + 1) & 0x3F) << 12 | (at(i + 2) & 0x3F) << 6 | (at(i + 3) & 0x3F);
    // F4 90 80 80 would give 0x110000, just past the last code point, and is refused.
    return cp >= 0x10000 && cp <= 0x10FFFF ? 4 : 0;
  }
  return 0;
}

}  // namespace

std::string displayText(const std::string& text, size_t* offset) {
  std::string out;
  out.reserve(text.size());
  size_t want = offset ? *offset : 0;
  size_t mapped = std::string::npos;
  size_t i = 0;
  while (i < text.size()) {
    unsigned cp = 0;
    size_t len = decode(text, i, cp);
    if (len == 0) {
      // Only one byte is skipped, so decoding resumes at the very next one: a text ending in E2 82
      // yields two replacement characters.
      len = 1;
      cp = kReplacement;
    } else if (cp >= 0xD800 && cp <= 0xDBFF) {
      unsigned lo = 0;
      size_t len2 = i + len < text.size() ? decode(text, i + len, lo) : 0;
      if (len2 == 3 && lo >= 0xDC00 && lo <= 0xDFFF) {
        // For example D83D followed by DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
        cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
        len += len2;
      } else {
        cp = kReplacement;
      }
    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
      cp = kReplacement;
    }
    // Taken before the character is appended, so an offset inside a sequence moves back to that
    // character's start. An offset at or past the end is never met here and becomes the result's
    // size.
    if (mapped == std::string::npos && want < i + len) mapped = out.size();
    putUtf8(out, cp);
    i += len;
  }
  if (offset) *offset = mapped == std::string::npos ? out.size() : mapped;
  return out;
}

bool canDrawText() { return assets::checkFonts(); }

double fitToField(PangoLayout* layout, const rt::TextField& field, double scale) {
  if (!field.multiline) return field.size;
  auto setSize = [&](double px) {
    PangoFontDescription* fd = assets::newFontDescription(field.font, px, field.bold);
    pango_layout_set_font_description(layout, fd);
    pango_font_description_free(fd);
  };
  auto height = [&](double px) {
    setSize(px);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    return logical.height / double(PANGO_SCALE);
  };
  // The text starts 2 px into the field and keeps as far from its bottom.
  const double room = field.h - 4;
  double px = assets::largestFittingSize(height, field.size, field.size * assets::kSmallestTextShare, room);
  // Measuring again also sets the font, so the layout is left at the returned size whatever size
  // the search tried last.
  double drawn = height(px);
  std::string text = pango_layout_get_text(layout);
  assets::noteTextFit({text, field.size, px, drawn, room, 1, scale});
  return px;
}

void alignAsItsColumn(PangoLayout* layout, const rt::TextField& field) {
  // Needs the text to be set already, since the line's direction is resolved from it.
  if (field.multiline || field.align != rt::Align::Left) return;
  PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
  // The sides swap for a paragraph against the layout's own direction.
  if (line && line->resolved_dir == PANGO_DIRECTION_RTL)
    pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT);
}

void caretAt(PangoLayout* layout, size_t index, PangoRectangle& pos) {
  // The index counts bytes of the layout's own text, so an offset into the raw text must first go
  // through displayText(). The position comes back in Pango units.
  pango_layout_get_cursor_pos(layout, static_cast<int>(index), &pos, nullptr);
}

}  // namespace render
