#!/bin/sh
# The table in folders that several players share, each a user of their own
# (setpriv): a shared folder, a sticky one (1777) and one that takes no new
# files, each holding a table that every player may write. Every player's
# save and sound switch must go through and land in the one table; the file
# keeps its owner, group and mode, so the next player still starts; nothing
# is left beside it, and each player's journal is gone.
# Usage: shared_folders.sh BUILD_DIR SOURCE_DIR. Needs root.
set -u
driver=$(cd "$(dirname "$1/bipit-driver")" && pwd)/bipit-driver
[ -x "$driver" ] || { echo "skip: no driver"; exit 77; }
[ "$(id -u)" = 0 ] || { echo "skip: needs root to act as other players"; exit 77; }
command -v setpriv >/dev/null || { echo "skip: no setpriv"; exit 77; }
work=$(mktemp -d)
chmod 755 "$work"
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

# as UID SCENARIO-LINES...: runs the driver as that player, with a state
# folder of the player's own for the journal.
as() {
  uid=$1
  shift
  mkdir -p "$work/state-$uid"
  chown "$uid:$uid" "$work/state-$uid"
  printf '%s\n' "$@" | setpriv --reuid "$uid" --regid "$uid" --clear-groups \
    env HOME="$work/state-$uid" XDG_STATE_HOME="$work/state-$uid" sh -c "umask 022; exec '$driver'"
}

# save UID DIR SCORE NAME: a record, then the sound switched and the window
# closed, so that the close rewrites the flag too. No error box may show.
save() {
  out=$(as "$1" "dir $2" menu "key s" "set maxscore $3" "set maxname $4" \
    "call showTopTen" close 2>&1) || fail "player $1 in $2: $out"
  case $out in *"> dialog"*) fail "player $1 in $2 was shown: $(echo "$out" | grep '> dialog')" ;; esac
  echo "$out" | grep -q '^> exit' || fail "player $1 in $2 could not close"
}

names() { as 0 "dir $1" start host | sed -n 's/^TopNamesText=//p'; }

for kind in shared sticky closed; do
  dir="$work/$kind"
  mkdir "$dir"
  # The table, made by player 4101 as the first start would, then opened to all.
  chmod 0777 "$dir"
  as 4101 "dir $dir" start >/dev/null || fail "first start in $dir"
  chmod 0666 "$dir/bipit.top"
  case $kind in
    shared) chmod 0777 "$dir" ;;
    sticky) chmod 1777 "$dir" ;;
    closed) chmod 0555 "$dir" ;;
  esac
  before=$(stat -c '%u %g %a' "$dir/bipit.top")

  save 4102 "$dir" 30000 bea
  save 4101 "$dir" 31000 ann
  save 4103 "$dir" 29000 cid
  save 4102 "$dir" 32000 bea2

  got=$(names "$dir")
  want="bea2|ann|bea|cid|Author|<empty>|<empty>|<empty>|<empty>|<empty>"
  [ "$got" = "$want" ] || fail "$kind folder: the table is $got, not $want"
  after=$(stat -c '%u %g %a' "$dir/bipit.top")
  [ "$after" = "$before" ] || fail "$kind folder: owner, group and mode went from $before to $after"
  left=$(ls -A "$dir")
  [ "$left" = bipit.top ] || fail "$kind folder: left beside the table: $left"
  for uid in 4101 4102 4103; do
    [ -z "$(ls -A "$work/state-$uid/bipit" 2>/dev/null)" ] || fail "$kind folder: player $uid's journal stayed"
  done
  echo "$kind folder: four saves and four closes by three players, one table: $got ($after)"
done
