#!/bin/sh
# Instructions of the heaviest frame (tick and render), counted by callgrind,
# which repeats to a fraction of a percent where timings do not: fails when
# they grow by more than 10 % over the figure kept in
# tests/perf/heaviest_frame.instructions. BIPIT_UPDATE=1 records the new figure.
# Usage: instructions.sh BUILD_DIR SOURCE_DIR. Exit 77: no valgrind, or a build
# whose counts cannot be compared (sanitizers, another build type).
set -u
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)
figure=$src/tests/perf/heaviest_frame.instructions
command -v valgrind >/dev/null 2>&1 || { echo "skip: valgrind is missing"; exit 77; }
grep -q '^CMAKE_BUILD_TYPE:STRING=RelWithDebInfo$' "$build/CMakeCache.txt" ||
  { echo "skip: the figure is for a RelWithDebInfo build"; exit 77; }
grep -q '^BIPIT_SANITIZE:BOOL=ON$' "$build/CMakeCache.txt" && { echo "skip: sanitizer build"; exit 77; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
(cd "$tmp" && valgrind --tool=callgrind --toggle-collect=heaviest_frames \
  --callgrind-out-file="$tmp/out" "$build/tests/bipit-heaviest-frame") >"$tmp/log" 2>&1 ||
  { cat "$tmp/log"; echo "FAIL: the heaviest frame did not run"; exit 1; }
count=$(awk '/^summary:/ {print $2}' "$tmp/out")
[ -n "$count" ] || { cat "$tmp/log"; echo "FAIL: no count in the callgrind output"; exit 1; }

if [ -n "${BIPIT_UPDATE:-}" ]; then
  echo "$count" >"$figure"
  echo "recorded $count instructions"
  exit 0
fi
recorded=$(cat "$figure")
echo "heaviest frames: $count instructions, recorded $recorded"
awk -v c="$count" -v r="$recorded" 'BEGIN {
  if (c > r * 1.10) { printf "FAIL: %.1f %% more than recorded\n", (c / r - 1) * 100; exit 1 }
  if (c < r * 0.80) printf "note: %.1f %% fewer than recorded; BIPIT_UPDATE=1 records the new figure\n", (1 - c / r) * 100
}'
