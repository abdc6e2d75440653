#!/bin/sh
# Closing the program on real files: with the sound as at start or switched
# twice the score file is not touched at all; switched once, only its last
# code unit changes; deleted while the program runs, the close fails with
# "File not found" and the window stays, and switching back lets it close
# without making a new file.
# Usage: close_cases.sh BUILD_DIR SOURCE_DIR.
set -u
driver="$1/bipit-driver"
[ -x "$driver" ] || { echo "skip: no driver at $driver"; exit 77; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

# Runs one program: start, the start-up script, SWITCHES presses of S, close.
run() {
  dir=$1 switches=$2
  {
    echo "dir $dir"
    echo "start"
    echo "frame 5"
    i=0
    while [ $i -lt "$switches" ]; do echo "key s"; i=$((i + 1)); done
    echo "close"
  } | "$driver" >"$tmp/run.log" 2>&1 || fail "run: $(cat "$tmp/run.log")"
  grep -q '^> exit$' "$tmp/run.log" || fail "the program did not end: $(cat "$tmp/run.log")"
  ! grep -q '^> dialog' "$tmp/run.log" || fail "an error box: $(grep '^> dialog' "$tmp/run.log")"
}
# The file's inode and modification time: both stay while nothing writes it.
stamp() { stat -c '%i %y' "$1/bipit.top"; }

d=$tmp/keep
mkdir "$d"
run "$d" 0
cp "$d/bipit.top" "$tmp/first.top"
for switches in 0 2; do
  before=$(stamp "$d")
  sleep 0.01
  run "$d" $switches
  [ "$(stamp "$d")" = "$before" ] || fail "switched $switches times: the file was written"
  cmp -s "$d/bipit.top" "$tmp/first.top" || fail "switched $switches times: the file changed"
done

echo "-- switched once: the same size, only the last code unit may differ"
run "$d" 1
[ "$(wc -c <"$d/bipit.top")" -eq 208 ] || fail "size $(wc -c <"$d/bipit.top")"
changed=$(cmp -l "$tmp/first.top" "$d/bipit.top" | awk '{ print $1 }' | paste -sd,)
case "$changed" in 207 | 208 | 207,208) ;; *) fail "bytes changed: '$changed'" ;; esac
printf 'dir %s\nstart\nframe 5\nget soundenabled0\n' "$d" | "$driver" >"$tmp/next.log" 2>&1
grep -q '^soundenabled0=0$' "$tmp/next.log" || fail "next start: $(cat "$tmp/next.log")"

echo "-- deleted during the run"
d=$tmp/gone
mkdir "$d"
mkfifo "$tmp/in"
"$driver" <"$tmp/in" >"$tmp/gone.log" 2>&1 &
pid=$!
exec 3>"$tmp/in"
printf 'dir %s\nstart\nframe 5\nkey s\n' "$d" >&3
# The start writes the default table; once it is there, take it away.
i=0
while [ ! -f "$d/bipit.top" ]; do
  i=$((i + 1))
  [ $i -lt 200 ] || fail "no score file after start"
  sleep 0.05
done
rm "$d/bipit.top"
printf 'close\nget soundenabled\nkey s\nclose\n' >&3
exec 3>&-
wait $pid || fail "driver: $(cat "$tmp/gone.log")"
expected='> dialog Bipit | File not found.
soundenabled=0
> exit'
[ "$(grep -v '^> sound\|^> fscommand\|^> stopsounds' "$tmp/gone.log")" = "$expected" ] ||
  fail "$(cat "$tmp/gone.log")"
[ -z "$(ls -A "$d")" ] || fail "files left: $(ls -A "$d")"
echo "ok"
