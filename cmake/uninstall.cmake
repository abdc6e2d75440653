# Uninstalling. CMake's install_manifest.txt holds the last install only, so
# every install into a prefix adds what it put there to a list kept in that
# prefix, share/bipit/installed-files; `cmake --build build --target
# uninstall` removes what that list names, whatever build installed it. A
# staged install (DESTDIR, for a package) keeps no list: the package manager
# knows its files. Score files are never installed, so they stay.
#
# Included last, so that the list sees the files of every install rule.

set(BIPIT_INSTALLED_LIST ${CMAKE_INSTALL_DATADIR}/bipit/installed-files)
install(CODE "
  if(\"\$ENV{DESTDIR}\" STREQUAL \"\")
    set(list_file \"\${CMAKE_INSTALL_PREFIX}/${BIPIT_INSTALLED_LIST}\")
    set(installed)
    if(EXISTS \"\${list_file}\")
      file(STRINGS \"\${list_file}\" installed)
    endif()
    list(APPEND installed \${CMAKE_INSTALL_MANIFEST_FILES} \"\${list_file}\")
    list(REMOVE_DUPLICATES installed)
    list(JOIN installed \"\\n\" text)
    message(STATUS \"Listing for uninstall: \${list_file}\")
    file(WRITE \"\${list_file}\" \"\${text}\\n\")
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${list_file}\")
  endif()
")

add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DPREFIX=${CMAKE_INSTALL_PREFIX} -DLIST=${BIPIT_INSTALLED_LIST}
    -P ${CMAKE_SOURCE_DIR}/cmake/uninstall-files.cmake
  COMMENT "Removing what was installed into ${CMAKE_INSTALL_PREFIX}"
  VERBATIM)
