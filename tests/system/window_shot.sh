#!/bin/sh
# What the window shows is what the driver's `shot` writes: the menu after a
# skipped title, taken from the real window under Xvfb and from the headless
# driver, must be the same picture.
# Usage: window_shot.sh BUILD_DIR SOURCE_DIR. Exit 77: no virtual display here.
set -u
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)

. "$src/tests/system/lib/display.sh"
need_tools Xvfb openbox xdotool xwininfo wmctrl import compare
fail() {
  echo "FAIL: $*"
  [ -f "$tmp/game/out.log" ] && { echo "--- game output"; grep -v '^ALSA lib' "$tmp/game/out.log"; }
  exit 1
}
start_display

# The pointer away from every button, so nothing is lit in either picture.
xdotool mousemove 5 5
mkdir -p "$tmp/game"
cp "$build/bipit" "$tmp/game/"
(cd "$tmp/game" && SDL_AUDIODRIVER=dummy ./bipit >out.log 2>&1; echo $? >rc) &
pids="$pids $!"
until_ok 200 main_window || fail "no window \"Bipit\" of 770 x 564"
wid=$(main_window)

printf 'start\nframe 5\nkey space\nframe 40\nshot %s\n' "$tmp/driver.png" | "$build/bipit-driver" >/dev/null ||
  fail "the driver could not take its picture"

# Skip the title (a key before the title runs does nothing, and a slow build
# starts late, so keep asking) and compare until the menu has settled. Pixels
# that differ by more than a little (the X server may round a colour by a
# step) must be very few.
tries=0
while :; do
  xdotool key --window "$wid" space
  sleep 0.4
  import -window "$wid" "$tmp/window.png" || fail "no screenshot of the window"
  diff=$(compare -metric AE -fuzz 3% "$tmp/window.png" "$tmp/driver.png" "$tmp/diff.png" 2>&1 >/dev/null)
  case $diff in '' | *[!0-9]*) fail "could not compare the pictures: $diff" ;; esac
  [ "$diff" -le 400 ] && break
  tries=$((tries + 1))
  [ $tries -lt 40 ] || {
    mkdir -p "$build/window-shot" && cp "$tmp"/*.png "$build/window-shot/"
    fail "$diff pixels differ between the window and the driver's shot (pictures in $build/window-shot)"
  }
done
wmctrl -i -c "$wid"
until_ok 150 test -s "$tmp/game/rc" || fail "the game did not end after the close"
[ "$(cat "$tmp/game/rc")" = 0 ] || fail "exit status $(cat "$tmp/game/rc")"
echo "window and shot agree ($diff pixels differ)"
