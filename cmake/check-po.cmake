# The check of one translation, po/LANG.po (PO), run by ctest as
# translations/LANG: msgfmt --check passes without a word of warning, the
# header is complete, and every text of POT (the texts as the build gathered
# them from the sources) has its translation, none fuzzy: a text marked after
# the translations were made fails here rather than showing in English.
# Prints msgfmt's statistics.
execute_process(COMMAND ${MSGFMT} --check --statistics -o /dev/null ${PO}
  RESULT_VARIABLE status ERROR_VARIABLE said OUTPUT_VARIABLE out)
message(STATUS "${said}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "msgfmt --check fails on ${PO}")
endif()
string(REGEX REPLACE "[0-9]+ translated messages?[^\n]*\n?" "" rest "${said}")
if(NOT rest STREQUAL "")
  message(FATAL_ERROR "msgfmt warns about ${PO}: ${rest}")
endif()
file(READ ${PO} po)
get_filename_component(lang ${PO} NAME_WE)
foreach(field "Language: ${lang}\\n" "Plural-Forms: nplurals=" "Content-Type: text/plain; charset=UTF-8"
    "Language-Team: " "Last-Translator: " "PO-Revision-Date: 2" "Project-Id-Version: bipit ")
  string(FIND "${po}" "${field}" at)
  if(at LESS 0)
    message(FATAL_ERROR "the header of ${PO} has no ${field}")
  endif()
endforeach()
foreach(placeholder "FULL NAME" "LANGUAGE <LL@li.org>" "YEAR-MO-DA")
  string(FIND "${po}" "${placeholder}" at)
  if(NOT at LESS 0)
    message(FATAL_ERROR "the header of ${PO} still holds ${placeholder}")
  endif()
endforeach()
if(POT)
  execute_process(COMMAND ${MSGCMP} ${PO} ${POT} RESULT_VARIABLE status ERROR_VARIABLE said OUTPUT_QUIET)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PO} lacks translations of texts of ${POT} (cmake --build build --target "
      "update-po merges them in):\n${said}")
  endif()
endif()
