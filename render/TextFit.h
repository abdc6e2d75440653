#pragma once
// How the renderer fits a field's text: its size, the side a name in a
// right-to-left script starts on, and the caret in it.

#include <pango/pango.h>

#include <cstddef>

#include "runtime/Library.h"

namespace render {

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
