#!/bin/sh
# The game as a native Wayland client of weston, nested in Xvfb: it draws (no window surface there), its picture, F11 in and out, a game paused by the loss of the focus (lib/desktops.sh).
# Usage: desktop_weston.sh BUILD_DIR SOURCE_DIR. Exit 77: no virtual display or no weston here.
set -u
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)

. "$src/tests/system/lib/display.sh"
. "$src/tests/system/lib/stage.sh"
. "$src/tests/system/lib/desktops.sh"
try_desktop weston
