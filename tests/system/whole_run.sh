#!/bin/sh
# The whole run, played as a person plays it in the real window, with real
# key presses and mouse clicks: the title skipped by a key, speed 1 picked
# with the mouse, Play!, steering, pause, the sound switched off and on, a
# game to its end, No, a name with accents, the top ten, the promotion
# screen and Esc. Then a second start in the same folder: the title left to
# run to the menu, the help, a speed picked with keys, a game to its end, and
# the record of the first run in the table and in the score file.
# Each screen is kept as a picture in BUILD_DIR/whole-run.
# Usage: whole_run.sh BUILD_DIR SOURCE_DIR. Exit 77: no virtual display or tools.
set -u
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)
[ -x "$build/bipit" ] || { echo "skip: no program at $build/bipit"; exit 77; }

. "$src/tests/system/lib/display.sh"
need_tools Xvfb openbox xkbcomp xdotool xwininfo wmctrl import convert compare od date
shots=$build/whole-run
rm -rf "$shots"
mkdir -p "$shots"
game=$tmp/game
fail() {
  echo "FAIL: $*"
  [ -f "$tmp/now.png" ] && cp "$tmp/now.png" "$shots/failed.png" && echo "last look: $shots/failed.png"
  [ -f "$game/out.log" ] && { echo "--- game output"; grep -v '^ALSA lib' "$game/out.log"; }
  exit 1
}

key=$(sed -n 's/.*kScoreFileKey = \(0x[0-9A-Fa-f]*\);.*/\1/p' "$src/config/Settings.h")
[ -n "$key" ] || fail "no kScoreFileKey in config/Settings.h"
key=$((key))

start_display
# A keyboard with the letters of the name on keys of their own, as a Nordic
# one has them, Shift giving the capitals. Without them xdotool maps a spare
# key for each such letter and takes it back at once, often before a busy
# program has read the letter, and gives a small letter for a capital.
xkbcomp -xkb "$DISPLAY" "$tmp/keymap.xkb" 2>/dev/null || fail "cannot read the keyboard map"
sed 's/\[ *semicolon, *colon *\]/[ oslash, Ooblique ]/; s/\[ *apostrophe, *quotedbl *\]/[ ae, AE ]/
  s/\[ *slash, *question *\]/[ ediaeresis, Ediaeresis ]/' "$tmp/keymap.xkb" >"$tmp/nordic.xkb"
if ! grep -q Ooblique "$tmp/nordic.xkb" || ! xkbcomp -w 0 "$tmp/nordic.xkb" "$DISPLAY"; then
  fail "cannot load a keyboard map with the letters of the name"
fi

start_game() {
  rm -f "$game/rc"
  # The sound goes to a file: no sound card is needed.
  (cd "$game" && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=audio.raw ./bipit >>out.log 2>&1; echo $? >rc) &
  pids="$pids $!"
  until_ok 200 main_window || fail "no window \"Bipit\" of 770 x 564"
  wid=$(main_window)
  xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid"
}

wait_exit() {
  until_ok 150 test -s "$game/rc" || fail "the game did not end after $1"
  [ "$(cat "$game/rc")" = 0 ] || fail "exit status $(cat "$game/rc") after $1"
}

now_ms() { date +%s%3N; }

# --- Looking at the window. Every check takes a fresh picture, now.png.
snap() { import -window "$wid" "$tmp/now.png" 2>/dev/null; }
keep() { cp "$tmp/now.png" "$shots/$1.png"; }

