#!/bin/sh
# The fonts the package depends on cover every script of its languages: the
# glyph check of every translation, run with fontconfig seeing only the faces
# of the font packages in debian/control's Depends (of each choice the first,
# which is what apt installs), finds a glyph for every letter. A language of
# a new script without a font among them fails here, not on a player's
# desktop. (The game adds Wine's Tahoma itself where fonts-wine, recommended,
# is installed; it covers no script DejaVu does not.)
# Usage: shipped_fonts.sh BUILD_DIR SOURCE_DIR.
# Exit 77: the unit tests are not built, or a font package is not installed.
set -u
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)
tests=$build/tests/bipit-tests
[ -x "$tests" ] || { echo "skip: no unit tests at $tests"; exit 77; }
command -v dpkg-query >/dev/null || { echo "skip: dpkg-query is missing"; exit 77; }
# fontconfig's patterns live as long as the font map: the suite's own list.
LSAN_OPTIONS="suppressions=$src/tests/system/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export LSAN_OPTIONS
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

# The binary package's Depends, its continuation lines joined, one choice a line.
awk '/^Package: bipit$/ { pkg = 1 } pkg && /^Depends:/ { on = 1; sub(/^Depends:/, ""); print; next }
  on && /^ / { print; next } { on = 0 }' "$src/debian/control" | tr ',' '\n' | grep 'fonts-' >"$tmp/choices"
[ -s "$tmp/choices" ] || fail "debian/control's Depends names no font package"

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
{
  echo '<?xml version="1.0"?>'
  echo '<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">'
  echo '<fontconfig>'
  while read -r choice; do
    first=$(printf '%s\n' "$choice" | sed 's/|.*//; s/[[:space:]]//g; s/(.*//')
    installed "$first" || { echo "skip: $first is not installed (tools/setup-deps package)" >&2; exit 77; }
    dpkg-query -L "$first" | grep -E '\.(ttf|otf|ttc)$' | xargs -r -n1 dirname | sort -u | sed 's|.*|  <dir>&</dir>|'
  done <"$tmp/choices"
  echo "  <cachedir>$tmp/cache</cachedir>"
  echo '</fontconfig>'
} >"$tmp/fonts.conf"
grep -q '<dir>' "$tmp/fonts.conf" || fail "the font packages of Depends hold no font files"

FONTCONFIG_FILE=$tmp/fonts.conf "$tests" --gtest_filter='Languages/EveryLetter.*' >"$tmp/out" 2>&1 ||
  { cat "$tmp/out"; echo "--- fonts seen:"; cat "$tmp/fonts.conf"; fail "letters without a glyph in the fonts the package depends on"; }
grep -q '^\[  PASSED  \] [1-9]' "$tmp/out" || { cat "$tmp/out"; fail "the glyph check did not run"; }
echo "shipped_fonts: all checks passed"
