# Removes every file that an install put into the prefix PREFIX, as listed in
# PREFIX/LIST (cmake/uninstall.cmake keeps that list), then the game's own
# folders left empty. Files the game writes itself (score files) are never in
# the list and stay, and with them the folder that holds them.
# Usage: cmake -DPREFIX=~/.local -P cmake/uninstall-files.cmake
if(NOT DEFINED PREFIX)
  message(FATAL_ERROR "Usage: cmake -DPREFIX=/the/prefix -P uninstall-files.cmake")
endif()
if(NOT DEFINED LIST)
  set(LIST share/bipit/installed-files)
endif()
get_filename_component(prefix "${PREFIX}" ABSOLUTE)
set(list_file "${prefix}/${LIST}")
if(NOT EXISTS "${list_file}")
  message(FATAL_ERROR "Nothing to uninstall: ${list_file} does not exist")
endif()

file(STRINGS "${list_file}" installed)
set(folders)
foreach(f IN LISTS installed)
  # Only what lies inside the prefix, whatever the list says.
  cmake_path(IS_PREFIX prefix "${f}" NORMALIZE inside)
  if(NOT inside OR f STREQUAL prefix)
    message(WARNING "Left alone, outside ${prefix}: ${f}")
    continue()
  endif()
  if(IS_SYMLINK "${f}" OR EXISTS "${f}")
    if(IS_DIRECTORY "${f}" AND NOT IS_SYMLINK "${f}")
      message(WARNING "Left alone, a folder: ${f}")
      continue()
    endif()
    message(STATUS "Removing: ${f}")
    file(REMOVE "${f}")
  endif()
  get_filename_component(dir "${f}" DIRECTORY)
  list(APPEND folders "${dir}")
endforeach()

# The game's own folders go when empty; shared ones (bin, share/applications,
# the icon theme's) stay for the other programs.
list(REMOVE_DUPLICATES folders)
foreach(dir IN LISTS folders)
  get_filename_component(name "${dir}" NAME)
  if(name STREQUAL "bipit" AND IS_DIRECTORY "${dir}")
    file(GLOB left "${dir}/*" "${dir}/.*")
    if(NOT left)
      message(STATUS "Removing the empty folder: ${dir}")
      file(REMOVE_RECURSE "${dir}")
    endif()
  endif()
endforeach()
