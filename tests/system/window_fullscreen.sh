#!/bin/sh
# Fullscreen on a 1920 x 1080 screen, measured from outside: F11 and the
# window manager's own request (wmctrl -b add,fullscreen) both fill the screen
# with the stage scaled by 1080 / 564, 1080 pixels high, centred between black
# bars, and F11 leaves either back to the window of 770 x 564 at (230, 139).
# The pointer lights the button under it in every mode as at scale 1; presses
# on the bars and on the spare column reach nothing (the title, which any
# press skips, goes on).
# Usage: window_fullscreen.sh BUILD_DIR SOURCE_DIR. Exit 77: no virtual display here.
set -u
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)

. "$src/tests/system/lib/display.sh"
. "$src/tests/system/lib/stage.sh"
need_tools Xvfb openbox xdotool xwininfo xprop wmctrl import compare convert awk
start_display 1920x1080

# The stage at 1080 / 564: 1474 x 1080 pixels (the spare column included)
# from x = 223; the Sound button's middle, stage (720, 534), lands there.
scale=$(awk 'BEGIN { printf "%.17g", 1080 / 564 }')
full_crop=1474x1080+223+0
sound_x=$(awk -v s="$scale" 'BEGIN { printf "%d", 223 + 720.5 * s }')
sound_y=$(awk -v s="$scale" 'BEGIN { printf "%d", 534.5 * s }')
driver_menu "$scale" 720 534 "$tmp/ref-full.png"
driver_menu 1 720 534 "$tmp/ref-1.png"
driver_menu "$scale" 5 5 "$tmp/ref-full-away.png"

bars_black() {
  import -window "$1" "$tmp/full.png" || fail "no screenshot"
  for crop in 223x1080+0+0 223x1080+1697+0; do
    bright=$(convert "$tmp/full.png" -crop "$crop" +repage -colorspace Gray -format '%[fx:maxima]' info:)
    [ "$bright" = 0 ] || fail "$2: the bar $crop is not black (brightest $bright)"
  done
}
windowed() {
  until_ok 100 window_sized 770 564 || fail "$1: not back to the window of 770 x 564"
  until_ok 50 corner_is "$wid" "230 139" || fail "$1: back at $(outer_corner "$wid"), not 230 139"
}

start_copy full ./bipit
until_ok 200 window_sized 770 564 || fail "no window \"Bipit\" of 770 x 564"
wid=$(window_sized 770 564)
xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid"

echo "-- F11: the stage scaled and centred, black bars"
xdotool key --window "$wid" F11
until_ok 100 window_sized 1920 1080 || fail "F11: the window does not fill the screen"
# During the title, which any press on the stage skips: presses on both bars
# and on the spare column (x = 1696) for two seconds.
i=0
while [ $i -lt 10 ]; do
  for x in 100 1696 1850; do xdotool mousemove --window "$wid" $x 540 click 1; done
  sleep 0.2
  i=$((i + 1))
done
sleep 0.3
import -window "$wid" "$tmp/window.png" || fail "no screenshot"
convert "$tmp/window.png" -crop $full_crop +repage "$tmp/stage.png"
menu=$(compare -metric AE -fuzz 3% "$tmp/stage.png" "$tmp/ref-full-away.png" null: 2>&1)
[ "$menu" -gt 20000 ] || fail "a press on the bars reached the movie: the title was skipped"
until_shown "$wid" $full_crop "$tmp/ref-full.png" "F11" "$sound_x" "$sound_y"
echo "F11: $diff pixels differ from the driver's picture at 1080 / 564"
bars_black "$wid" F11

echo "-- F11 again: back to the window, the pointer as at scale 1"
xdotool key --window "$wid" F11
windowed "F11"
until_shown "$wid" 770x564+0+0 "$tmp/ref-1.png" "window" 720 534

echo "-- the window manager's request, and F11 to leave it"
wmctrl -i -r "$wid" -b add,fullscreen
until_ok 100 window_sized 1920 1080 || fail "wmctrl: the window does not fill the screen"
until_shown "$wid" $full_crop "$tmp/ref-full.png" "wmctrl" "$sound_x" "$sound_y"
bars_black "$wid" wmctrl
xdotool key --window "$wid" F11
windowed "F11 after wmctrl"
close_copy "$wid"
echo "window_fullscreen: all checks passed"
