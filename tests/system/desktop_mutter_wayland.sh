#!/bin/sh
# The game as a native Wayland client of mutter, GNOME's compositor, nested in Xvfb: it draws, its picture, F11 in and out, a game paused by the loss of the focus (lib/desktops.sh).
# Usage: desktop_mutter_wayland.sh BUILD_DIR SOURCE_DIR. Exit 77: no virtual display or no mutter here.
set -u
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)

. "$src/tests/system/lib/display.sh"
. "$src/tests/system/lib/stage.sh"
. "$src/tests/system/lib/desktops.sh"
try_desktop mutter_wayland
