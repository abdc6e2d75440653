# What `cmake --install` puts where, and the desktop files it installs: the
# icons drawn from data/bipit.svg, the desktop entry, the AppStream metainfo and
# the manual page.
#
# The score file lives beside the program file, so the program gets a folder of
# its own (lib/bipit) that its players can write to, and the PATH reaches it
# through a symbolic link in bin: /proc/self/exe names the real file, and the
# score file lands beside it rather than beside the link.

# A user install by default: no root needed, and the program's folder is the
# player's own.
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT AND DEFINED ENV{HOME})
  set(CMAKE_INSTALL_PREFIX "$ENV{HOME}/.local"
    CACHE PATH "Install path prefix; a user install under ~/.local unless given" FORCE)
endif()
include(GNUInstallDirs)

set(BIPIT_INSTALL_PROGDIR "lib/bipit" CACHE STRING
  "Folder of the program and its score file, relative to the prefix; players must be able to write to it")
# The day of this version's release; the version itself is the project's.
set(BIPIT_RELEASE_DATE "2026-12-20")

set(BIPIT_DATA_DIR ${CMAKE_BINARY_DIR}/data)
# A metainfo file of an earlier id would be taken for this one's.
file(GLOB BIPIT_STALE_METAINFO ${BIPIT_DATA_DIR}/*.metainfo.xml)
list(REMOVE_ITEM BIPIT_STALE_METAINFO ${BIPIT_DATA_DIR}/${BIPIT_APP_ID}.metainfo.xml)
if(BIPIT_STALE_METAINFO)
  file(REMOVE ${BIPIT_STALE_METAINFO})
endif()
# Translated into ${BIPIT_DATA_DIR}/${BIPIT_APP_ID}.metainfo.xml (cmake/translations.cmake).
configure_file(data/bipit.metainfo.xml.in ${CMAKE_BINARY_DIR}/po/${BIPIT_APP_ID}.metainfo.xml @ONLY)
configure_file(data/bipit.6.in ${BIPIT_DATA_DIR}/bipit.6 @ONLY)

# The icons, at the window icon's sizes (32 and 48) and the larger ones of the
# hicolor theme. The picture sits on a 16 px grid, so these sizes stay sharp.
find_program(BIPIT_RSVG_CONVERT rsvg-convert)
if(NOT BIPIT_RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert draws the icons: run tools/setup-deps (Debian package librsvg2-bin)")
endif()
set(BIPIT_ICON_SVG ${CMAKE_SOURCE_DIR}/data/bipit.svg)
set(BIPIT_ICON_DIR ${BIPIT_DATA_DIR}/icons)
set(BIPIT_ICON_PNGS)
foreach(size 32 48 64 128 256)
  set(png ${BIPIT_ICON_DIR}/${size}x${size}/apps/bipit.png)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${BIPIT_ICON_DIR}/${size}x${size}/apps
    COMMAND ${BIPIT_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${BIPIT_ICON_SVG}
    DEPENDS ${BIPIT_ICON_SVG}
    COMMENT "Drawing the ${size} px icon"
    VERBATIM)
  list(APPEND BIPIT_ICON_PNGS ${png})
endforeach()
add_custom_target(bipit-icons ALL DEPENDS ${BIPIT_ICON_PNGS})

# The window icon holds every size, built into the assets layer (assets/Icon.h).
set(BIPIT_ICON_SOURCE ${CMAKE_BINARY_DIR}/generated/IconData.cpp)
add_custom_command(
  OUTPUT ${BIPIT_ICON_SOURCE}
  COMMAND ${CMAKE_COMMAND} "-DPNGS=${BIPIT_ICON_PNGS}" -DOUT=${BIPIT_ICON_SOURCE}
    -P ${CMAKE_SOURCE_DIR}/cmake/embed-icon.cmake
  DEPENDS ${BIPIT_ICON_PNGS} ${CMAKE_SOURCE_DIR}/cmake/embed-icon.cmake
  COMMENT "Building the window icon in"
  VERBATIM)
target_sources(bipit_assets PRIVATE ${BIPIT_ICON_SOURCE})

if(TARGET bipit)
  # Building the program alone must be enough for `cmake --install`.
  add_dependencies(bipit bipit-icons)
  install(TARGETS bipit RUNTIME DESTINATION ${BIPIT_INSTALL_PROGDIR})

  # The link in bin is relative, so the tree can be staged (DESTDIR) or moved.
  if(IS_ABSOLUTE ${BIPIT_INSTALL_PROGDIR} OR IS_ABSOLUTE ${CMAKE_INSTALL_BINDIR})
    message(FATAL_ERROR "BIPIT_INSTALL_PROGDIR and CMAKE_INSTALL_BINDIR must be relative to the prefix")
  endif()
  # A program folder that is the bin folder itself (the Debian package's
  # games) needs no link.
  if(NOT BIPIT_INSTALL_PROGDIR STREQUAL CMAKE_INSTALL_BINDIR)
    file(RELATIVE_PATH BIPIT_LINK_TARGET /${CMAKE_INSTALL_BINDIR} /${BIPIT_INSTALL_PROGDIR}/bipit)
    install(CODE "
      set(bindir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
      message(STATUS \"Installing: \${bindir}/bipit -> ${BIPIT_LINK_TARGET}\")
      file(MAKE_DIRECTORY \"\${bindir}\")
      file(CREATE_LINK \"${BIPIT_LINK_TARGET}\" \"\${bindir}/bipit\" SYMBOLIC)
      list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${bindir}/bipit\")
    ")
  endif()
endif()

# The desktop entry starts the program by its absolute path, so that it works
# before the bin folder is on the PATH (GLib hides entries whose command it
# cannot find). The path is the install's, known only when installing: the
# entry is written then, for the prefix given to `cmake --install`.
install(CODE "
  set(BIPIT_DESKTOP_TEMPLATE \"${BIPIT_DATA_DIR}/bipit.desktop.in\")
  set(BIPIT_DESKTOP_PROGRAM \"\${CMAKE_INSTALL_PREFIX}/${BIPIT_INSTALL_PROGDIR}/bipit\")
  set(BIPIT_DESKTOP_OUT \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications/${BIPIT_APP_ID}.desktop\")
  set(BIPIT_WINDOW_CLASS \"${BIPIT_WINDOW_CLASS}\")
  message(STATUS \"Installing: \${BIPIT_DESKTOP_OUT}\")
  include(\"${CMAKE_SOURCE_DIR}/cmake/desktop-entry.cmake\")
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${BIPIT_DESKTOP_OUT}\")
")
install(FILES ${BIPIT_DATA_DIR}/${BIPIT_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${BIPIT_DATA_DIR}/bipit.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
foreach(png ${BIPIT_ICON_PNGS})
  file(RELATIVE_PATH rel ${BIPIT_ICON_DIR} ${png})
  get_filename_component(sub ${rel} DIRECTORY)
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${sub})
endforeach()
install(FILES ${BIPIT_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
