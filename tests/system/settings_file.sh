#!/bin/sh
# The real program's start against what can stand at bipit.conf's path: a
# FIFO, a terabyte, a link to a secret, control characters in a value. Each
# start reaches the display (here an SDL driver that does not exist, so it
# ends there with status 1) instead of hanging or reading without end, says
# in one line what it did with the file, and writes none of the file's bytes
# and no control character to the terminal.
# Usage: settings_file.sh BUILD_DIR SOURCE_DIR.
set -u
build=$(cd "$1" && pwd)
tmp=$(mktemp -d "${TMPDIR:-/tmp}/bipit-settings-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
conf=$tmp/conf/bipit/bipit.conf
fail() {
  echo "FAIL: $*"
  [ -f "$tmp/err" ] && { echo "--- standard error"; cat -v "$tmp/err"; }
  exit 1
}

# Starts the game with bipit.conf as made by "$@"; a start still running
# after 20 s (a hang, or a file read whole) is stopped and fails.
start() {
  rm -rf "$tmp/conf"
  mkdir -p "$tmp/conf/bipit"
  "$@"
  (cd "$tmp" && env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=nosuchdriver SDL_AUDIODRIVER=dummy \
    XDG_CONFIG_HOME="$tmp/conf" XDG_DATA_HOME="$tmp/data" \
    LSAN_OPTIONS="${LSAN_OPTIONS:-}:print_suppressions=0" timeout 20 "$build/bipit" >out 2>err)
  rc=$?
  [ "$rc" != 124 ] || fail "$what: the start did not end"
  [ "$rc" = 1 ] || fail "$what: status $rc"
  grep -q nosuchdriver "$tmp/err" || fail "$what: the start did not reach the display"
}
said() { grep -qF -- "$1" "$tmp/err" || fail "$what: no line saying \"$1\""; }
clean() {
  ! grep -q "$(printf '\033')" "$tmp/err" || fail "$what: an escape character reached the terminal"
  ! grep -q 'root:' "$tmp/err" || fail "$what: the file's content was printed"
}

what="a FIFO"
start mkfifo "$conf"
said "bipit: $conf: The settings file is no regular file; it is left alone and the defaults are used."
[ -p "$conf" ] || fail "$what: not left alone"

what="a sparse file of 1 TB"
start truncate -s 1T "$conf"
said "This is no settings file: it is too large. It is set aside as $conf.broken"
[ "$(stat -c %s "$conf.broken")" = 1099511627776 ] || fail "$what: not set aside whole"

what="a link to a secret"
printf 'root:*:19000:0:99999:7:::\n' >"$tmp/shadow"
start ln -s "$tmp/shadow" "$conf"
said "It is left alone and the defaults are used."
clean
[ -L "$conf" ] || fail "$what: the link was moved"

what="control characters in a value"
start sh -c "printf '[window]\nscale=\033[31mroot:\n' >'$conf'"
said 'scale=\u001B[31mroot: is no number'
! grep -q "$(printf '\033')" "$tmp/err" || fail "$what: an escape character reached the terminal"

what="a broken file, twice"
start sh -c "printf '[window\n' >'$conf'; printf 'earlier\n' >'$conf.broken'"
said "It is set aside as $conf.broken.2 and the defaults are used."
[ "$(cat "$conf.broken")" = earlier ] || fail "$what: the earlier broken file was overwritten"
echo "settings_file: all checks passed"
