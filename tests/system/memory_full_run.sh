#!/bin/sh
# A whole run of the program for the leak checkers: the title played out,
# a game at speed 0 to its end, another at speed 9 from the game-over panel,
# a record with a long right-to-left name, the table, the promotion screen
# with a link, and the exit. In a sanitizer build the driver carries
# LeakSanitizer, which fails the run on a leak at exit; in the plain build the
# same run goes through valgrind, which must find no error and no leak.
# Usage: memory_full_run.sh BUILD_DIR SOURCE_DIR
set -eu
build=$1
driver=$build/bipit-driver
[ -x "$driver" ] || { echo "no driver at $driver"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

drops() {
  i=0
  while [ $i -lt 120 ]; do
    echo "key space"
    echo "frame 12"
    i=$((i + 1))
  done
}
{
  echo "dir $work"
  echo "checkeach on"
  echo start
  echo "until gamestate=1 3000"
  echo "key enter"
  drops
  echo "until gamestate=1 100"
  echo "key 9"
  echo "key y"
  drops
  echo "until gamestate=1 100"
  echo "key n"
  echo "type שלום עולם ‮evil‬ and a long tail of letters"
  echo "key enter"
  echo "get topten._name"
  echo "click 300 485"
  echo "frame 40"
  echo "click 200 270"
  echo "frame 20"
  echo "key esc"
} >"$work/run.scn"

if grep -q '^BIPIT_SANITIZE:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null; then
  checker="LeakSanitizer"
  ASAN_OPTIONS=detect_leaks=1:${ASAN_OPTIONS:-} "$driver" "$work/run.scn" >"$work/out" 2>"$work/err" || {
    cat "$work/err"
    exit 1
  }
else
  command -v valgrind >/dev/null || { echo "valgrind is not installed"; exit 77; }
  checker="valgrind"
  valgrind --quiet --error-exitcode=9 --leak-check=full --show-leak-kinds=definite,indirect \
    --errors-for-leak-kinds=definite,indirect "$driver" "$work/run.scn" >"$work/out" 2>"$work/err" || {
    cat "$work/err"
    exit 1
  }
fi

# The run went where it was meant to.
for want in '> fscommand savetopten ' 'topten._name=topten' '> url https://' '> exit'; do
  grep -q "^$want" "$work/out" || { echo "the run never got to: $want"; tail -n 20 "$work/out"; exit 1; }
done
if grep -q '^! \|^error: ' "$work/out"; then
  grep '^! \|^error: ' "$work/out" | head
  exit 1
fi
echo "a whole run under $checker: no leak, no error"
