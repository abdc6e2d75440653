#!/bin/sh
# The manual page formats without a warning, names the build's version, and
# tells where the table and the settings live, the controls and the options.
# Usage: manual_page.sh BUILD_DIR SOURCE_DIR. Exit 77: man is missing.
set -u
build=$1
command -v man >/dev/null 2>&1 || { echo "skip: man is missing"; exit 77; }
fail() {
  echo "FAIL: $*"
  exit 1
}
page=$build/data/bipit.6
[ -f "$page" ] || fail "no manual page at $page"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || fail "no project version in $build/CMakeCache.txt"

# The check Debian's lintian makes: every groff warning is printed.
warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "groff warns: $warnings"

head -n 1 "$page" | grep -q "^\.TH BIPIT 6 .*\"Bipit $version\"" || fail "the title line does not name version $version"
text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$page" 2>/dev/null)
for section in NAME SYNOPSIS DESCRIPTION OPTIONS CONTROLS FILES "EXIT STATUS"; do
  printf '%s\n' "$text" | grep -q "^$section\$" || fail "no section $section"
done
for word in bipit.top bipit.conf XDG_DATA_HOME XDG_CONFIG_HOME --help --version --fullscreen --window \
  --scale=F F11 Alt+Enter Ctrl+Plus Ctrl+Minus Ctrl+0 pause-on-focus-loss Left Right Up Down Space Enter Esc F1; do
  printf '%s\n' "$text" | grep -qw -- "$word" || fail "the page does not mention $word"
done
echo "manual_page: all checks passed"
