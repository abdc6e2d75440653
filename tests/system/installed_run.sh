#!/bin/sh
# The installed game, started through its launcher on the PATH from another
# folder, opens its window "Bipit" with the icons built from data/bipit.svg,
# closes on a close request from the window manager with status 0, and keeps
# its score file beside the installed program file.
# Usage: installed_run.sh BUILD_DIR SOURCE_DIR. Exit 77: no program or no virtual display.
set -u
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)
[ -x "$build/bipit" ] || { echo "skip: no program at $build/bipit"; exit 77; }

. "$src/tests/system/lib/display.sh"
need_tools Xvfb openbox xdotool xwininfo xprop wmctrl flock
fail() {
  echo "FAIL: $*"
  [ -f "$tmp/work/out.log" ] && { echo "--- game output"; grep -v '^ALSA lib' "$tmp/work/out.log"; }
  exit 1
}

prefix=$tmp/prefix
# install_layout.sh installs from the same build; one install at a time.
flock "$build/install.lock" cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 ||
  { cat "$tmp/install.log"; fail "cmake --install failed"; }

start_display

# As a player would: by name, from the PATH, in a folder of their own.
mkdir -p "$tmp/work"
(cd "$tmp/work" && PATH="$prefix/bin:$PATH" bipit >out.log 2>&1; echo $? >"$tmp/rc") &
pids="$pids $!"

until_ok 200 main_window || fail "no window \"Bipit\" of 770 x 564"
wid=$(main_window)
until_ok 100 test -s "$prefix/lib/bipit/bipit.top" || fail "no score file beside the installed program"

# The window icon holds every size, smallest first: for each, width, height,
# then one ARGB word a pixel, row by row. The 32 and 48 px pictures are there
# and larger ones for docks; probe a pixel of each piece colour, the pit and
# the frame in the 48 px one. It is set in the pause after the first frame;
# until then the window manager may show a blank one of its own.
until_ok 200 sh -c "xprop -id $wid -notype 32c _NET_WM_ICON | grep -q '= 32, 32,'" || fail "no window icon"
xprop -len 4000000 -id "$wid" -notype 32c _NET_WM_ICON | sed 's/^[^=]*= *//; s/, */\n/g' >"$tmp/icon"
sizes=$(awk 'NR == at { w = $1 } NR == at + 1 { printf "%sx%s ", w, $1; at += 2 + w * $1 } BEGIN { at = 1 }
  END { if (NR != at - 1) print "(" NR - at + 1 " words too many or too few)" }' "$tmp/icon")
[ "$sizes" = "32x32 48x48 64x64 128x128 256x256 " ] || fail "the window icon's sizes are: ${sizes:-none}"
at48=$((2 + 32 * 32 + 2))
while read -r x y argb what; do
  got=$(sed -n "$((at48 + 1 + y * 48 + x))p" "$tmp/icon")
  [ "$got" = "$((argb))" ] || fail "icon pixel $x,$y ($what) is $(printf '%08x' "$got"), not ${argb#0x}"
done <<PIXELS
6 42 0xff6164cd blue
12 42 0xff1dbc1d green
6 36 0xff1ececf cyan
12 12 0xffde4848 red
6 27 0xff1b100a pit
23 24 0xff4a2c1a frame
PIXELS

# A real close request: the window manager asks the window to close
# (WM_DELETE_WINDOW), as its close button would.
wmctrl -i -c "$wid"
until_ok 150 test -s "$tmp/rc" || fail "the game did not end after the close request"
[ "$(cat "$tmp/rc")" = 0 ] || fail "exit status $(cat "$tmp/rc")"

[ "$(stat -c %s "$prefix/lib/bipit/bipit.top")" = 208 ] || fail "the score file is not the default table"
for f in "$tmp/work/bipit.top" "$prefix/bin/bipit.top"; do
  [ ! -e "$f" ] || fail "a score file appeared at $f"
done
echo "installed_run: all checks passed"
