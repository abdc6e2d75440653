# The game's translations: po/LINGUAS lists them, po/LANG.po holds each.
#
#   bipit-pot     po/bipit.pot from the sources, the desktop entry and the
#                 metainfo (xgettext), and po/man/bipit.6.pot from the
#                 manual page (po4a)
#   update-po     bipit-pot, then every po/LANG.po and po/man/LANG.po merged
#                 with them (msgmerge)
#
# Each catalogue is built into locale/LANG/LC_MESSAGES/bipit.mo in the build
# folder, where the program and the driver find it beside themselves, and
# installed into the prefix's locale folder. The pseudo-language of the
# text-fit check is made from the .pot here and never installed.

foreach(tool xgettext msgfmt msgmerge msgfilter msgen msgcmp)
  string(TOUPPER ${tool} var)
  find_program(BIPIT_${var} ${tool})
  if(NOT BIPIT_${var})
    message(FATAL_ERROR "${tool} builds the translations: run tools/setup-deps (Debian package gettext)")
  endif()
endforeach()

set(BIPIT_PO_DIR ${CMAKE_SOURCE_DIR}/po)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${BIPIT_PO_DIR}/LINGUAS)
file(STRINGS ${BIPIT_PO_DIR}/LINGUAS BIPIT_LANGUAGES REGEX "^[^#]")
string(REGEX REPLACE "[ \t]+" ";" BIPIT_LANGUAGES "${BIPIT_LANGUAGES}")
set(BIPIT_LOCALE_DIR ${CMAKE_BINARY_DIR}/locale)
set(BIPIT_PO_WORK ${CMAKE_BINARY_DIR}/po)
file(MAKE_DIRECTORY ${BIPIT_PO_WORK})

# Where the installed program finds the catalogues, from its own folder.
file(RELATIVE_PATH BIPIT_LOCALE_FROM_PROGRAM /${BIPIT_INSTALL_PROGDIR} /${CMAKE_INSTALL_LOCALEDIR})
target_compile_definitions(bipit_i18n PRIVATE BIPIT_LOCALE_FROM_PROGRAM="${BIPIT_LOCALE_FROM_PROGRAM}")

