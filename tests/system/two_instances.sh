#!/bin/sh
# Two programs save thousands of records each into one folder at once while a
# third reads the file over and over. Every read must be a valid table, no
# save may fail, and the final table must hold the best records of both: a
# save that finds the file changed merges the two tables.
# Usage: two_instances.sh BUILD_DIR SOURCE_DIR [SAVES]
set -eu
driver=$1/bipit-driver
reader=$1/tests/bipit-table-reader
saves=${3:-${BIPIT_TWO_SAVES:-3000}}
[ -x "$driver" ] && [ -x "$reader" ] || { echo "skip: no driver or reader in $1"; exit 77; }
# On the build folder's disk, where each save waits for its data to land.
work=$(cd "$(mktemp -d "$1/two-XXXXXX")" && pwd)
trap 'rm -rf "$work"' EXIT
mkdir "$work/game"
printf 'dir %s\nstart\n' "$work/game" | "$driver" >/dev/null

# Player a saves 100000 + 2i points as a<i>, player b one point more as b<i>.
for who in a b; do
  {
    echo "dir $work/game"
    echo start
    echo "frame 5"
    odd=0
    [ $who = b ] && odd=1
    i=1
    while [ $i -le "$saves" ]; do
      echo "set maxscore $((100000 + 2 * i + odd))"
      echo "set maxname $who$i"
      echo "call showTopTen"
      i=$((i + 1))
    done
  } >"$work/$who.scn"
done

"$reader" "$work/game/bipit.top" "$work/stop" >"$work/reader.out" &
reading=$!
"$driver" "$work/a.scn" >"$work/a.out" 2>&1 &
a=$!
"$driver" "$work/b.scn" >"$work/b.out" 2>&1 &
b=$!
status=0
wait $a || status=1
wait $b || status=1
touch "$work/stop"
wait $reading || { echo "FAIL: $(cat "$work/reader.out")"; exit 1; }
[ $status = 0 ] || { echo "FAIL: a saving run failed"; tail -3 "$work/a.out" "$work/b.out"; exit 1; }
if grep -h '^> dialog' "$work/a.out" "$work/b.out" | head -3 | grep .; then
  echo "FAIL: saves were reported as failed"
  exit 1
fi

# The best ten of both: b<n>, a<n>, b<n-1>, a<n-1>, ... down to a<n-4>.
want=$(awk -v n="$saves" 'BEGIN { for (i = n; i > n - 5; i--) s = s (s ? "|" : "") "b" i "|a" i; print s }')
got=$(printf 'dir %s\nstart\nhost\n' "$work/game" | "$driver" | sed -n 's/^TopNamesText=//p')
[ "$got" = "$want" ] || { echo "FAIL: the final table is $got, not $want"; exit 1; }
sa=$(grep -c '^> fscommand savetopten' "$work/a.out" || true)
sb=$(grep -c '^> fscommand savetopten' "$work/b.out" || true)
echo "two programs, $saves records each ($sa and $sb saved, the rest below the ten best of both" \
  "when made): $(cat "$work/reader.out"); none failed; the final table is the best of both"
