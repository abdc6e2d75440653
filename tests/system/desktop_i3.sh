#!/bin/sh
# The game's window under i3, floating as a fixed-size window is, then tiled: its picture at the largest quarter step the tile holds, a second window opened beside it and closed, F11 in a tile, a game paused by the loss of the focus (lib/desktops.sh).
# Usage: desktop_i3.sh BUILD_DIR SOURCE_DIR. Exit 77: no virtual display or no i3 here.
set -u
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)

. "$src/tests/system/lib/display.sh"
. "$src/tests/system/lib/stage.sh"
. "$src/tests/system/lib/desktops.sh"
try_desktop i3
