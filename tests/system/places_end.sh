#!/bin/sh
# Where the files go and how the game ends, as players and administrators
# meet them: an empty HOME, a program folder of root's or of another user,
# a data folder that cannot be made, a start under nohup, and a table whose
# lock another program holds.
# Usage: places_end.sh BUILD_DIR SOURCE_DIR. Exit 77: no program or no
# virtual display here.
set -u
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)
[ -x "$build/bipit" ] || { echo "skip: no program at $build/bipit"; exit 77; }

# shellcheck source=tests/system/lib/display.sh
. "$src/tests/system/lib/display.sh"
need_tools Xvfb openbox xdotool xwininfo wmctrl flock setpriv
log=""
fail() {
  echo "FAIL: $*"
  [ -n "$log" ] && [ -f "$log" ] && { echo "--- game output"; grep -v '^ALSA lib' "$log"; }
  exit 1
}
chmod 755 "$tmp"
# Nothing of the tester's own settings is read or written.
XDG_CONFIG_HOME=$tmp/conf XDG_STATE_HOME=$tmp/state
export XDG_CONFIG_HOME XDG_STATE_HOME
# The table's path that --help names, for the program $1 run as the rest says.
table_of() {
  prog=$1
  shift
  "$@" "$prog" --help | sed -n '/are kept in$/{n;s/^ *//;p;q}'
}
account_home=$(getent passwd "$(id -u)" | cut -d: -f6)
nobody_uid=$(id -u nobody 2>/dev/null || echo "")

echo "-- an empty or relative HOME is the account's home"
for home in "" "relative/home"; do
  out=$(cd "$tmp" && HOME=$home XDG_CONFIG_HOME='' "$build/bipit" --help) || fail "--help failed"
  echo "$out" | grep -qx "  $account_home/.config/bipit/bipit.conf" ||
    fail "HOME='$home': the settings are not under $account_home: $out"
done

echo "-- a program folder of root's under /usr is a system install, even for root"
if [ "$(id -u)" = 0 ] && unshare -m true 2>/dev/null; then
  # shellcheck disable=SC2016 # expanded by the inner shell
  got=$(unshare -m sh -c 'mount -t tmpfs none /usr/local/games && cp "$1" /usr/local/games/ &&
        HOME="$2" XDG_DATA_HOME= /usr/local/games/bipit --help' sh "$build/bipit" "$tmp/root-home" |
    sed -n '/are kept in$/{n;s/^ *//;p;q}')
  [ "$got" = "$tmp/root-home/.local/share/bipit/bipit.top" ] || fail "root's table: '$got'"
  # Root's own copy elsewhere keeps its table beside it.
  mkdir -p "$tmp/rootcopy" && cp "$build/bipit" "$tmp/rootcopy/"
  got=$(table_of "$tmp/rootcopy/bipit" env HOME="$tmp/root-home")
  [ "$got" = "$tmp/rootcopy/bipit.top" ] || fail "root's own copy: '$got'"
else
  echo "(skipped: needs root and a mount namespace)"
fi

echo "-- a folder of another user is a system install, writable or not"
if [ "$(id -u)" = 0 ] && [ -n "$nobody_uid" ]; then
  as_nobody() {
    setpriv --reuid "$nobody_uid" --regid "$(id -g nobody)" --clear-groups \
      env HOME="$tmp/nobody-home" XDG_DATA_HOME='' "$@"
  }
  mkdir -p "$tmp/shared" "$tmp/nobody-home" && chown nobody "$tmp/nobody-home"
  cp "$build/bipit" "$tmp/shared/" && chmod 777 "$tmp/shared"
  got=$(table_of "$tmp/shared/bipit" as_nobody)
  [ "$got" = "$tmp/nobody-home/.local/share/bipit/bipit.top" ] || fail "a root's 0777 folder: '$got'"
  chown -R nobody "$tmp/shared"
  got=$(table_of "$tmp/shared/bipit" as_nobody)
  [ "$got" = "$tmp/shared/bipit.top" ] || fail "the player's own folder: '$got'"
  got=$(table_of "$tmp/shared/bipit" env HOME="$tmp/root-home")
  [ "$got" = "$tmp/root-home/.local/share/bipit/bipit.top" ] || fail "root in nobody's folder: '$got'"
