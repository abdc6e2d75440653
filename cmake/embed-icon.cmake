# Writes the PNG file PNG as a C++ array into OUT, for assets/Icon.cpp.
# Usage: cmake -DPNG=file.png -DOUT=IconData.cpp -P embed-icon.cmake
file(READ ${PNG} hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR bytes "${digits} / 2")
set(lines "")
# Sixteen bytes a line.
foreach(at RANGE 0 ${digits} 32)
  string(SUBSTRING "${hex}" ${at} 32 chunk)
  if(chunk)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," chunk "${chunk}")
    string(APPEND lines "    ${chunk}\n")
  endif()
endforeach()
file(WRITE ${OUT}.tmp "// Generated at build time from the 48 px icon; not to be edited.
#include <cstddef>
#include <cstdint>

namespace assets::detail {
extern const uint8_t kIconPng[${bytes}] = {
${lines}};
extern const size_t kIconPngSize = ${bytes};
}  // namespace assets::detail
")
file(RENAME ${OUT}.tmp ${OUT})
