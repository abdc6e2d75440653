# Writes the PNG files PNGS (a list, smallest first) as one C++ array into OUT,
# for assets/Icon.cpp, with the offset and size of each.
# Usage: cmake "-DPNGS=a.png;b.png" -DOUT=IconData.cpp -P embed-icon.cmake
set(lines "")
set(table "")
set(offset 0)
foreach(png IN LISTS PNGS)
  file(READ ${png} hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR bytes "${digits} / 2")
  string(APPEND table "    {${offset}, ${bytes}},\n")
  math(EXPR offset "${offset} + ${bytes}")
  # Sixteen bytes a line.
  foreach(at RANGE 0 ${digits} 32)
    string(SUBSTRING "${hex}" ${at} 32 chunk)
    if(chunk)
      string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," chunk "${chunk}")
      string(APPEND lines "    ${chunk}\n")
    endif()
  endforeach()
endforeach()
list(LENGTH PNGS count)
file(WRITE ${OUT}.tmp "// Generated at build time from the icon's pictures; not to be edited.
#include <cstddef>
#include <cstdint>

#include \"assets/Icon.h\"

namespace assets::detail {
extern const uint8_t kIconPngs[${offset}] = {
${lines}};
extern const PngSpan kIconPngSpans[${count}] = {
${table}};
extern const size_t kIconPngCount = ${count};
}  // namespace assets::detail
")
file(RENAME ${OUT}.tmp ${OUT})