# Holds when the mean colour (r, g, b from 0 to 1) of region $1 of the last
# picture meets the awk condition $2.
looks() {
  # shellcheck disable=SC2046 # three numbers
  set -- "$2" $(convert "$tmp/now.png" -crop "$1" +repage -format '%[fx:mean.r] %[fx:mean.g] %[fx:mean.b]' info:)
  awk -v r="$2" -v g="$3" -v b="$4" "BEGIN { exit !($1) }"
}
# Number of pixels that differ in region $3 of pictures $1 and $2.
differ() {
  convert "$1" -crop "$3" +repage "$tmp/a.png"
  convert "$2" -crop "$3" +repage "$tmp/b.png"
  compare -metric AE -fuzz 5% "$tmp/a.png" "$tmp/b.png" null: 2>&1 | sed 's/[^0-9].*//'
}
# Region $2 of a fresh picture differs from picture $1 in more than $3 pixels.
changed() { snap && [ "$(differ "$1" "$tmp/now.png" "$2")" -gt "$3" ]; }
# ... in at most $3 pixels.
unchanged() { snap && [ "$(differ "$1" "$tmp/now.png" "$2")" -le "$3" ]; }
pits=590x552+10+3
pause_mark=10x13+665+527
sound_mark=10x13+739+527

# Left edges of the blocks in the two pits (the pits hold only the first pair).
pair_x() {
  for x in 10 322; do
    convert "$tmp/now.png" -crop "276x552+$x+3" +repage -colorspace Gray -threshold 30% -format '%@\n' info: 2>/dev/null |
      sed 's/^0x0.*/none/; s/.*+\([0-9]*\)+[0-9]*$/\1/'
  done | paste -sd' '
}
pair_up() { snap && ! pair_x | grep -q none; }
pair_at() { snap && [ "$(pair_x)" = "$1 $2" ]; }

yellow='r > 0.6 && g > 0.6 && b < 0.2'
menu_up() { snap && looks 210x16+207+246 "$yellow"; }
menu_gone() { ! menu_up; }
gover_up() { snap && looks 210x16+198+370 "$yellow"; }
# Speed cell $1 of the menu lit (pale), cell 0 plain: corners clear of the figures.
speed_is() { snap && looks "5x5+$((184 + 27 * $1))+245" 'b > 0.7' && looks 5x5+184+245 'b < 0.2'; }
# The grey plate of the name entry, and nothing of the table above it.
# The name box and the table are told apart by the place of the box's field
# (dark in the box, the table's light plate), never by the pits around it:
# blocks piled high at a game's end brighten any strip of the pits.
name_field=290x16+158+254
name_up() { snap && looks 300x24+152+195 'r > 0.45 && g > 0.4 && b > 0.35' && looks "$name_field" 'r < 0.35'; }
table_up() {
  snap && looks 340x40+134+80 'r > 0.3 && r < 0.7 && g > 0.3 && b > 0.25' && looks "$name_field" 'r > 0.45 && g > 0.4'
}
help_up() { snap && looks 400x40+100+420 'r > 0.85 && g > 0.85 && b > 0.85'; }
promotion_up() { snap && looks 770x564+0+0 'b > r + 0.1 && b > 0.25'; }
# Blocks of the title's word in the right pit, and no menu yet.
title_up() {
  snap && [ "$(convert "$tmp/now.png" -crop 170x90+325+180 +repage -colorspace Gray -threshold 30% \
    -format '%[fx:mean > 0.02]' info:)" = 1 ] && ! looks 210x16+207+246 "$yellow"
}

# Waits up to $2 tenths of a second for the screen check that follows $3
# and keeps the picture as $1; fails with message $3.
expect() {
  shot=$1 tenths=$2 message=$3
  shift 3
  until_ok "$tenths" "$@" || fail "$message"
  keep "$shot"
}

# Drops pair after pair until the game is over.
drop_to_end() { xdotool key space && gover_up; }

