#!/bin/sh
# The game in a real window on a virtual display, with a window manager that
# frames it: title, size and place of the window, refused resizes, keys that
# reach the movie, a picture on the screen, a close through the window
# manager that saves the sound setting, and the error box of a score file
# that cannot be written.
# Usage: window.sh BUILD_DIR SOURCE_DIR. Exit 77: no virtual display here.
set -u
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)

. "$src/tests/system/lib/display.sh"
need_tools Xvfb openbox xdotool xwininfo xprop wmctrl import convert
fail() {
  echo "FAIL: $*"
  for f in "$tmp"/game*/out.log; do [ -f "$f" ] && { echo "--- $f"; grep -v '^ALSA lib' "$f"; }; done
  exit 1
}

start_display

# Starts a copy of the game in folder $1 (the score file lives beside it) and
# waits for its main window; sets $game_pid and $wid.
start_game() {
  mkdir -p "$1"
  cp "$build/bipit" "$1/"
  rm -f "$1/rc"
  # The sound goes to a file, so that it can be checked without a sound card.
  (cd "$1" && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=audio.raw ./bipit >out.log 2>&1; echo $? >rc) &
  game_pid=$!
  pids="$pids $game_pid"
  until_ok 200 main_window || fail "no window \"Bipit\" of 770 x 564"
  wid=$(main_window)
}

geometry() { xwininfo -id "$wid" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4}
  /Width:/{w=$2} /Height:/{h=$2} END{print x, y, w, h}'; }

wait_exit() {
  until_ok 150 test -s "$1/rc" || fail "the game did not end after the close"
  [ "$(cat "$1/rc")" = 0 ] || fail "exit status $(cat "$1/rc")"
}

# --- First run: no score file yet.
game=$tmp/game1
start_game "$game"
until_ok 100 test -s "$game/bipit.top" || fail "no score file written at start"
[ "$(stat -c %s "$game/bipit.top")" = 208 ] || fail "default score file is not 208 bytes"
cp "$game/bipit.top" "$tmp/first.top"

# The outer corner of the frame stands at (230, 139).
until_ok 50 sh -c "xprop -id $wid _NET_FRAME_EXTENTS | grep -q '='" || fail "no frame extents"
# shellcheck disable=SC2046 # four numbers
set -- $(xprop -id "$wid" _NET_FRAME_EXTENTS | sed 's/.*= *//; s/,/ /g')
left=$1 top=$3
# shellcheck disable=SC2046 # x, y, width and height
set -- $(geometry)
[ "$3 $4" = "770 564" ] || fail "client area is $3 x $4"
[ "$(($1 - left)) $(($2 - top))" = "230 139" ] || fail "outer corner at $(($1 - left)), $(($2 - top))"

# Neither a maximize nor a resize changes the size.
wmctrl -i -r "$wid" -b add,maximized_vert,maximized_horz
xdotool windowsize "$wid" 900 700
sleep 1
# shellcheck disable=SC2046 # x, y, width and height
set -- $(geometry)
[ "$3 $4" = "770 564" ] || fail "window took the size $3 x $4"

# Something is drawn.
xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid"
drawn() {
  import -window "$wid" "$tmp/shot1.png" || return 1
  bright=$(convert "$tmp/shot1.png" -colorspace Gray -format '%[fx:maxima]' info:)
  [ "$(awk "BEGIN{print ($bright > 0.2)}")" = 1 ]
}
until_ok 100 drawn || fail "the window is black (brightest ${bright:-unknown})"

# The title's falling blocks are heard.
sounding() { [ "$(od -An -v -td2 -w2 "$game/audio.raw" | awk '$1 != 0 {n++} END {print n + 0}')" -gt 1000 ]; }
until_ok 100 sounding || fail "no sound was played"

# Keys reach the movie: S switches the sound off, everywhere it listens,
# and the close writes the new setting into the last character of the file.
until_ok 100 sound_on || fail "the Sound button shows no tick"
xdotool key --clearmodifiers s
until_ok 50 sound_off || fail "S did not switch the sound off"
# Steering keys of every kind on the way (repeats, Tab, arrows, Enter).
xdotool key --delay 60 Return Left Right Up Down space Tab Escape
sleep 0.5
kill -0 "$game_pid" 2>/dev/null || fail "the game ended on its own"

wmctrl -i -c "$wid"
wait_exit "$game"
[ "$(stat -c %s "$game/bipit.top")" = 208 ] || fail "score file is not 208 bytes after the close"
cmp -s -n 206 "$tmp/first.top" "$game/bipit.top" || fail "the close changed more than the last character"
cmp -s "$tmp/first.top" "$game/bipit.top" && fail "the sound setting was not saved (did S reach the movie?)"

# --- A score file that cannot be written: the error box, and the window
# that stays usable behind it.
game=$tmp/game2
mkdir -p "$game/bipit.top"
start_game "$game"
box=""
until_ok 100 sh -c "[ \$(xdotool search --name '^Bipit\$' | wc -l) -ge 2 ]" || fail "no error box"
for w in $(xdotool search --name '^Bipit$'); do [ "$w" = "$wid" ] || box=$w; done
import -window "$box" "$tmp/box.png" || fail "no picture of the box"
# A modal box keeps the window open against a close.
wmctrl -i -c "$wid"
sleep 0.5
kill -0 "$game_pid" 2>/dev/null || fail "the window closed behind its error box"
xdotool windowactivate --sync "$box" 2>/dev/null || xdotool windowfocus --sync "$box"
xdotool key Return
until_ok 50 sh -c "[ \$(xdotool search --name '^Bipit\$' | wc -l) -eq 1 ]" || fail "Enter did not close the box"
wmctrl -i -c "$wid"
wait_exit "$game"
[ -d "$game/bipit.top" ] || fail "the folder in the score file's place was touched"

echo "window: all checks passed"
