#!/bin/sh
# The game on a weston output at scale 2: drawn once at the output's pixels, crisp, as the driver draws at scale 2 (lib/desktops.sh).
# Usage: desktop_weston_scale2.sh BUILD_DIR SOURCE_DIR. Exit 77: no virtual display or no weston here.
set -u
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)

. "$src/tests/system/lib/display.sh"
. "$src/tests/system/lib/stage.sh"
. "$src/tests/system/lib/desktops.sh"
try_desktop weston_scale2
