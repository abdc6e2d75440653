# Shared by the system tests that need a screen: a temporary folder cleaned
# up at exit with every background process, a wait helper, and a virtual
# display with a window manager. Source it after `set -u`; it sets $tmp.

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
# The caller's fail() reports a window manager that does not come up.
start_display() {
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
  pids="$pids $!"
  until_ok 100 test -s "$tmp/display" || { echo "skip: Xvfb did not start"; cat "$tmp/xvfb.log"; exit 77; }
  DISPLAY=:$(cat "$tmp/display")
  export DISPLAY
  openbox >"$tmp/openbox.log" 2>&1 &
  pids="$pids $!"
  until_ok 100 wmctrl -m || fail "the window manager did not start"
}
