#!/bin/sh
# The game's window under openbox, the test desktop of old: its picture, F11 and the window manager's own fullscreen, back to where it was (at scale 1, at 1.5 and at a size of the player's with [window] resizable), a game paused by the loss of the focus (lib/desktops.sh).
# Usage: desktop_openbox.sh BUILD_DIR SOURCE_DIR. Exit 77: no virtual display or no openbox here.
set -u
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)

. "$src/tests/system/lib/display.sh"
. "$src/tests/system/lib/stage.sh"
. "$src/tests/system/lib/desktops.sh"
try_desktop openbox
