# shellcheck shell=sh
# Shared by the system tests that need a screen: a temporary folder cleaned
# up at exit with every background process, a wait helper, a virtual display
# with a window manager, and the game's main window. Source it after `set -u`
# and after setting $src; it sets $tmp.
: "${src:?set src before sourcing display.sh}"

# The sanitizer build's leak check skips what libraries under the game keep.
LSAN_OPTIONS="suppressions=$src/tests/system/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export LSAN_OPTIONS

# Exit 77 (skip) unless every named tool is installed.
need_tools() {
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 || { echo "skip: $tool is missing"; exit 77; }
  done
}

tmp=$(mktemp -d)
pids=""
# Signals only those of $pids that are still this shell's children: one that
# ended and was reaped may have lent its number to a process of another test
# by now (a busy machine reuses numbers within seconds).
cleanup() {
  for p in $pids; do
    [ "$(ps -o ppid= -p "$p" 2>/dev/null | tr -d ' ')" = $$ ] && kill "$p" 2>/dev/null
  done
  wait 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

# Waits up to $1 tenths of a second for the command that follows to succeed.
until_ok() {
  n=$1
  shift
  while ! "$@" >/dev/null 2>&1; do
    n=$((n - 1))
    [ "$n" -gt 0 ] || return 1
    sleep 0.1
  done
}

# Starts Xvfb (exit 77 when it cannot) and openbox on it; exports DISPLAY.
# $1: the screen's size (default 1280x1024). The caller's fail() reports a
# window manager that does not come up.
start_display() {
  need_tools xdpyinfo
  # -noreset: the server starts again whenever its last client goes (here the
  # xdpyinfo below), and a client that comes meanwhile is turned away.
  Xvfb -displayfd 3 -screen 0 "${1:-1280x1024}x24" -nolisten tcp -noreset 3>"$tmp/display" 2>"$tmp/xvfb.log" &
  pids="$pids $!"
  until_ok 400 test -s "$tmp/display" || { echo "skip: Xvfb did not start"; cat "$tmp/xvfb.log"; exit 77; }
  DISPLAY=:$(cat "$tmp/display")
  export DISPLAY
  # The number comes before the server takes connections: wait for an answer.
  until_ok 400 xdpyinfo || { echo "FAIL: the display $DISPLAY does not answer"; cat "$tmp/xvfb.log"; exit 1; }
  openbox >"$tmp/openbox.log" 2>&1 &
  pids="$pids $!"
  # A loaded machine (the whole suite at once) can take its time here.
  until_ok 400 wmctrl -m || { cat "$tmp/openbox.log"; fail "the window manager did not start"; }
}

# Prints the window "Bipit" whose client area is $1 x $2 (a message box has the
# same name).
window_sized() {
  for w in $(xdotool search --name '^Bipit$' 2>/dev/null); do
    if xwininfo -id "$w" | grep -q "Width: $1\$" && xwininfo -id "$w" | grep -q "Height: $2\$"; then
      echo "$w"
      return 0
    fi
  done
  return 1
}

# Prints the game's main window at its designed size, 770 x 564.
main_window() { window_sized 770 564; }

# The Sound button of window $wid shows a tick while the sound is on: strokes
# in its right end (a plain plate has next to no spread of brightness there).
spread() {
  import -window "${wid:?no window yet}" "$tmp/now.png" 2>/dev/null &&
    convert "$tmp/now.png" -crop "$1" +repage -format '%[fx:standard_deviation]' info:
}
above() { awk -v v="$(spread "$1")" -v t="$2" 'BEGIN { exit !(v != "" && v > t) }'; }
below() { awk -v v="$(spread "$1")" -v t="$2" 'BEGIN { exit !(v != "" && v < t) }'; }
# shellcheck disable=SC2034 # the button's place, for the tests
sound_button=36x14+696+527 sound_tick=10x13+739+527
sound_on() { above "$sound_tick" 0.08; }
sound_off() { below "$sound_tick" 0.08; }
