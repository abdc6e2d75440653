#!/bin/sh
# The command line and the lack of a display, from outside the program:
# --help and --version print and end with status 0 without any display; a
# command line it does not take prints the usage on standard error and ends
# with status 2 before any window; with no display, or one that does not
# answer, the program says so in one line naming the display and ends with
# status 1 within a second, leaving no score file behind.
# Usage: command_line.sh BUILD_DIR SOURCE_DIR. Exit 77: Xvfb is missing.
set -u
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)

. "$src/tests/system/lib/display.sh"
need_tools Xvfb xdpyinfo
fail() {
  echo "FAIL: $*"
  for f in "$tmp"/out "$tmp"/err; do [ -f "$f" ] && { echo "--- $f"; cat "$f"; }; done
  exit 1
}

mkdir -p "$tmp/game"
cp "$build/bipit" "$tmp/game/"
game=$tmp/game/bipit
# Runs the game with what follows, without a display unless DISPLAY is given
# in front; sets $rc and $ms (how long it ran).
run() {
  t0=$(date +%s%N)
  # (The sanitizer build must not add its own lines.)
  (cd "$tmp" && env -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$tmp/conf" \
    LSAN_OPTIONS="$LSAN_OPTIONS:print_suppressions=0" "$@" >out 2>err)
  rc=$?
  ms=$((($(date +%s%N) - t0) / 1000000))
}

for help in --help -h; do
  run env -u DISPLAY "$game" "$help"
  [ "$rc" = 0 ] || fail "$help: status $rc"
  [ ! -s "$tmp/err" ] || fail "$help wrote to standard error"
  for shown in --fullscreen --window --scale=F --version "$tmp/game/bipit.top" "$tmp/conf/bipit/bipit.conf"; do
    grep -q -- "$shown" "$tmp/out" || fail "$help does not show $shown"
  done
done

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
run env -u DISPLAY "$game" --version
[ "$rc" = 0 ] || fail "--version: status $rc"
[ "$(cat "$tmp/out")" = "bipit $version" ] || fail "--version printed '$(cat "$tmp/out")'"

# Xvfb is up for these, so that "before any window" means something.
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp -noreset 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb=$!
pids="$pids $xvfb"
until_ok 400 test -s "$tmp/display" || { echo "skip: Xvfb did not start"; exit 77; }
live=:$(cat "$tmp/display")
until_ok 400 env DISPLAY="$live" xdpyinfo || fail "the display $live does not answer"
for args in "--bogus" "--scale=abc" "--scale=0.25" "--fullscreen --window" "extra"; do
  # shellcheck disable=SC2086 # one word an argument
  run env DISPLAY="$live" "$game" $args
  [ "$rc" = 2 ] || fail "'$args': status $rc"
  [ ! -s "$tmp/out" ] || fail "'$args' wrote to standard output"
  head -n 1 "$tmp/err" | grep -q '^bipit: ' || fail "'$args': no complaint first"
  grep -q '^Usage:' "$tmp/err" || fail "'$args': no usage"
  [ ! -e "$tmp/game/bipit.top" ] || fail "'$args' started the game"
done

# No display at all, a display nobody serves, and one that does not answer:
# each ends, with one line, never waiting for ever: within the three seconds
# a display is given to answer and three more than --version takes (a slow,
# loaded machine or the sanitizer build starts a process slowly).
run env -u DISPLAY "$game" --version
startup=$ms
check_no_display() {
  what=$1 named=$2
  [ "$rc" = 1 ] || fail "$what: status $rc"
  [ "$(wc -l <"$tmp/err")" = 1 ] || fail "$what: not one line"
  grep -q -- "$named" "$tmp/err" || fail "$what: the line does not name $named"
  [ "$ms" -lt $((startup + 6000)) ] || fail "$what: took $ms ms (--version $startup ms)"
  [ ! -e "$tmp/game/bipit.top" ] || fail "$what: the game ran invisibly"
}
run env -u DISPLAY "$game"
check_no_display "no DISPLAY" DISPLAY
run env DISPLAY=:987 "$game"
check_no_display "no server" :987

kill -STOP "$xvfb"
run env DISPLAY="$live" "$game"
kill -CONT "$xvfb"
check_no_display "a server that does not answer" "$live"

# SDL's own drivers without a screen stay available when asked for.
run env -u DISPLAY SDL_VIDEODRIVER=nosuchdriver "$game"
[ "$rc" = 1 ] || fail "an unknown SDL_VIDEODRIVER: status $rc"
grep -q nosuchdriver "$tmp/err" || fail "the line does not name SDL_VIDEODRIVER's driver"
echo "command_line: all checks passed"
