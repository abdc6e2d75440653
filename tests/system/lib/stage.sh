# shellcheck shell=sh
# Shared by the system tests of the window's scale and fullscreen: starting a
# copy of the game, closing it, and comparing what it shows
# with the driver's picture at the same density. Source it after display.sh.

: "${tmp:?source display.sh first}" "${build:?set build first}"

# Reports a failure with the output of the last copy started, and ends.
game=$tmp/none
fail() {
  echo "FAIL: $*"
  [ -f "$game/out.log" ] && { echo "--- game output"; grep -v '^ALSA lib' "$game/out.log"; }
  exit 1
}

# Starts a copy of the game in $tmp/$1 with the environment and arguments
# that follow (`env` syntax); sets $game (its folder).
start_copy() {
  game=$tmp/$1
  shift
  mkdir -p "$game"
  cp "$build/bipit" "$game/"
  rm -f "$game/rc"
  (cd "$game" && env SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$tmp/conf" "$@" >out.log 2>&1; echo $? >rc) &
  pids="$pids $!"
}

# Closes window $1 as the window manager's close button does and checks the
# game ended well.
close_copy() {
  wmctrl -i -c "$1"
  until_ok 150 test -s "$game/rc" || fail "the game did not end after the close"
  [ "$(cat "$game/rc")" = 0 ] || fail "exit status $(cat "$game/rc")"
}

# The window's outer corner: its client corner less the frame's left and top.
outer_corner() {
  until_ok 50 sh -c "xprop -id $1 _NET_FRAME_EXTENTS | grep -q '='" || fail "no frame extents"
  # shellcheck disable=SC2046 # four numbers
  set -- "$1" $(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= *//; s/,/ /g')
  xwininfo -id "$1" | awk -v l="$2" -v t="$4" '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4}
    END{print x - l, y - t}'
}

# True once window $1's outer corner is at "$2" ("X Y"): a move follows a
# change of size a little later.
corner_is() { [ "$(outer_corner "$1")" = "$2" ]; }

# The driver's picture of the menu after a skipped title, the pointer at
# stage point ($2, $3), drawn at scale $1, into $4.
driver_menu() {
  printf 'start\nframe 5\nkey space\nframe 40\nmousemove %s %s\nshotat %s %s\n' "$2" "$3" "$1" "$4" |
    "$build/bipit-driver" >/dev/null || fail "the driver could not draw at scale $1"
}

# Skips the title with Space until window $1's picture, cropped to $2 (WxH+X+Y),
# is picture $3 within a few pixels (the X server may round a colour by a
# step); $4 names the case. The pointer moves onto window pixel ($5, $6)
# each time, as a button lights only when the pointer moves onto it. Sets $diff.
until_shown() { until_matched "$1" "$2" "$3" "$4" "$5" "$6" 800 window-scale ""; }

# until_shown's loop: at most $7 pixels may differ; on failure the pictures
# are kept in $build/$8. $9, a -draw primitive, is blacked out of the window's
# picture first (empty: nothing), as it is out of $3.
until_matched() {
  tries=0
  while :; do
    xdotool key --window "$1" space
    sleep 0.2
    xdotool mousemove --window "$1" $(($5 - 3)) "$6" mousemove --window "$1" "$5" "$6"
    sleep 0.2
    import -window "$1" "$tmp/window.png" || fail "$4: no screenshot"
    if [ -n "$9" ]; then
      convert "$tmp/window.png" -crop "$2" +repage -fill black -draw "$9" "$tmp/stage.png"
    else
      convert "$tmp/window.png" -crop "$2" +repage "$tmp/stage.png"
    fi
    diff=$(compare -metric AE -fuzz 3% "$tmp/stage.png" "$3" "$tmp/diff.png" 2>&1 >/dev/null)
    # Past a million pixels compare writes 2.9e+06.
    case $diff in '' | *[!0-9.e+]*) fail "$4: could not compare the pictures: $diff" ;; esac
    diff=$(awk -v d="$diff" 'BEGIN { printf "%d", d }')
    [ "$diff" -le "$7" ] && return 0
    tries=$((tries + 1))
    [ $tries -lt 40 ] || {
      mkdir -p "$build/$8" && cp "$tmp"/*.png "$build/$8/"
      fail "$4: $diff pixels differ from the driver's picture (pictures in $build/$8)"
    }
  done
}
