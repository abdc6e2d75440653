#!/bin/sh
# The program killed (SIGKILL) at random moments while it saves one new table
# after another; after each kill a fresh start must load the table that stood
# before the save or the one it was writing, whole, and never the default.
# With the mode "in-place" the table cannot be replaced by a new file (for
# root: it belongs to another user; for anyone else: its folder takes no new
# files), so every save writes it in place through the journal.
#
# The program is the scenario driver, which runs the host's own save over
# real files. Each save puts a record r<k> (30000 + k points) on top of the
# table, so the table after save k is known exactly: r<k> down to r<k-9>,
# then what is left of the starting table.
# Usage: crash_safety.sh BUILD_DIR SOURCE_DIR [KILLS [MODE]]
set -eu
driver=$1/bipit-driver
kills=${3:-${BIPIT_CRASH_KILLS:-120}}
mode=${4:-replace}
[ -x "$driver" ] || { echo "no driver at $driver"; exit 77; }

# In the build folder rather than a temporary one that may live in memory:
# on a real disk each save waits for its data to reach it, which widens the
# moments a kill can fall into.
work=$(cd "$(mktemp -d "$1/crash-XXXXXX")" && pwd)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
# The journal of a write in place goes here, not into the player's home.
export XDG_STATE_HOME="$work/state"

# The starting table: b10 .. b1 with 20010 .. 20001 points.
mkdir "$work/base"
{
  echo "dir $work/base"
  echo start
  echo "frame 5"
  for i in 1 2 3 4 5 6 7 8 9 10; do
    echo "set maxscore $((20000 + i))"
    echo "set maxname b$i"
    echo "call showTopTen"
  done
} | "$driver" >/dev/null

# The saving run: more saves than it can finish before it is killed.
{
  echo "dir $work/game"
  echo start
  echo "frame 5"
  i=1
  while [ $i -le 60000 ]; do
    echo "set maxscore $((30000 + i))"
    echo "set maxname r$i"
    echo "call showTopTen"
    i=$((i + 1))
  done
} >"$work/save.scn"

# The names and scores the table holds after save k: r<k> down, then what is
# left of the starting table, which is the default's "Author" (26121 points,
# above every b) and b10 .. b2 (b1 fell off when b10 went in).
expected() {
  awk -v k="$1" 'BEGIN {
    n = k < 10 ? k : 10
    base[0] = "Author"; basescore[0] = 26121
    for (j = 1; j < 10; j++) { base[j] = "b" (11 - j); basescore[j] = 20000 + 11 - j }
    for (i = 0; i < 10; i++) {
      if (i < n) { name = "r" (k - i); score = 30000 + k - i }
      else { name = base[i - n]; score = basescore[i - n] }
      names = names (i ? "|" : "") name; scores = scores (i ? "|" : "") score
    }
    print "TopNamesText=" names; print "TopScoresText=" scores
  }'
}

inside=0
last=0
n=1
while [ $n -le "$kills" ]; do
  chmod -R u+w "$work/game" 2>/dev/null || true
  rm -rf "$work/game" "$XDG_STATE_HOME"
  mkdir "$work/game"
  cp "$work/base/bipit.top" "$work/game/bipit.top"
  if [ "$mode" = in-place ]; then
    if [ "$(id -u)" = 0 ]; then chown 4242:4242 "$work/game/bipit.top"; else chmod a-w "$work/game"; fi
  fi
  delay=$(awk -v s="$n" 'BEGIN { srand(s); printf "%.3f", rand() * 0.3 }')
  "$driver" "$work/save.scn" >/dev/null 2>&1 &
  pid=$!
  sleep "$delay"
  kill -KILL "$pid" 2>/dev/null || { echo "the saving run ended before the kill ($delay s)"; exit 1; }
  wait "$pid" 2>/dev/null || true
  if [ "$mode" = in-place ]; then
    [ -n "$(ls -A "$XDG_STATE_HOME/bipit" 2>/dev/null)" ] && inside=$((inside + 1))
    if find "$work/game" -mindepth 1 ! -name bipit.top | grep -q .; then
      echo "kill $n: a write in place left a file beside the table"
      exit 1
    fi
  else
    find "$work/game" -mindepth 1 -name 'bipit.top.new*' | grep -q . && inside=$((inside + 1))
  fi

  got=$(printf 'dir %s\nstart\nhost\n' "$work/game" | "$driver" | grep '^Top')
  first=$(echo "$got" | sed -n 's/^TopNamesText=\([^|]*\).*/\1/p')
  case $first in
    r*) k=${first#r} ;;
    Author) k=0 ;;
    *) k=none ;;
  esac
  if [ "$k" = none ] || [ "$got" != "$(expected "$k")" ]; then
    echo "kill $n after $delay s: the next start loaded a table that was never saved:"
    echo "$got"
    exit 1
  fi
  [ "$k" -gt "$last" ] && last=$k
  n=$((n + 1))
done
if [ "$mode" = in-place ]; then left="its journal left"; else left="its new file left beside the table"; fi
echo "$mode: $kills kills, $inside of them inside a save ($left), up to $last saves done;" \
  "every next start loaded a whole table"
