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
need_tools Xvfb openbox xdotool xwininfo wmctrl import convert python3
game=""
fail() {
  echo "FAIL: $*"
  [ -n "$game" ] && [ -f "$game/out.log" ] && { echo "--- game output"; grep -v '^ALSA lib' "$game/out.log"; }
  exit 1
}
start_display

# The game's parent, telling in the file "how" whether the game was ended by
# a signal ("signal N") or exited ("exit N"): a shell's status is 128 + N for
# both. The game's number goes to the file "pid"; a TERM ends the game too.
parent='import os, signal, subprocess
game = subprocess.Popen(["./bipit"])
signal.signal(signal.SIGTERM, lambda *_: game.terminate())
with open("pid.new", "w") as f:
    f.write(str(game.pid))
os.rename("pid.new", "pid")
r = game.wait()
with open("how.new", "w") as f:
    f.write("signal %d" % -r if r < 0 else "exit %d" % r)
os.rename("how.new", "how")'

# Starts a copy of the game in folder $1, waits for its window and its table,
# and switches the sound once; sets $game, $game_pid and $wid.
start_switched() {
  game=$1
  mkdir -p "$game"
  cp "$build/bipit" "$game/"
  # A background job of a script starts with INT ignored, which the game keeps.
  (cd "$game" && SDL_AUDIODRIVER=dummy exec env --default-signal=INT python3 -c "$parent" >out.log 2>&1) &
  pids="$pids $!"
  until_ok 100 test -s "$game/pid" || fail "the game did not start"
  game_pid=$(cat "$game/pid")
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
# Waits up to $1 tenths of a second for the game's end; sets $rc to how it
# ended, "signal N" or "exit N".
ended() {
  until_ok "$1" test -s "$game/how" || fail "the game still runs after $(($1 / 10)) s"
  rc=$(cat "$game/how")
}
boxes() { xdotool search --name '^Bipit$' 2>/dev/null | wc -l; }

for pair in TERM:15 INT:2 HUP:1; do
  sig=${pair%:*}
  echo "-- SIG$sig: the sound setting saved, the program ended by the signal"
  start_switched "$tmp/$sig"
  kill -s "$sig" "$game_pid"
  ended 20
  want="signal ${pair#*:}"
  [ "$rc" = "$want" ] || fail "SIG$sig: ended by $rc, not $want"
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
[ "$rc" = "signal 15" ] || fail "ended by $rc, not signal 15"
grep -q 'not saved: File not found' "$game/out.log" || fail "the failure is not told on standard error"
[ ! -e "$game/bipit.top" ] || fail "a table was made"

echo "-- the display goes away: the close's work, then status 1"
start_switched "$tmp/lost"
for p in $pids; do
  case $(cat /proc/"$p"/comm 2>/dev/null) in Xvfb) kill -9 "$p" ;; esac
done
ended 50
[ "$rc" = "exit 1" ] || fail "ended by $rc after the display went away"
grep -q 'went away' "$game/out.log" || fail "no line about the display"
cmp -s -n 206 "$game/first.top" "$game/bipit.top" || fail "the end changed more than the flag"
cmp -s "$game/first.top" "$game/bipit.top" && fail "the sound setting was not saved when the display went away"
echo "signals: all checks passed"
