# Writes the desktop entry: BIPIT_DESKTOP_TEMPLATE with the program's absolute
# path BIPIT_DESKTOP_PROGRAM as its command and BIPIT_WINDOW_CLASS as the
# window's class, into BIPIT_DESKTOP_OUT. Run at install time, or alone:
#   cmake -DBIPIT_DESKTOP_TEMPLATE=data/bipit.desktop.in -DBIPIT_DESKTOP_PROGRAM=/usr/games/bipit \
#     -DBIPIT_WINDOW_CLASS=bipit -DBIPIT_DESKTOP_OUT=bipit.desktop -P cmake/desktop-entry.cmake
foreach(v BIPIT_DESKTOP_TEMPLATE BIPIT_DESKTOP_PROGRAM BIPIT_WINDOW_CLASS BIPIT_DESKTOP_OUT)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "desktop-entry.cmake needs ${v}")
  endif()
endforeach()

set(path "${BIPIT_DESKTOP_PROGRAM}")
if(path MATCHES "[\n\r\t]")
  message(FATAL_ERROR "the program's path holds a control character: ${path}")
endif()
if(path MATCHES "^[A-Za-z0-9/._+,:@=-]+$")
  set(exec "${path}")
else()
  # Quoted as the desktop entry format wants it: inside the quotes ", `, $
  # and \ take a backslash; then the value's own escape doubles every
  # backslash, and % is written %% so that it is no field code.
  string(REPLACE "\\" "\\\\" quoted "${path}")
  string(REPLACE "\"" "\\\"" quoted "${quoted}")
  string(REPLACE "`" "\\`" quoted "${quoted}")
  string(REPLACE "$" "\\$" quoted "${quoted}")
  string(REPLACE "\\" "\\\\" quoted "${quoted}")
  string(REPLACE "%" "%%" quoted "${quoted}")
  set(exec "\"${quoted}\"")
endif()

set(BIPIT_DESKTOP_EXEC "${exec}")
file(READ "${BIPIT_DESKTOP_TEMPLATE}" entry)
string(CONFIGURE "${entry}" entry @ONLY)
file(WRITE "${BIPIT_DESKTOP_OUT}" "${entry}")
