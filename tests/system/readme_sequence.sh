#!/bin/sh
# The README's commands one after another on one fresh clone, as a newcomer
# runs them: the test command's configure, the play command's build, the
# install recipe, the test command's configure again. Each must succeed
# without a warning, and the last must still find the tests. The test
# command's own builds are left out: the rest of the suite is theirs.
# Usage: readme_sequence.sh BUILD_DIR SOURCE_DIR. Exit 77: no git checkout.
set -u
src=$(cd "$2" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() {
  echo "FAIL: $*"
  [ -f "$tmp/log" ] && tail -n 30 "$tmp/log"
  exit 1
}
head=$(git -C "$src" rev-parse HEAD 2>/dev/null) || { echo "skip: $src is no git checkout"; exit 77; }
clone=$tmp/clone
git clone -q --shared --no-checkout "$src" "$clone" || fail "cannot clone $src"
git -C "$clone" checkout -q "$head" || fail "cannot check out $head"

# The commands of a script, from its first cmake line to its last one, with
# the lines they continue on; what runs the game is left out.
cmake_lines() {
  sed -n '/^ *cmake /,$p' "$1" | sed '/^exec /d'
}
# The test command's configure of build/, up to its first build.
test_configure() {
  cmake_lines "$clone/tools/test" | sed -n '1,/>\/dev\/null$/p'
}
# The indented lines of the README's install recipe.
install_recipe() {
  sed -n '/^A user install/,/^The score file/p' "$clone/README.md" | sed -n 's/^    //p'
}

# The install recipe less the install of packages, which is the test set's.
install_commands() {
  install_recipe | grep -v '^tools/setup-deps'
}

# STEP LISTER: runs the commands that LISTER prints in the clone; no warnings
# allowed. The commands go through a file, not a pipe, so that a failed check
# ends this script, not a pipeline's subshell.
step() {
  "$2" >"$tmp/commands"
  [ -s "$tmp/commands" ] || fail "$1: no commands found"
  (cd "$clone" && HOME=$tmp/home sh -eu <"$tmp/commands") >"$tmp/log" 2>&1 || fail "$1 failed"
  # With the lines GCC prints before a warning ("In function", "inlined
  # from"): the header's line alone does not say which source it came from.
  ! grep -n -B 6 'warning:' "$tmp/log" || fail "$1 printed warnings"
}
play_build() { cmake_lines "$clone/tools/play"; }

mkdir -p "$tmp/home"
step "the test command's configure" test_configure
step "the play command's build" play_build
[ -x "$clone/build-play/bipit" ] || fail "tools/play built no build-play/bipit"
step "the install recipe" install_commands
[ -x "$tmp/home/.local/bin/bipit" ] || fail "the install recipe put no bipit in ~/.local/bin"
step "the test command's configure, again" test_configure
(cd "$clone" && ctest --test-dir build -N --no-tests=error) >"$tmp/log" 2>&1 ||
  fail "the test build lists no tests"
grep -q '^Total Tests: [1-9]' "$tmp/log" || fail "the test build lists no tests"
echo "readme_sequence: all checks passed"
