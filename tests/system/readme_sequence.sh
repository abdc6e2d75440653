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
git clone -q --shared --no-checkout "$src" "$clone" && git -C "$clone" checkout -q "$head" ||
  fail "cannot clone $src"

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

# STEP: run the commands on standard input in the clone; no warnings allowed.
step() {
  (cd "$clone" && HOME=$tmp/home sh -eu) >"$tmp/log" 2>&1 || fail "$1 failed"
  ! grep -n 'warning:' "$tmp/log" || fail "$1 printed warnings"
}

mkdir -p "$tmp/home"
test_configure | step "the test command's configure"
cmake_lines "$clone/tools/play" | step "the play command's build"
[ -x "$clone/build-play/bipit" ] || fail "tools/play built no build-play/bipit"
install_recipe | grep -v '^tools/setup-deps' | step "the install recipe"
[ -x "$tmp/home/.local/bin/bipit" ] || fail "the install recipe put no bipit in ~/.local/bin"
test_configure | step "the test command's configure, again"
(cd "$clone" && ctest --test-dir build -N --no-tests=error) >"$tmp/log" 2>&1 ||
  fail "the test build lists no tests"
grep -q '^Total Tests: [1-9]' "$tmp/log" || fail "the test build lists no tests"
echo "readme_sequence: all checks passed"
