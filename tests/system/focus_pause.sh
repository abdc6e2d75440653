#!/bin/sh
# Losing the focus during a running game pauses it as P does, and the Pause
# button's mark shows it; it never resumes by itself. On the menu nothing
# happens, and with pause-on-focus-loss=false in bipit.conf the game runs on.
# Usage: focus_pause.sh BUILD_DIR SOURCE_DIR. Exit 77: no virtual display here.
set -u
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)

. "$src/tests/system/lib/display.sh"
. "$src/tests/system/lib/stage.sh"
need_tools Xvfb openbox xdotool xwininfo wmctrl import compare convert xmessage
start_display

# The Pause button with its mark, 61 x 25 at (618, 522).
pause_button() { import -window "$1" "$tmp/now.png" && convert "$tmp/now.png" -crop 61x25+618+522 +repage "$2"; }
changed() { [ "$(compare -metric AE -fuzz 3% "$1" "$2" null: 2>&1)" -gt 20 ]; }
# The menu's panel is gone from the window.
menu_gone() {
  import -window "$wid" "$tmp/now.png" &&
    [ "$(compare -metric AE -fuzz 3% "$tmp/now.png" "$tmp/menu.png" null: 2>&1)" -gt 20000 ]
}
# The Pause button has changed since the game started: its mark shows.
paused() { pause_button "$wid" "$tmp/$1-after.png" && changed "$tmp/$1-before.png" "$tmp/$1-after.png"; }
focus_away() {
  xmessage -geometry 200x50+1000+900 "elsewhere" 2>/dev/null &
  other=$!
  pids="$pids $other"
  until_ok 50 sh -c "xdotool search --name '^xmessage\$' | grep -q ." || fail "no other window"
  xdotool windowactivate --sync "$(xdotool search --name '^xmessage$' | head -1)" 2>/dev/null
  sleep 0.5
}

# Runs one game with bipit.conf holding $2 (case $1): the menu loses the
# focus, then a game does. Leaves the Pause button before and after in
# $tmp/$1-before.png and $tmp/$1-after.png.
play() {
  mkdir -p "$tmp/conf/bipit"
  printf '%s' "$2" >"$tmp/conf/bipit/bipit.conf"
  start_copy "$1" ./bipit
  until_ok 200 main_window || fail "$1: no window"
  wid=$(main_window)
  xdotool mousemove 5 5
  until_shown "$wid" 770x564+0+0 "$tmp/menu.png" "$1: the menu" 760 5
  focus_away
  import -window "$wid" "$tmp/now.png"
  diff=$(compare -metric AE -fuzz 3% "$tmp/now.png" "$tmp/menu.png" null: 2>&1)
  [ "$diff" -le 800 ] || fail "$1: the menu changed when it lost the focus ($diff pixels)"
  kill "$other"
  xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid"
  xdotool key --window "$wid" Return
  until_ok 50 menu_gone || fail "$1: Enter did not start a game"
  pause_button "$wid" "$tmp/$1-before.png"
  focus_away
  if [ "$1" = on ]; then
    until_ok 30 paused "$1" || fail "losing the focus did not pause the game"
  else
    # Nothing to wait for: the game must stay as it was.
    sleep 1
    pause_button "$wid" "$tmp/$1-after.png"
  fi
  kill "$other"
  sleep 1.5
  pause_button "$wid" "$tmp/$1-later.png"
  close_copy "$wid"
}
driver_menu 1 760 5 "$tmp/menu.png"

play on ""
changed "$tmp/on-before.png" "$tmp/on-after.png" || fail "losing the focus did not pause the game"
changed "$tmp/on-after.png" "$tmp/on-later.png" && fail "the game resumed by itself"
play off "$(printf '[game]\npause-on-focus-loss=false\n')"
changed "$tmp/off-before.png" "$tmp/off-after.png" && fail "with pause-on-focus-loss=false the game paused"
echo "focus_pause: all checks passed"