else
  echo "(skipped: needs root and the user nobody)"
fi

start_display 1280x1024

# Starts a copy of the game in $1 (made by the caller or here) with the
# shell commands $2 run first; sets $game, $game_pid, $log.
start_game() {
  game=$1
  mkdir -p "$game"
  [ -x "$game/bipit" ] || cp "$build/bipit" "$game/"
  log=$game/out.log
  (cd "$game" && eval "$2" && SDL_AUDIODRIVER=dummy exec ./bipit >"$log" 2>&1) &
  game_pid=$!
  pids="$pids $game_pid"
}
# Waits for the game's end; sets $rc.
ended() {
  until_ok "$1" sh -c "! kill -0 $game_pid" || fail "the game still runs after $(($1 / 10)) s"
  wait "$game_pid"
  rc=$?
}

echo "-- under nohup a hangup is ignored; TERM still ends the game"
start_game "$tmp/nohup" "trap '' HUP"
until_ok 200 main_window || fail "no window \"Bipit\" of 770 x 564"
until_ok 100 test -s "$game/bipit.top" || fail "no table written at start"
kill -HUP "$game_pid"
kill -TERM "$game_pid"
ended 100
[ "$rc" = 143 ] || fail "status $rc, not 143 (129: the hangup ended it)"

echo "-- a table whose lock another program holds: the game plays, says so, writes nothing"
mkdir -p "$tmp/locked"
cp "$tmp/nohup/bipit.top" "$tmp/locked/bipit.top"
cp "$tmp/locked/bipit.top" "$tmp/locked.before"
: >"$tmp/lock.ready"
# The holder is the process that keeps the lock, so that killing it frees it.
(
  exec 9<"$tmp/locked/bipit.top" >/dev/null 2>&1
  flock 9 && echo held >"$tmp/lock.ready" && exec sleep 600
) &
holder=$!
pids="$pids $holder"
until_ok 100 test -s "$tmp/lock.ready" || fail "flock did not take the lock"
start_game "$tmp/locked" ":"
until_ok 200 main_window || fail "no window \"Bipit\" of 770 x 564"
until_ok 100 sh -c "[ \$(xdotool search --name '^Bipit\$' | wc -l) -ge 2 ]" || fail "no box says the table is in use"
until_ok 50 grep -q "The top ten is in use by another game. ($tmp/locked/bipit.top: " "$log" ||
  fail "standard error does not say the table is in use, and where"
cmp -s "$tmp/locked.before" "$tmp/locked/bipit.top" || fail "the table was written without its lock"
kill -TERM "$game_pid"
ended 100
[ "$rc" = 143 ] || fail "status $rc, not 143"
kill "$holder" 2>/dev/null

echo "-- a data folder that cannot be made: standard error names it and why"
if [ "$(id -u)" = 0 ] && [ -n "$nobody_uid" ]; then
  mkdir -p "$tmp/system/prog" "$tmp/nobody-home"
  cp "$build/bipit" "$tmp/system/prog/"
  chown nobody "$tmp/nobody-home"
  chmod 755 "$tmp/system" "$tmp/system/prog"
  log=$tmp/system/out.log
  (cd "$tmp/nobody-home" && SDL_AUDIODRIVER=dummy exec setpriv --reuid "$nobody_uid" --regid "$(id -g nobody)" \
    --clear-groups env HOME="$tmp/nobody-home" XDG_DATA_HOME=/usr/share XDG_CONFIG_HOME="$tmp/nobody-home/.config" \
    "$tmp/system/prog/bipit" >"$log" 2>&1) &
  game_pid=$!
  pids="$pids $game_pid"
  until_ok 200 grep -q "bipit: the folder /usr/share/bipit/ cannot be made: Permission denied" "$log" ||
    fail "no line names the data folder and the reason"
  until_ok 100 grep -q "Invalid filename. (/usr/share/bipit/bipit.top: " "$log" ||
    fail "the box's failure is not told with its path"
  kill -TERM "$game_pid"
  ended 100
else
  echo "(skipped: needs root and the user nobody)"
fi
echo "places_end: all checks passed"
