#!/bin/sh
# The player's levels reach the mix of the real program: `music` and
# `effects` in bipit.conf's [sound] group each scale their own part, and
# --volume sets both for one run, above what the file says. The sound goes to
# a file through SDL's disk driver, in step with the clock: the title plays
# effects only, from its first quarter second to the menu ten seconds later,
# and the menu plays its music only.
# Usage: sound_levels.sh BUILD_DIR SOURCE_DIR. Exit 77: no virtual display.
set -u
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)

. "$src/tests/system/lib/display.sh"
. "$src/tests/system/lib/stage.sh"
need_tools Xvfb openbox xdotool xwininfo wmctrl import compare convert od
start_display

# 22050 Hz, mono, 16 bit.
second=44100

size() { stat -c %s "$game/audio.raw" 2>/dev/null || echo 0; }
has_grown_to() { [ "$(size)" -ge "$1" ]; }
# The samples that are not silence among $2 bytes of the recording from byte $1.
sounding_in() {
  od -An -v -td2 -w2 -j "$1" -N "$2" "$game/audio.raw" | awk '$1 != 0 {n++} END {print n + 0}'
}
# "$1" is "sound" or "silent"; $2 is how many samples sounded; $3 names it.
expect() {
  case $1 in
  sound) [ "$2" -gt 1000 ] || fail "$3: silent, $2 samples sounded" ;;
  silent) [ "$2" = 0 ] || fail "$3: $2 samples sounded" ;;
  esac
}

driver_menu 1 760 5 "$tmp/menu.png"
# One run: a name, the [sound] lines (comma for a new line), the program's
# arguments ("-": none), then what the title and the menu are heard as.
run_case() {
  name=$1 title=$4 menu=$5
  mkdir -p "$tmp/conf-$name/bipit"
  printf '[sound]\n%s\n' "$2" | tr ',' '\n' >"$tmp/conf-$name/bipit/bipit.conf"
  args=$3
  [ "$args" = - ] && args=""
  # shellcheck disable=SC2086 # the arguments, one word each or none
  start_copy "$name" XDG_CONFIG_HOME="$tmp/conf-$name" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=audio.raw \
    ./bipit $args
  until_ok 200 main_window || fail "$name: no window"
  wid=$(main_window)
  # Two seconds of the title, then on to the menu; a second after it shows,
  # the title's last sound (the cannon, 0.8 s) is over: two seconds of the
  # menu from there.
  until_ok 600 has_grown_to $((2 * second)) || fail "$name: the sound device wrote no two seconds"
  expect "$title" "$(sounding_in 0 $((2 * second)))" "$name: the title"
  until_shown "$wid" 770x564+0+0 "$tmp/menu.png" "$name: the menu" 760 5
  from=$(($(size) + second))
  until_ok 600 has_grown_to $((from + 2 * second)) || fail "$name: the sound device stopped writing"
  expect "$menu" "$(sounding_in "$from" $((2 * second)))" "$name: the menu"
  close_copy "$wid"
}
run_case effects-only music=0,effects=100 - sound silent
run_case music-only music=100,effects=0 - silent sound
run_case volume-off music=100,effects=100 --volume=0 silent silent
run_case volume-up music=0,effects=0 --volume=40 sound sound
echo "sound_levels: all checks passed"
