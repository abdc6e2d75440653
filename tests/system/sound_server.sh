#!/bin/sh
# The game on a real sound server: PulseAudio on a null sink, started here as
# this user with a runtime folder of its own. A stream of the game appears;
# the server killed mid-game and started again, the game goes on silent
# without a box, and a stream of it appears again within a few seconds of the
# first sound started after the server is back.
# Usage: sound_server.sh BUILD_DIR SOURCE_DIR. Exit 77: no virtual display or
# no PulseAudio here.
set -u
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)

. "$src/tests/system/lib/display.sh"
. "$src/tests/system/lib/stage.sh"
need_tools Xvfb openbox xdotool xwininfo wmctrl import compare convert pulseaudio pactl parec od
fail() {
  echo "sound_server: $*"
  for f in "$tmp"/pulse-*.log; do [ -f "$f" ] && { echo "--- $f"; tail -20 "$f"; }; done
  # The game's whole output: a sanitizer's report is long.
  [ -f "$tmp/run/out.log" ] && { echo "--- the game's output"; grep -v '^ALSA lib' "$tmp/run/out.log"; }
  exit 1
}

XDG_RUNTIME_DIR=$tmp/xdg
mkdir -m 700 "$XDG_RUNTIME_DIR"
PULSE_SERVER=unix:$XDG_RUNTIME_DIR/pulse/native
# Its cookie and state in the test's folder, not the user's.
HOME=$tmp/home
mkdir -p "$HOME"
export XDG_RUNTIME_DIR PULSE_SERVER HOME

server=""
start_server() {
  # Without a display it starts no D-Bus of its own.
  env -u DISPLAY pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --disallow-exit \
    -L "module-native-protocol-unix socket=$XDG_RUNTIME_DIR/pulse/native" \
    -L "module-null-sink sink_name=bipit_test" >"$tmp/pulse-$1.log" 2>&1 &
  server=$!
  pids="$pids $server"
  until_ok 100 pactl info || fail "the sound server did not start ($1)"
}
# True when the game (process $game_pid) has a stream on the server.
game_stream() { pactl list sink-inputs 2>/dev/null | grep -q "application.process.id = \"$game_pid\""; }

start_server first
start_display
# Started here rather than by start_copy, to know the game's own process.
game=$tmp/run
mkdir -p "$game"
cp "$build/bipit" "$game/"
(
  cd "$game" || exit
  # Full stacks for the leak check (in the sanitizer build): what PulseAudio's
  # library keeps is told apart by where it was asked for.
  env SDL_AUDIODRIVER=pulseaudio XDG_CONFIG_HOME="$tmp/conf" \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0" ./bipit >out.log 2>&1 &
  echo $! >pid
  wait $!
  echo $? >rc
) &
pids="$pids $!"
until_ok 50 test -s "$game/pid" || fail "the game did not start"
game_pid=$(cat "$game/pid")
pids="$pids $game_pid"
until_ok 200 main_window || fail "no window"
wid=$(main_window)
until_ok 100 game_stream || fail "no stream of the game on the server"

# To the menu, then into a game: the window no longer shows the menu.
driver_menu 1 760 5 "$tmp/menu.png"
until_shown "$wid" 770x564+0+0 "$tmp/menu.png" "the menu" 760 5
left_menu() {
  import -window "$wid" "$tmp/now.png" &&
    [ "$(compare -metric AE -fuzz 3% "$tmp/now.png" "$tmp/menu.png" null: 2>&1)" -gt 800 ]
}
xdotool key --window "$wid" Return
until_ok 50 left_menu || fail "no game after Return"

kill "$server"
until_ok 100 sh -c "! kill -0 $server" || fail "the server did not end"
game_stream && fail "a stream on a server that is gone"
start_server second
# The game noticed the loss without a box, and plays on.
[ "$(xdotool search --name '^Bipit$' | wc -l)" = 1 ] || fail "a box came up"
kill -0 "$game_pid" || fail "the game ended with the server"
# Sounds start again: the next pair lands, a key moves it.
xdotool key --window "$wid" space
until_ok 80 game_stream || fail "no stream of the game within 8 s of the server's return"
grep -q "the sound device went away" "$game/out.log" || fail "the loss was not noticed"

# The Sound button means what it shows: with its tick the game is heard on
# the sink, without it the pairs land in silence. What reaches the sink is
# taken from its monitor, which runs on the clock: two seconds of it are two
# seconds of the game.
second=44100 # 22050 Hz, mono, 16 bit
listen() {
  parec -d bipit_test.monitor --raw --format=s16le --channels=1 --rate=22050 >"$tmp/heard-$1.raw" 2>/dev/null &
  listener=$!
  pids="$pids $listener"
}
heard_for() { [ "$(stat -c %s "$tmp/heard-$1.raw" 2>/dev/null || echo 0)" -ge "$2" ]; }
heard() { [ "$(od -An -v -td2 -w2 "$tmp/heard-$1.raw" | awk '$1 != 0 {n++} END {print n + 0}')" -gt 100 ]; }
until_ok 50 sound_on || fail "the Sound button shows no tick after the server's return"
listen on
xdotool key --window "$wid" space
until_ok 100 heard on || fail "the tick shows, and nothing of the game is heard"
kill "$listener"
xdotool key --window "$wid" s
until_ok 50 sound_off || fail "S did not switch the sound off"
listen off
xdotool key --window "$wid" space
until_ok 300 heard_for off $((2 * second)) || fail "the sink's monitor gave no two seconds"
kill "$listener"
heard off && fail "the tick is off, and the game is heard"
xdotool key --window "$wid" s
until_ok 50 sound_on || fail "S did not switch the sound on again"
wmctrl -i -c "$wid"
until_ok 150 test -s "$game/rc" || fail "the game did not end after the close"
[ "$(cat "$game/rc")" = 0 ] || fail "exit status $(cat "$game/rc")"
echo "sound_server: all checks passed"
