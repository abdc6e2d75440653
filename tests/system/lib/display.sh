# Shared by the system tests that need a screen: a temporary folder cleaned
# up at exit with every background process, a wait helper, a virtual display
# with a window manager, and the game's main window. Source it after `set -u`
# and after setting $src; it sets $tmp.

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
cleanup() {
  for p in $pids; do kill "$p" 2>/dev/null; done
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
  Xvfb -displayfd 3 -screen 0 "${1:-1280x1024}x24" -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
  pids="$pids $!"
  until_ok 400 test -s "$tmp/display" || { echo "skip: Xvfb did not start"; cat "$tmp/xvfb.log"; exit 77; }
  DISPLAY=:$(cat "$tmp/display")
  export DISPLAY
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