# Plain text of score file $1: UTF-16LE, unit i (from 1) mixed with (i + K) mod 65536.
decode() {
  od -An -v -tu1 "$1" | tr -s ' ' '\n' | grep . | {
    i=0
    while read -r lo && read -r hi; do
      i=$((i + 1))
      u=$(((lo + 256 * hi) ^ ((i + key) & 65535)))
      # The names here stay in the basic plane: one unit, one character.
      if [ "$u" -lt 128 ]; then
        set -- "$u"
      elif [ "$u" -lt 2048 ]; then
        set -- $((192 + u / 64)) $((128 + u % 64))
      else
        set -- $((224 + u / 4096)) $((128 + u / 64 % 64)) $((128 + u % 64))
      fi
      for b; do printf '%b' "\\0$(printf %o "$b")"; done
    done
  }
}
name='Zoë Ærø'
# Row (0 to 9) of the record in the score file, and its score.
record_row() {
  decode "$game/bipit.top" |
    awk -F'|' -v n="$name" '{ for (i = 1; i < 20; i += 2) if ($i == n) { print (i - 1) / 2, $(i + 1); exit } }'
}
has_record() { [ -n "$(record_row)" ]; }
# The white text of row $2 of the table in picture $1 (name and score, not
# the row's number), as a black and white mask in $3. The text is antialiased
# and the rows' bars alternate in shade, so the edges of the same text on two
# rows differ by a few pixels (a different name by hundreds).
row_text() { convert "$1" -crop "311x23+151+$((139 + 33 * $2))" +repage -colorspace Gray -threshold 80% "$3"; }

# ============ First run: no score file yet.
mkdir -p "$game"
cp "$build/bipit" "$game/"
xdotool mousemove 5 5
start_game

echo "-- the title, skipped by a key"
expect 01-title-falling 100 "no block of the title fell" title_up
xdotool key space
t0=$(now_ms)
expect 02-menu 100 "no menu after the key" menu_up
# Left alone, the title lasts about ten seconds.
took=$(($(now_ms) - t0))
[ "$took" -lt 5000 ] || fail "the menu came $took ms after the key: not skipped"

# Speed 1: a pair takes 1.8 s a row, so the first one is still falling when
# the steering has been looked at and P comes, however slow the build.
echo "-- speed 1 with the mouse, Play! with the mouse"
xdotool mousemove --window "$wid" 220 254 click 1
# Off the pointer, a lit digit is the selected one.
xdotool mousemove --window "$wid" 500 420
expect 03-speed-1 30 "a click on digit 1 did not select it" speed_is 1
xdotool mousemove --window "$wid" 302 154 click 1
until_ok 50 menu_gone || fail "the menu stayed after a click on Play!"
expect 04-game 50 "no pair fell after Play!" pair_up

echo "-- steering: two steps left, one right, a turn"
snap
# shellcheck disable=SC2046 # two numbers
set -- $(pair_x)
left=$1 right=$2
# Both pits move in step, a column is 23 px.
xdotool key --delay 80 Left Left
until_ok 20 pair_at $((left - 46)) $((right - 46)) ||
  fail "after two Left presses the pair stands at $(pair_x), not $((left - 46)) $((right - 46))"
xdotool keydown Right
sleep 0.05
xdotool keyup Right
until_ok 20 pair_at $((left - 23)) $((right - 23)) || fail "after Right the pair stands at $(pair_x)"
xdotool key Up
keep 05-steered

echo "-- pause with P, sound off and on with S"
snap
cp "$tmp/now.png" "$tmp/running.png"
xdotool key p
# A pause holds the next pair; the one in play falls on and can be dropped.
until_ok 60 changed "$tmp/running.png" $pits 100 || fail "the pair in play stopped falling at the pause"
xdotool key space
still() { snap && cp "$tmp/now.png" "$tmp/before.png" && sleep 0.5 && unchanged "$tmp/before.png" $pits 20; }
until_ok 50 still || fail "the pits did not come to rest after the drop in the pause"
sleep 1
unchanged "$tmp/before.png" $pits 20 || fail "the pits changed while paused: a new pair came?"
changed "$tmp/running.png" $pause_mark 5 || fail "the Pause mark does not show"
keep 06-paused
cp "$tmp/now.png" "$tmp/paused.png"
xdotool key s
until_ok 20 changed "$tmp/paused.png" $sound_mark 5 || fail "the Sound mark stayed after S"
keep 07-sound-off
xdotool key s
until_ok 20 unchanged "$tmp/paused.png" $sound_mark 2 || fail "the Sound mark did not come back after a second S"
xdotool key p
until_ok 50 changed "$tmp/paused.png" $pits 20 || fail "no new pair after the second P"
unchanged "$tmp/running.png" $pause_mark 2 || fail "the Pause mark stayed after the second P"

