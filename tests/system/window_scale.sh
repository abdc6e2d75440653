#!/bin/sh
# The window at the desktop's density, measured from outside: GDK_SCALE=2 and
# Xft.dpi 144 give client areas of 1540 x 1128 and 1155 x 846 at the designed
# place scaled; at scale 2 the picture is drawn at that density (the driver's
# picture at scale 2, not the picture of scale 1 blown up), and the pointer
# lights the button under it as at scale 1.
# Usage: window_scale.sh BUILD_DIR SOURCE_DIR. Exit 77: no virtual display here.
set -u
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)

. "$src/tests/system/lib/display.sh"
. "$src/tests/system/lib/stage.sh"
need_tools Xvfb openbox xdotool xwininfo xprop wmctrl import compare convert
start_display 2560x1440

echo "-- GDK_SCALE=2"
start_copy gdk GDK_SCALE=2 ./bipit
until_ok 200 window_sized 1540 1128 || fail "GDK_SCALE=2: no window of 1540 x 1128"
wid=$(window_sized 1540 1128)
[ "$(outer_corner "$wid")" = "460 278" ] || fail "GDK_SCALE=2: outer corner at $(outer_corner "$wid")"
close_copy "$wid"

echo "-- Xft.dpi: 144"
xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$(printf 'Xft.antialias:\t1\nXft.dpi:\t144\n')"
start_copy dpi ./bipit
until_ok 200 window_sized 1155 846 || fail "Xft.dpi 144: no window of 1155 x 846"
close_copy "$(window_sized 1155 846)"
xprop -root -remove RESOURCE_MANAGER

echo "-- --scale=2: drawn at that density"
# The pointer on the Sound button (692, 522, 61 x 25) lights it.
driver_menu 2 720 534 "$tmp/ref2.png"
start_copy scale2 ./bipit --scale=2
until_ok 200 window_sized 1540 1128 || fail "--scale=2: no window of 1540 x 1128"
wid=$(window_sized 1540 1128)
until_shown "$wid" 1540x1128+0+0 "$tmp/ref2.png" "scale 2" 1441 1069
echo "scale 2: $diff pixels differ from the driver's picture at scale 2"
# The same menu at scale 1, each pixel doubled, is not what the window shows.
driver_menu 1 720 534 "$tmp/ref1.png"
convert "$tmp/ref1.png" -filter point -resize 200% "$tmp/blown.png"
blown=$(compare -metric AE -fuzz 3% "$tmp/stage.png" "$tmp/blown.png" null: 2>&1)
[ "$blown" -gt $((diff * 10 + 5000)) ] || fail "the window at scale 2 looks like scale 1 blown up ($blown pixels differ)"
echo "scale 1 doubled: $blown pixels differ"
close_copy "$wid"

echo "-- zoom keys in quarter steps, kept in bipit.conf; the command line wins for its run"
conf=$tmp/conf/bipit/bipit.conf
start_copy zoom ./bipit
until_ok 200 window_sized 770 564 || fail "no window of 770 x 564"
wid=$(window_sized 770 564)
xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid"
xdotool key --window "$wid" ctrl+plus
until_ok 50 window_sized 963 705 || fail "Ctrl+Plus: no window of 963 x 705"
xdotool key --window "$wid" ctrl+plus ctrl+plus ctrl+minus
until_ok 50 window_sized 1155 846 || fail "Ctrl+Plus twice and Ctrl+Minus: no window of 1155 x 846"
until_ok 50 corner_is "$wid" "345 209" || fail "zoomed to 1.5: outer corner at $(outer_corner "$wid")"
close_copy "$wid"
grep -qx 'scale=1.5' "$conf" || fail "the scale is not kept: $(cat "$conf")"
start_copy zoom-kept ./bipit
until_ok 200 window_sized 1155 846 || fail "the kept scale 1.5 is not used at the next start"
close_copy "$(window_sized 1155 846)"
start_copy zoom-given ./bipit --scale=0.75
until_ok 200 window_sized 578 423 || fail "--scale=0.75 does not win over the file"
wid=$(window_sized 578 423)
xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid"
close_copy "$wid"
grep -qx 'scale=1.5' "$conf" || fail "the command line's scale was kept: $(cat "$conf")"
start_copy zoom-reset ./bipit
until_ok 200 window_sized 1155 846 || fail "no window of 1155 x 846"
wid=$(window_sized 1155 846)
xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid"
xdotool key --window "$wid" ctrl+0
until_ok 50 window_sized 770 564 || fail "Ctrl+0: not back to the desktop's scale"
close_copy "$wid"
! grep -q '^scale=' "$conf" || fail "Ctrl+0 left a scale in the file: $(cat "$conf")"

echo "-- a settings file that does not parse is set aside"
printf '[window\nscale=2\n' >"$conf"
start_copy broken ./bipit
until_ok 200 window_sized 770 564 || fail "a broken bipit.conf: no window of 770 x 564"
close_copy "$(window_sized 770 564)"
[ "$(cat "$conf.broken")" = "$(printf '[window\nscale=2')" ] || fail "the broken file was not set aside whole"
grep -q "set aside as $conf.broken" "$game/out.log" || fail "no line about the broken file"
echo "window_scale: all checks passed"
