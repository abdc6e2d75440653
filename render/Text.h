#pragma once
// Text as the renderer shows it. Names can come from crafted score files in
// generalised UTF-8 (lone surrogates as three-byte sequences) or as plain
// garbage; Pango takes only UTF-8, so those are shown as U+FFFD.

#include <cstddef>
#include <string>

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

}  // namespace render