# The texts: every source file that marks one with _() or N_().
file(GLOB_RECURSE BIPIT_MARKED RELATIVE ${CMAKE_SOURCE_DIR} CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/app/*.cpp ${CMAKE_SOURCE_DIR}/assets/*.cpp ${CMAKE_SOURCE_DIR}/host/*.cpp
  ${CMAKE_SOURCE_DIR}/screens/*.cpp ${CMAKE_SOURCE_DIR}/i18n/*.cpp ${CMAKE_SOURCE_DIR}/platform/*.cpp)
list(SORT BIPIT_MARKED)
set(BIPIT_POT ${BIPIT_PO_WORK}/bipit.pot)
add_custom_command(
  OUTPUT ${BIPIT_POT}
  COMMAND ${BIPIT_XGETTEXT} --from-code=UTF-8 --add-comments=TRANSLATORS:
    --keyword=_ --keyword=N_ --keyword=C_:1c,2 --no-location --sort-output -o ${BIPIT_PO_WORK}/sources.pot
    ${BIPIT_MARKED}
  COMMAND ${BIPIT_XGETTEXT} --from-code=UTF-8 -L Desktop --no-location --sort-output
    -k -kComment -kGenericName -kKeywords -o ${BIPIT_PO_WORK}/desktop.pot data/bipit.desktop.in
  COMMAND ${BIPIT_XGETTEXT} --from-code=UTF-8 --its=${BIPIT_PO_DIR}/metainfo.its --no-location
    --sort-output -o ${BIPIT_PO_WORK}/metainfo.pot data/bipit.metainfo.xml.in
  COMMAND ${BIPIT_XGETTEXT} --package-name=bipit --package-version=${PROJECT_VERSION}
    --msgid-bugs-address=${BIPIT_BUGTRACKER_URL} --from-code=UTF-8 --no-location --sort-output -o ${BIPIT_POT}
    ${BIPIT_PO_WORK}/sources.pot ${BIPIT_PO_WORK}/desktop.pot ${BIPIT_PO_WORK}/metainfo.pot
  DEPENDS ${BIPIT_MARKED} data/bipit.desktop.in data/bipit.metainfo.xml.in po/metainfo.its
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
  COMMENT "Gathering the texts to translate"
  VERBATIM)
add_custom_target(bipit-pot COMMAND ${CMAKE_COMMAND} -E copy ${BIPIT_POT} ${BIPIT_PO_DIR}/bipit.pot
  DEPENDS ${BIPIT_POT} VERBATIM)
set(BIPIT_MERGES)
foreach(lang ${BIPIT_LANGUAGES})
  list(APPEND BIPIT_MERGES COMMAND ${BIPIT_MSGMERGE} --quiet --update --backup=none --no-location
    --sort-output ${BIPIT_PO_DIR}/${lang}.po ${BIPIT_PO_DIR}/bipit.pot)
endforeach()
add_custom_target(update-po ${BIPIT_MERGES} DEPENDS bipit-pot COMMENT "Merging the new texts into every .po"
  VERBATIM)

# The catalogues.
set(BIPIT_CATALOGUES)
foreach(lang ${BIPIT_LANGUAGES})
  set(mo ${BIPIT_LOCALE_DIR}/${lang}/LC_MESSAGES/bipit.mo)
  add_custom_command(
    OUTPUT ${mo}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${BIPIT_LOCALE_DIR}/${lang}/LC_MESSAGES
    COMMAND ${BIPIT_MSGFMT} --check -o ${mo} ${BIPIT_PO_DIR}/${lang}.po
    DEPENDS ${BIPIT_PO_DIR}/${lang}.po
    COMMENT "Building the ${lang} catalogue"
    VERBATIM)
  list(APPEND BIPIT_CATALOGUES ${mo})
  install(FILES ${mo} DESTINATION ${CMAKE_INSTALL_LOCALEDIR}/${lang}/LC_MESSAGES)
endforeach()

# The pseudo-language: each text of the .pot accented and 40 % longer.
add_executable(bipit-pseudo tools/pseudo/pseudo.cpp)
set(BIPIT_PSEUDO_PO ${BIPIT_PO_WORK}/qps.po)
set(BIPIT_PSEUDO_MO ${BIPIT_LOCALE_DIR}/qps/LC_MESSAGES/bipit.mo)
add_custom_command(
  OUTPUT ${BIPIT_PSEUDO_MO}
  COMMAND ${CMAKE_COMMAND} -DIN=${BIPIT_POT} -DOUT=${BIPIT_PSEUDO_PO}.pot -P ${CMAKE_SOURCE_DIR}/cmake/utf8-pot.cmake
  COMMAND ${BIPIT_MSGEN} -o ${BIPIT_PSEUDO_PO}.en ${BIPIT_PSEUDO_PO}.pot
  COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8
    ${BIPIT_MSGFILTER} -i ${BIPIT_PSEUDO_PO}.en -o ${BIPIT_PSEUDO_PO} $<TARGET_FILE:bipit-pseudo>
  COMMAND ${CMAKE_COMMAND} -E make_directory ${BIPIT_LOCALE_DIR}/qps/LC_MESSAGES
  COMMAND ${BIPIT_MSGFMT} --check -o ${BIPIT_PSEUDO_MO} ${BIPIT_PSEUDO_PO}
  DEPENDS ${BIPIT_POT} bipit-pseudo ${CMAKE_SOURCE_DIR}/cmake/utf8-pot.cmake
  COMMENT "Building the pseudo-language"
  VERBATIM)
add_custom_target(bipit-translations ALL DEPENDS ${BIPIT_CATALOGUES} ${BIPIT_PSEUDO_MO})
if(TARGET bipit)
  add_dependencies(bipit bipit-translations)
endif()
add_dependencies(bipit-driver bipit-translations)

# The desktop entry's and the metainfo's translations, from the same .po files.
set(BIPIT_PO_FILES)
foreach(lang ${BIPIT_LANGUAGES})
  list(APPEND BIPIT_PO_FILES ${BIPIT_PO_DIR}/${lang}.po)
endforeach()
set(BIPIT_DESKTOP_TRANSLATED ${BIPIT_DATA_DIR}/bipit.desktop.in)
add_custom_command(
  OUTPUT ${BIPIT_DESKTOP_TRANSLATED}
  COMMAND ${BIPIT_MSGFMT} --desktop -d ${BIPIT_PO_DIR} --template=${CMAKE_SOURCE_DIR}/data/bipit.desktop.in
    -o ${BIPIT_DESKTOP_TRANSLATED}
  DEPENDS ${CMAKE_SOURCE_DIR}/data/bipit.desktop.in ${BIPIT_PO_FILES} ${BIPIT_PO_DIR}/LINGUAS
  COMMENT "Translating the desktop entry"
  VERBATIM)
set(BIPIT_METAINFO ${BIPIT_DATA_DIR}/${BIPIT_APP_ID}.metainfo.xml)
add_custom_command(
  OUTPUT ${BIPIT_METAINFO}
  COMMAND ${BIPIT_MSGFMT} --xml -d ${BIPIT_PO_DIR} --template=${BIPIT_PO_WORK}/${BIPIT_APP_ID}.metainfo.xml
    -o ${BIPIT_METAINFO}
  DEPENDS ${BIPIT_PO_WORK}/${BIPIT_APP_ID}.metainfo.xml ${BIPIT_PO_FILES} ${BIPIT_PO_DIR}/LINGUAS
  COMMENT "Translating the metainfo"
  VERBATIM)
add_custom_target(bipit-desktop-files ALL DEPENDS ${BIPIT_DESKTOP_TRANSLATED} ${BIPIT_METAINFO})
if(TARGET bipit)
  add_dependencies(bipit bipit-desktop-files)
endif()

# The manual page's translations: po/man/LANG.po for the languages of
# po/LINGUAS that have one, made into share/man/LANG/man6/bipit.6 by po4a
# from the English page's template. po/man/bipit.6.pot is gathered by the
# bipit-pot target and merged into them by update-po, as the game's texts.
find_program(BIPIT_PO4A_TRANSLATE po4a-translate)
find_program(BIPIT_PO4A_UPDATEPO po4a-updatepo)
if(NOT BIPIT_PO4A_TRANSLATE OR NOT BIPIT_PO4A_UPDATEPO)
  message(FATAL_ERROR "po4a translates the manual page: run tools/setup-deps (Debian package po4a)")
endif()
set(BIPIT_MAN_PO_DIR ${BIPIT_PO_DIR}/man)
set(BIPIT_MAN_TEMPLATE ${CMAKE_SOURCE_DIR}/data/bipit.6.in)
set(BIPIT_MAN_LANGUAGES)
foreach(lang ${BIPIT_LANGUAGES})
  if(EXISTS ${BIPIT_MAN_PO_DIR}/${lang}.po)
    list(APPEND BIPIT_MAN_LANGUAGES ${lang})
  endif()
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${BIPIT_MAN_PO_DIR})
# The page's texts, gathered in the build folder like the game's and copied
# into po/ by bipit-pot. po4a-updatepo merges into the file it is given,
# making it when there is none: a fresh one each time.
set(BIPIT_MAN_POT ${BIPIT_PO_WORK}/bipit.6.pot)
add_custom_command(
  OUTPUT ${BIPIT_MAN_POT}
  COMMAND ${CMAKE_COMMAND} -E remove -f ${BIPIT_MAN_POT}
  COMMAND ${BIPIT_PO4A_UPDATEPO} -f man -m data/bipit.6.in -M UTF-8 --package-name bipit
    --package-version ${PROJECT_VERSION} --msgid-bugs-address ${BIPIT_BUGTRACKER_URL} --porefs none
    -p ${BIPIT_MAN_POT}
  DEPENDS ${BIPIT_MAN_TEMPLATE}
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
  COMMENT "Gathering the manual page's texts to translate"
  VERBATIM)
add_custom_target(bipit-man-pot COMMAND ${CMAKE_COMMAND} -E copy ${BIPIT_MAN_POT} ${BIPIT_MAN_PO_DIR}/bipit.6.pot
  DEPENDS ${BIPIT_MAN_POT} VERBATIM)
add_dependencies(bipit-pot bipit-man-pot)
set(BIPIT_MAN_MERGES)
foreach(lang ${BIPIT_MAN_LANGUAGES})
  list(APPEND BIPIT_MAN_MERGES COMMAND ${BIPIT_MSGMERGE} --quiet --update --backup=none
    ${BIPIT_MAN_PO_DIR}/${lang}.po ${BIPIT_MAN_PO_DIR}/bipit.6.pot)
endforeach()
if(BIPIT_MAN_MERGES)
  add_custom_command(TARGET update-po POST_BUILD ${BIPIT_MAN_MERGES} VERBATIM)
endif()
set(BIPIT_MAN_PAGES)
foreach(lang ${BIPIT_MAN_LANGUAGES})
  set(page ${BIPIT_DATA_DIR}/man/${lang}/bipit.6)
  set(tmac "")
  if(lang MATCHES "^(ja|zh)")
    string(SUBSTRING ${lang} 0 2 tmac)
  endif()
  # -k 0: a page whose translation lags behind the English one is still made,
  # its new paragraphs in English, rather than missing from the install.
  add_custom_command(
    OUTPUT ${page}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${BIPIT_DATA_DIR}/man/${lang}
    COMMAND ${BIPIT_PO4A_TRANSLATE} -f man -m ${BIPIT_MAN_TEMPLATE} -M UTF-8 -L UTF-8 -k 0
      -p ${BIPIT_MAN_PO_DIR}/${lang}.po -l ${page}.in
    COMMAND ${CMAKE_COMMAND} -DIN=${page}.in -DOUT=${page} -DBIPIT_RELEASE_DATE=${BIPIT_RELEASE_DATE}
      -DPROJECT_VERSION=${PROJECT_VERSION} -DTMAC=${tmac} -P ${CMAKE_SOURCE_DIR}/cmake/man-page.cmake
    DEPENDS ${BIPIT_MAN_TEMPLATE} ${BIPIT_MAN_PO_DIR}/${lang}.po ${CMAKE_SOURCE_DIR}/cmake/man-page.cmake
    COMMENT "Translating the manual page into ${lang}"
    VERBATIM)
  list(APPEND BIPIT_MAN_PAGES ${page})
  install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/${lang}/man6)
endforeach()
add_custom_target(bipit-man-pages ALL DEPENDS ${BIPIT_MAN_PAGES} ${BIPIT_MAN_POT})
if(TARGET bipit)
  add_dependencies(bipit bipit-man-pages)
endif()

# The text-fit check runs every language from the build's catalogues.
if(TARGET bipit-tests)
  add_dependencies(bipit-tests bipit-translations)
endif()
if(BUILD_TESTING)
  foreach(lang ${BIPIT_LANGUAGES})
    add_test(NAME translations/${lang} COMMAND ${CMAKE_COMMAND} -DMSGFMT=${BIPIT_MSGFMT}
      -DMSGCMP=${BIPIT_MSGCMP} -DPOT=${BIPIT_POT} -DPO=${BIPIT_PO_DIR}/${lang}.po
      -P ${CMAKE_SOURCE_DIR}/cmake/check-po.cmake)
  endforeach()
  foreach(lang ${BIPIT_MAN_LANGUAGES})
    add_test(NAME translations/man/${lang} COMMAND ${CMAKE_COMMAND} -DMSGFMT=${BIPIT_MSGFMT}
      -DMSGCMP=${BIPIT_MSGCMP} -DPOT=${BIPIT_MAN_POT} -DPO=${BIPIT_MAN_PO_DIR}/${lang}.po
      -P ${CMAKE_SOURCE_DIR}/cmake/check-po.cmake)
  endforeach()
endif()
