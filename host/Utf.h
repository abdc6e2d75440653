#pragma once
// The host speaks UTF-16 (the player control's texts and the score file), the
// movie UTF-8. Generalised UTF-8 (WTF-8) carries lone surrogates too, so a
// name read from a crafted score file goes into the movie and back unchanged.

#include <string>
#include <string_view>

namespace host {

// Pairs become one 4-byte sequence; a lone surrogate its own 3-byte sequence.
std::string utf16ToWtf8(std::u16string_view s);
// The inverse on WTF-8. A 3-byte high surrogate followed by a 3-byte low one
// joins into the pair; a byte that starts no valid sequence gives U+FFFD.
std::u16string wtf8ToUtf16(std::string_view s);
// For text that leaves the program (a dialog): lone surrogates become U+FFFD,
// so the result is strict UTF-8.
std::string utf16ToUtf8Lossy(std::u16string_view s);

}  // namespace host
