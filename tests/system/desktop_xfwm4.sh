#!/bin/sh
# The game's window under xfwm4 (Xfce): its picture, F11 and the window manager's own fullscreen, back to where it was, a game paused by the loss of the focus (lib/desktops.sh).
# Usage: desktop_xfwm4.sh BUILD_DIR SOURCE_DIR. Exit 77: no virtual display or no xfwm4 here.
set -u
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)

. "$src/tests/system/lib/display.sh"
. "$src/tests/system/lib/stage.sh"
. "$src/tests/system/lib/desktops.sh"
try_desktop xfwm4
