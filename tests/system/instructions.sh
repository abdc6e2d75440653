#!/bin/sh
# Instructions of the frames that matter, counted by callgrind, which repeats
# to a fraction of a percent where timings do not. build/tests/bipit-heaviest-frame
# dumps one count per phase: "steady", the timed heaviest frames alone (their
# warm-up left out), and "first SCREEN", the first frame of each screen drawn
# with a cold cache. Each is compared with its figure in
# tests/perf/frame.instructions: the steady frames fail when they grow by more
# than 5 % (a frame made 10 % slower must fail), a first frame by more than
# 10 % (it is mostly cairo and Pango drawing, which moves more with their
# versions). BIPIT_UPDATE=1 records the new figures.
# Usage: instructions.sh BUILD_DIR SOURCE_DIR. Exit 77: no valgrind, or a build
# whose counts cannot be compared (sanitizers, another build type).
set -u
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)
figures=$src/tests/perf/frame.instructions
command -v valgrind >/dev/null 2>&1 || { echo "skip: valgrind is missing"; exit 77; }
grep -q '^CMAKE_BUILD_TYPE:STRING=RelWithDebInfo$' "$build/CMakeCache.txt" ||
  { echo "skip: the figures are for a RelWithDebInfo build"; exit 77; }
grep -q '^BIPIT_SANITIZE:BOOL=ON$' "$build/CMakeCache.txt" && { echo "skip: sanitizer build"; exit 77; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
(cd "$tmp" && valgrind --tool=callgrind --collect-atstart=no \
  --callgrind-out-file="$tmp/out" "$build/tests/bipit-heaviest-frame") >"$tmp/log" 2>&1 ||
  { cat "$tmp/log"; echo "FAIL: the frames did not run"; exit 1; }
# One line a phase: count, then the phase's name.
for f in "$tmp"/out.*; do
  awk '/^desc: Trigger: Client Request: / { sub(/^desc: Trigger: Client Request: /, ""); name = $0 }
       /^summary:/ { count = $2 }
       END { if (name != "" && count != "") print count, name }' "$f"
done | sort -k2 >"$tmp/counts"
grep -q ' steady$' "$tmp/counts" || { cat "$tmp/log"; echo "FAIL: no steady count in the callgrind output"; exit 1; }

if [ -n "${BIPIT_UPDATE:-}" ]; then
  { echo "# instructions phase (BIPIT_UPDATE=1 tests/system/instructions.sh BUILD_DIR . records them)"
    cat "$tmp/counts"; } >"$figures"
  cat "$tmp/counts"
  echo "recorded"
  exit 0
fi
awk 'NR == FNR { if ($1 !~ /^#/) { c = $1; $1 = ""; recorded[substr($0, 2)] = c }; next }
     { c = $1; $1 = ""; name = substr($0, 2); seen[name] = 1
       limit = name == "steady" ? 1.05 : 1.10
       if (!(name in recorded)) { printf "FAIL: %s: %d instructions, none recorded\n", name, c; bad = 1; next }
       r = recorded[name]
       printf "%-18s %12d instructions, recorded %12d (%+.1f %%)\n", name, c, r, (c / r - 1) * 100
       if (c > r * limit) { printf "FAIL: %s: %.1f %% more than recorded, at most %.0f %%\n", name,
                                   (c / r - 1) * 100, (limit - 1) * 100; bad = 1 }
       else if (c < r * 0.80) printf "note: %s: %.1f %% fewer; BIPIT_UPDATE=1 records the new figure\n",
                                     name, (1 - c / r) * 100 }
     END { for (n in recorded) if (!(n in seen)) { printf "FAIL: %s: no count\n", n; bad = 1 }
           exit bad }' "$figures" "$tmp/counts"
