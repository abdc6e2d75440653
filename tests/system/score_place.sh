#!/bin/sh
# Where the table lives. A system-wide install whose program folder may not
# be written keeps it in the XDG data folder, made as needed, and the next
# start reads it from there; without /proc the program still finds its own
# folder from how it was started, and never writes into the current folder.
# Usage: score_place.sh BUILD_DIR SOURCE_DIR. Exit 77: no program, no virtual
# display, or no way to make a folder read-only.
set -u
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)
[ -x "$build/bipit" ] || { echo "skip: no program at $build/bipit"; exit 77; }

. "$src/tests/system/lib/display.sh"
need_tools Xvfb openbox xdotool xwininfo wmctrl flock import convert
fail() {
  echo "FAIL: $*"
  [ -f "$tmp/out.log" ] && { echo "--- game output"; grep -v '^ALSA lib' "$tmp/out.log"; }
  exit 1
}

# Root writes through any mode: the folder is made read-only by a read-only
# bind mount in a mount namespace of its own, the game started inside it.
if [ "$(id -u)" = 0 ]; then
  need_tools unshare mount
  unshare -m true 2>/dev/null || { echo "skip: no mount namespace here"; exit 77; }
fi

prefix=$tmp/prefix
flock "$build/install.lock" cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 ||
  { cat "$tmp/install.log"; fail "cmake --install failed"; }
progdir=$prefix/lib/bipit
[ -x "$progdir/bipit" ] || fail "no program in $progdir"
[ "$(id -u)" = 0 ] || chmod a-w "$progdir"

start_display
data=$tmp/data
mkdir -p "$tmp/work" "$tmp/home"

# Plays one run: starts the game by COMMAND in the folder $tmp/work, in a
# mount namespace of its own that MOUNTS first (as root), with the shell
# commands SETUP run before; waits until the table FILE is there, switches
# the sound once with S and closes the window.
play() {
  mounts=$1 setup=$2 file=$3
  shift 3
  rm -f "$tmp/rc"
  (
    if [ "$(id -u)" = 0 ]; then
      unshare -m sh -c "$mounts && $setup"' && exec "$@"' sh "$@" >"$tmp/out.log" 2>&1
    else
      sh -c "$setup"' && exec "$@"' sh "$@" >"$tmp/out.log" 2>&1
    fi
    echo $? >"$tmp/rc"
  ) &
  pids="$pids $!"
  until_ok 200 main_window || fail "no window \"Bipit\" of 770 x 564"
  wid=$(main_window)
  until_ok 100 test -s "$file" || fail "no table at $file"
  # The tick shows once the start-up script has taken the table in; which
  # way S switches depends on the table.
  until_ok 100 above "$sound_button" 0.1 || fail "no Sound button"
  if sound_on; then want=sound_off; else want=sound_on; fi
  xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid"
  xdotool key --clearmodifiers s
  until_ok 50 "$want" || fail "S did not switch the sound"
  wmctrl -i -c "$wid"
  until_ok 150 test -s "$tmp/rc" || fail "the game did not end after the close"
  [ "$(cat "$tmp/rc")" = 0 ] || fail "exit status $(cat "$tmp/rc")"
}
# The sound flag, the table's last code unit, unscrambled by the driver.
flag() {
  printf 'dir %s\nfile\n' "$(dirname "$1")" | "$build/bipit-driver" | sed -n '2s/.*\(.\)$/\1/p'
}

readonly_mount="mount --bind '$progdir' '$progdir' && mount -o remount,ro,bind '$progdir'"
run_env="cd '$tmp/work' && export HOME='$tmp/home' XDG_DATA_HOME='$data' SDL_AUDIODRIVER=dummy PATH='$prefix/bin:$PATH'"

echo "-- a system-wide install: the table goes to the data folder"
play "$readonly_mount" "$run_env" "$data/bipit/bipit.top" bipit
[ "$(stat -c %s "$data/bipit/bipit.top")" = 208 ] || fail "the table in the data folder is not 208 bytes"
[ "$(flag "$data/bipit/bipit.top")" = 0 ] || fail "the sound setting was not kept in the data folder"
for f in "$progdir/bipit.top" "$tmp/work/bipit.top" "$prefix/bin/bipit.top" "$tmp/home/bipit.top"; do
  [ ! -e "$f" ] || fail "a table appeared at $f"
done

echo "-- the next start reads it there"
play "$readonly_mount" "$run_env" "$data/bipit/bipit.top" bipit
[ "$(flag "$data/bipit/bipit.top")" = 1 ] || fail "the second run did not start from the kept setting"
[ ! -e "$progdir/bipit.top" ] || fail "a table appeared beside the program"

echo "-- no /proc: the program's folder from the way it was started"
# The sanitizers' runtime reads its own settings from /proc and cannot end
# cleanly without it, so that build leaves this part out.
if grep -q '^BIPIT_SANITIZE:BOOL=ON' "$build/CMakeCache.txt"; then
  echo "(skipped: the sanitizer build needs /proc)"
elif [ "$(id -u)" = 0 ]; then
  copy=$tmp/copy
  mkdir -p "$copy"
  cp "$build/bipit" "$copy/"
  hide_proc="mount -t tmpfs none /proc"
  play "$hide_proc" "$run_env" "$copy/bipit.top" ../copy/bipit
  [ "$(flag "$copy/bipit.top")" = 0 ] || fail "the table beside the copy was not the one written"
  rm "$copy/bipit.top"
  play "$hide_proc" "$run_env && export PATH='$copy:$PATH'" "$copy/bipit.top" bipit
  for f in "$tmp/work/bipit.top" "$data/bipit/bipit.top.new"; do
    [ ! -e "$f" ] || fail "a table appeared at $f"
  done
else
  echo "(skipped: hiding /proc needs root)"
fi
echo "score_place: all checks passed"
