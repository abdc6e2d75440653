#!/bin/sh
# The package's compile flags are dpkg-buildflags' alone: the build type is
# debhelper's, so DEB_BUILD_OPTIONS=noopt gives an unoptimised build and
# nothing of CMake's own build types (-O3 -DNDEBUG) is added after them.
# Usage: places_package.sh BUILD_DIR SOURCE_DIR. Exit 77: no debhelper.
set -u
src=$(cd "$2" && pwd)
for tool in dh_auto_configure dpkg-buildflags cmake git; do
  command -v "$tool" >/dev/null 2>&1 || { echo "skip: $tool is missing"; exit 77; }
done
git -C "$src" rev-parse --git-dir >/dev/null 2>&1 || { echo "skip: the source is no git checkout"; exit 77; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() {
  echo "FAIL: $*"
  [ -f "$tmp/configure.log" ] && { echo "--- configure"; tail -n 20 "$tmp/configure.log"; }
  exit 1
}

# The flags of one compile of the program, as the package's configure step
# makes them with DEB_BUILD_OPTIONS=$1.
flags_with() {
  rm -rf "$tmp/tree"
  mkdir "$tmp/tree"
  git -C "$src" ls-files -z | (cd "$src" && xargs -0 cp --parents -t "$tmp/tree") || fail "copying the tree"
  (cd "$tmp/tree" && DEB_BUILD_OPTIONS=$1 debian/rules override_dh_auto_configure) >"$tmp/configure.log" 2>&1 ||
    fail "the package's configure step failed"
  flags=$(find "$tmp/tree" -path '*bipit_posix.dir/flags.make' | head -n 1)
  [ -n "$flags" ] || fail "no flags.make for the program's files"
  sed -n 's/^CXX_FLAGS = //p' "$flags"
}
has() { printf ' %s ' "$1" | grep -q -- " $2 "; }

echo "-- DEB_BUILD_OPTIONS=noopt: -O0 and nothing after it"
got=$(flags_with noopt)
has "$got" -O0 || fail "no -O0: $got"
for f in -O1 -O2 -O3 -DNDEBUG; do
  has "$got" "$f" && fail "$f with noopt: $got"
done

echo "-- by default: dpkg-buildflags' -O2 alone"
got=$(flags_with "")
has "$got" -O2 || fail "no -O2: $got"
has "$got" -O3 && fail "-O3 after dpkg-buildflags' flags: $got"
want=$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CXXFLAGS)
for f in $want; do
  case $f in -ffile-prefix-map=*) continue ;; esac
  has "$got" "$f" || fail "dpkg-buildflags' $f is missing: $got"
done
echo "places_package: all checks passed"
