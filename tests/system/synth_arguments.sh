#!/bin/sh
# bipit-synth takes one folder to write into; an option or a wrong count of
# arguments is refused before anything is written, and --help only explains.
# Usage: synth_arguments.sh BUILD_DIR SOURCE_DIR. Exit 77: the tool is not built.
set -u
build=$(cd "$1" && pwd)
synth=$build/tools/synth/bipit-synth
[ -x "$synth" ] || { echo "skip: no synthesiser at $synth"; exit 77; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

# ARGS | exit status | what standard output must contain
while IFS='|' read -r args status says; do
  # shellcheck disable=SC2086,SC2116 # the fields' blanks trimmed by splitting
  args=$(echo $args) says=$(echo $says) status=$(echo $status)
  work=$tmp/case
  rm -rf "$work" && mkdir "$work"
  # shellcheck disable=SC2086 # the words of ARGS are the arguments
  (cd "$work" && "$synth" $args >"$tmp/out" 2>"$tmp/err")
  got=$?
  [ "$got" = "$status" ] || fail "bipit-synth $args: exit $got, not $status ($(cat "$tmp/err"))"
  [ -z "$says" ] || grep -q -- "$says" "$tmp/out" || fail "bipit-synth $args: no '$says' on standard output"
  [ -z "$(ls -A "$work")" ] || fail "bipit-synth $args wrote $(ls -A "$work")"
  [ "$status" = 0 ] || grep -q usage "$tmp/err" || fail "bipit-synth $args: no usage on standard error"
done <<'CASES'
--help      | 0 | usage: bipit-synth OUTDIR
-h          | 0 | usage: bipit-synth OUTDIR
            | 2 |
--out       | 2 |
-           | 2 |
one two     | 2 |
CASES

# A folder is written into, and only that one.
(cd "$tmp" && "$synth" sounds >"$tmp/out" 2>&1) || fail "bipit-synth sounds: $(cat "$tmp/out")"
[ -s "$tmp/sounds/SoundData.cpp" ] || fail "no SoundData.cpp in the folder named"
[ -s "$tmp/sounds/fallsnd.wav" ] || fail "no fallsnd.wav in the folder named"
echo "synth_arguments: all checks passed"
