#!/bin/sh
# A record saved in one run is the table the next run loads, exactly as the
# first run showed it: once for a short table with an accented name, once for
# a table of long names that had to be shortened to fit the score file.
# Usage: table_reload.sh BUILD_DIR SOURCE_DIR.
set -u
driver="$1/bipit-driver"
[ -x "$driver" ] || { echo "skip: no driver at $driver"; exit 77; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

# Plays to the game-over panel with MAXSCORE as the run's best, types NAME and
# prints the table shown as two lines, names and scores joined by ",".
record() {
  dir=$1 names=$2 scores=$3 maxscore=$4 name=$5
  {
    echo "dir $dir"
    echo "start"
    echo "frame 3"
    [ -n "$names" ] && echo "set topnames1 $names" && echo "set topscores1 $scores"
    echo "frame 2"
    echo "key space"
    echo "until gamestate=1 2"
    echo "key enter"
    echo "pit 0 3 11111111111."
    echo "key down"
    echo "until gamestate=1 100"
    echo "set maxscore $maxscore"
    echo "key n"
    echo "type $name"
    echo "key enter"
    for r in 0 1 2 3 4 5 6 7 8 9; do echo "get topten.n$r"; done
    for r in 0 1 2 3 4 5 6 7 8 9; do echo "get topten.s$r"; done
  } | "$driver" >"$dir/first.log" 2>&1 || fail "first run: $(cat "$dir/first.log")"
  grep -q '^> fscommand savetopten ' "$dir/first.log" || fail "nothing saved in $dir"
  shown_names=$(sed -n 's/^topten\.n[0-9]=//p' "$dir/first.log" | paste -sd,)
  shown_scores=$(sed -n 's/^topten\.s[0-9]=//p' "$dir/first.log" | paste -sd,)
}

reload() {
  dir=$1
  printf 'dir %s\nstart\nframe 5\nget topnames\nget topscores\nfile\n' "$dir" | "$driver" >"$dir/second.log" 2>&1 ||
    fail "second run: $(cat "$dir/second.log")"
  loaded_names=$(sed -n 's/^topnames=//p' "$dir/second.log")
  loaded_scores=$(sed -n 's/^topscores=//p' "$dir/second.log")
  [ "$loaded_names" = "$shown_names" ] || fail "$dir: names shown '$shown_names', loaded '$loaded_names'"
  [ "$loaded_scores" = "$shown_scores" ] || fail "$dir: scores shown '$shown_scores', loaded '$loaded_scores'"
}

mkdir "$tmp/short"
record "$tmp/short" "" "" 5000 "Zoë Ångström"
reload "$tmp/short"
case "$shown_names" in Author,"Zoë Ångström",*) ;; *) fail "short table: $shown_names" ;; esac

# Ten names of 36 characters and scores of four digits fill the file to 421
# code units; a seven-digit record with a 40-character name must give way.
long=""
for i in 0 1 2 3 4 5 6 7 8 9; do long="$long${long:+|}Name$i-abcdefghijklmnopqrstuvwxyz0123456789"; done
long=$(printf '%s' "$long" | sed 's/\(Name[0-9]-.\{30\}\)[^|]*/\1/g')
mkdir "$tmp/long"
record "$tmp/long" "$long" "9000|8900|8800|8700|8600|8500|8400|8300|8200|8100" 1234567 \
  "The Incomparable Maximiliana of Long Names Forever"
reload "$tmp/long"
grep -q '^file 844$' "$tmp/long/second.log" || fail "long table: $(grep '^file' "$tmp/long/second.log")"
echo "ok"
