#pragma once
// Text as the renderer shows it. Names can come from crafted score files in
// generalised UTF-8 (lone surrogates as three-byte sequences) or as plain
// garbage; Pango takes only UTF-8, so those are shown as U+FFFD.

#include <cstddef>
#include <string>

typedef struct _PangoLayout PangoLayout;
typedef struct _PangoRectangle PangoRectangle;
namespace rt {
struct TextField;
}

namespace render {

// `text` with every sequence that is no UTF-8 character (a lone surrogate,
// a stray or truncated byte, an overlong form, NUL) replaced by U+FFFD. A
// surrogate pair written as two three-byte sequences becomes its character.
// When `offset` is given, a byte offset into `text`, it is moved to the same
// character boundary in the result.
std::string displayText(const std::string& text, size_t* offset = nullptr);

// Whether texts can be drawn at all: some installed font shows the game's
// own letters and digits (each font role falls back to it where its own
// faces are missing). Without one, every text is an empty box.
bool canDrawText();

// Makes a wrapped field's text, laid out in `layout` at the field's size, as
// large as its field lets it be: a text taller than the field (a longer
// language, a small scale, long key names) is set again at the largest size
// that fits. Returns the size drawn. One line texts are left as they are:
// they are names and numbers, which end in an ellipsis or overhang.
// `scale` is the density the layout is made at, for the record the text-fit
// check reads.
double fitToField(PangoLayout* layout, const rt::TextField& field, double scale);

// A name takes the direction of its own text (Pango finds it from its first
// letter of a strong direction), and a right-to-left one in a field aligned
// left still starts where the column's other names start: Pango would set
// it against the other side.
void alignAsItsColumn(PangoLayout* layout, const rt::TextField& field);

// Where the caret stands before byte `index` of the layout's text: the
// strong cursor, where a letter of the line's own direction would go, so
// that in a right-to-left name it stands where the next letter appears.
void caretAt(PangoLayout* layout, size_t index, PangoRectangle& pos);

}  // namespace render
