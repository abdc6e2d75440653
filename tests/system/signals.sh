#!/bin/sh
# The end from outside: SIGTERM, SIGINT and SIGHUP end the program after one
# try at the close's work (the sound flag's rewrite), never refused and with
# no error box, even when that work fails; losing the display does the same
# work and ends with status 1.
# Usage: signals.sh BUILD_DIR SOURCE_DIR. Exit 77: no virtual display here.
set -u
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)

. "$src/tests/system/lib/display.sh"
need_tools Xvfb openbox xdotool xwininfo wmctrl import convert
game=""
fail() {
  echo "FAIL: $*"
  [ -n "$game" ] && [ -f "$game/out.log" ] && { echo "--- game output"; grep -v '^ALSA lib' "$game/out.log"; }
  exit 1
}
start_display

# Starts a copy of the game in folder $1, waits for its window and its table,
# and switches the sound once; sets $game, $game_pid and $wid.
start_switched() {
  game=$1
  mkdir -p "$game"
  cp "$build/bipit" "$game/"
  (cd "$game" && SDL_AUDIODRIVER=dummy exec ./bipit >out.log 2>&1) &
  game_pid=$!
  pids="$pids $game_pid"
  until_ok 200 main_window || fail "no window \"Bipit\" of 770 x 564"
  wid=$(main_window)
  until_ok 100 test -s "$game/bipit.top" || fail "no table written at start"
  cp "$game/bipit.top" "$game/first.top"
  # The tick shows once the start-up script has taken the table in.
  until_ok 100 sound_on || fail "the Sound button shows no tick"
  xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid"
  xdotool key --clearmodifiers s
  until_ok 50 sound_off || fail "S did not switch the sound off"
}
# Waits for the game's end; sets $rc, the status as the shell tells it.
ended() {
  n=0
  while kill -0 "$game_pid" 2>/dev/null; do
    n=$((n + 1))
    [ $n -lt "$1" ] || fail "the game still runs after $(($1 / 10)) s"
    sleep 0.1
  done
  wait "$game_pid"
  rc=$?
}
boxes() { xdotool search --name '^Bipit$' 2>/dev/null | wc -l; }

for pair in TERM:15 INT:2 HUP:1; do
  sig=${pair%:*}
  echo "-- SIG$sig: the sound setting saved, the program ended by the signal"
  start_switched "$tmp/$sig"
  kill -s "$sig" "$game_pid"
  ended 20
  want=$((128 + ${pair#*:}))
  [ "$rc" = "$want" ] || fail "SIG$sig: status $rc, not $want"
  cmp -s -n 206 "$game/first.top" "$game/bipit.top" || fail "SIG$sig changed more than the flag"
  cmp -s "$game/first.top" "$game/bipit.top" && fail "SIG$sig: the sound setting was not saved"
done

echo "-- the table gone: the close is refused with a box, a signal ends it at once"
start_switched "$tmp/gone"
rm "$game/bipit.top"
wmctrl -i -c "$wid"
until_ok 100 sh -c "[ \$(xdotool search --name '^Bipit\$' | wc -l) -ge 2 ]" || fail "no error box at the close"
kill -TERM "$game_pid"
ended 10
[ "$rc" = 143 ] || fail "status $rc, not 143"
grep -q 'not saved: File not found' "$game/out.log" || fail "the failure is not told on standard error"
[ ! -e "$game/bipit.top" ] || fail "a table was made"

echo "-- the display goes away: the close's work, then status 1"
start_switched "$tmp/lost"
for p in $pids; do
  case $(cat /proc/"$p"/comm 2>/dev/null) in Xvfb) kill -9 "$p" ;; esac
done
ended 50
[ "$rc" = 1 ] || fail "status $rc after the display went away"
grep -q 'went away' "$game/out.log" || fail "no line about the display"
cmp -s -n 206 "$game/first.top" "$game/bipit.top" || fail "the end changed more than the flag"
cmp -s "$game/first.top" "$game/bipit.top" && fail "the sound setting was not saved when the display went away"
echo "signals: all checks passed"
