#!/bin/sh
# The game's window under mutter on X11 (GNOME's window manager): its picture, F11 in and out although the window has a fixed size, back to where it was, a game paused by the loss of the focus (lib/desktops.sh).
# Usage: desktop_mutter.sh BUILD_DIR SOURCE_DIR. Exit 77: no virtual display or no mutter here.
set -u
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)

. "$src/tests/system/lib/display.sh"
. "$src/tests/system/lib/stage.sh"
. "$src/tests/system/lib/desktops.sh"
try_desktop mutter
