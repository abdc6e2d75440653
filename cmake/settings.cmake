# The web addresses the game and its desktop files name, as settings of the
# build: whoever ships the game points them at their own pages. They reach the
# code through generated/config/Addresses.h, and the AppStream data and the
# Debian package through the same variables.

set(BIPIT_PUBLISHER_URL "https://lanternfish-games.org/" CACHE STRING
  "The publisher's home page, behind the emblem button")
set(BIPIT_PRODUCT_URLS
  "https://lanternfish-games.org/tidewell/;https://lanternfish-games.org/quarrystack/;https://lanternfish-games.org/glimmer-loom/;https://lanternfish-games.org/hexfall/"
  CACHE STRING
  "The four product pages of the last screen, separated by ';': the tiles top right, bottom right, bottom left, top left")
set(BIPIT_HOMEPAGE_URL "https://lanternfish-games.org/bipit/" CACHE STRING "The game's own home page")
set(BIPIT_BUGTRACKER_URL "https://codeberg.org/lanternfish-games/bipit/issues" CACHE STRING
  "Where players report faults")
set(BIPIT_SCREENSHOT_URL "https://codeberg.org/lanternfish-games/bipit/raw/branch/main/docs/screenshot.png"
  CACHE STRING "The screenshot software centres show: docs/screenshot.png as published")

# Only plain web addresses: they are written into C++ strings and XML as they are.
function(bipit_check_url name url)
  if(NOT url MATCHES "^https?://[A-Za-z0-9.-]+(:[0-9]+)?(/[A-Za-z0-9._~%/?=+:@!,*-]*)?$")
    message(FATAL_ERROR "${name} is not a plain http or https address: \"${url}\"")
  endif()
endfunction()
foreach(name BIPIT_PUBLISHER_URL BIPIT_HOMEPAGE_URL BIPIT_BUGTRACKER_URL BIPIT_SCREENSHOT_URL)
  bipit_check_url(${name} "${${name}}")
endforeach()
list(LENGTH BIPIT_PRODUCT_URLS count)
if(NOT count EQUAL 4)
  message(FATAL_ERROR "BIPIT_PRODUCT_URLS holds ${count} addresses, not 4")
endif()
set(BIPIT_PRODUCT_URLS_CXX "")
foreach(url IN LISTS BIPIT_PRODUCT_URLS)
  bipit_check_url(BIPIT_PRODUCT_URLS "${url}")
  string(APPEND BIPIT_PRODUCT_URLS_CXX "\n    \"${url}\",")
endforeach()

# The game's name on the desktop: the id of its desktop entry and AppStream
# data (the reverse of the home page's domain), and the window's class, which
# the entry's StartupWMClass names so that the dock ties the two together.
# The same id: a Wayland shell ties the window (its app_id) to the entry by
# the entry's file name, an X11 one by the class.
set(BIPIT_APP_ID "org.lanternfish_games.Bipit")
set(BIPIT_WINDOW_CLASS "${BIPIT_APP_ID}")

configure_file(${CMAKE_SOURCE_DIR}/config/Addresses.h.in ${CMAKE_BINARY_DIR}/generated/config/Addresses.h @ONLY)