echo "-- dropping to the end of the game"
expect 08-game-over 400 "no game-over panel" drop_to_end

echo "-- No, a name with accents, the top ten"
xdotool key n
expect 09-name-entry 50 "no name entry after N" name_up
cp "$tmp/now.png" "$tmp/empty-name.png"
xdotool type --delay 60 "$name"
until_ok 20 changed "$tmp/empty-name.png" 293x22+158+251 40 || fail "the name field shows nothing typed"
keep 10-name-typed
xdotool key Return
expect 11-top-ten 50 "no table after Enter" table_up
changed "$tmp/empty-name.png" 770x564+0+0 20000 || fail "the table looks like the name entry"
until_ok 20 has_record || fail "no '$name' in the score file: $(decode "$game/bipit.top")"
# shellcheck disable=SC2046 # row and score
set -- $(record_row)
row1=$1 score1=$2
[ "$score1" -gt 0 ] || fail "the record scored $score1"
decode "$game/bipit.top" | grep -q '|1$' || fail "the saved table does not end with the sound on: $(decode "$game/bipit.top")"
row_text "$tmp/now.png" "$row1" "$tmp/row1.png"
[ "$(convert "$tmp/row1.png" -format '%[fx:mean]' info:)" != 0 ] || fail "row $row1 of the table is empty"

echo "-- Exit to the promotion screen, Esc"
xdotool mousemove --window "$wid" 305 486 click 1
expect 12-promotion 50 "no blue promotion screen after Exit" promotion_up
xdotool key Escape
wait_exit "Esc on the promotion screen"

# ============ Second run, same folder.
xdotool mousemove 5 5
start_game
t0=$(now_ms)
echo "-- the title, left alone"
expect 13-title-falling 100 "no block of the title fell in the second run" title_up
expect 14-menu 300 "no menu after the title" menu_up
# The drop, the pause before the lightning and the shortest fuse: 2.6 + 2.4 + 4.2 s.
took=$(($(now_ms) - t0))
[ "$took" -ge 6000 ] || fail "the menu came $took ms after the start: the title was cut short"

echo "-- the help, and back"
xdotool key h
expect 15-help 30 "no help after H" help_up
xdotool key Escape
until_ok 30 menu_up || fail "no menu after Esc on the help"

echo "-- speed 9 with keys, Enter, a game to its end"
xdotool key --delay 80 7 Right Right
expect 16-speed-9-keys 30 "the keys 7, Right, Right did not select 9" speed_is 9
xdotool key Return
until_ok 50 menu_gone || fail "the menu stayed after Enter"
expect 17-game-over 400 "no game-over panel in the second run" drop_to_end
xdotool key n
# Any score above 0 beats the tenth row, which is still 0.
name_or_table() { name_up || table_up; }
until_ok 50 name_or_table || fail "neither name entry nor table after N"
if name_up; then
  keep 18-name-entry
  xdotool type --delay 60 'Again'
  xdotool key Return
fi
expect 19-top-ten 50 "no table in the second run" table_up
# shellcheck disable=SC2046 # row and score
set -- $(record_row)
# A better second game puts its row above the record.
if [ $# != 2 ] || [ "$2" != "$score1" ] || [ "$1" -lt "$row1" ] || [ "$1" -gt $((row1 + 1)) ]; then
  fail "the record is now '$*', not row $row1 or $((row1 + 1)) with $score1: $(decode "$game/bipit.top")"
fi
row_text "$tmp/now.png" "$1" "$tmp/row2.png"
[ "$(compare -metric AE "$tmp/row1.png" "$tmp/row2.png" null: 2>&1 | sed 's/[^0-9].*//')" -le 25 ] ||
  fail "row $1 of the second table does not show the first run's record as row $row1 did"
xdotool key Escape
wait_exit "Esc on the table"
echo "whole_run: all checks passed; pictures in $shots"
