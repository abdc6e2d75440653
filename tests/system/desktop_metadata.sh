#!/bin/sh
# The desktop entry, written for a plain program path and for one that needs
# quoting, and the AppStream metainfo pass their validators without a word;
# the metainfo carries the build's version and addresses, a screenshot with
# its caption, and says that the game advertises.
# Usage: desktop_metadata.sh BUILD_DIR SOURCE_DIR. Exit 77: a validator is missing.
set -u
build=$1 src=$2
for tool in desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null 2>&1 || { echo "skip: $tool is missing"; exit 77; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}
cache() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }

version=$(cache CMAKE_PROJECT_VERSION)
[ -n "$version" ] || fail "no project version in $build/CMakeCache.txt"

# desktop-file-validate prints hints and warnings but fails only on errors;
# any message at all is a fault here.
for program in /usr/games/bipit "/opt/my games/\$HOME \"q\" \`x\` 100%/bi\\pit"; do
  cmake -DBIPIT_DESKTOP_TEMPLATE="$src/data/bipit.desktop.in" -DBIPIT_DESKTOP_PROGRAM="$program" \
    -DBIPIT_WINDOW_CLASS=bipit -DBIPIT_DESKTOP_OUT="$tmp/bipit.desktop" -P "$src/cmake/desktop-entry.cmake" ||
    fail "cannot write the desktop entry for $program"
  out=$(desktop-file-validate "$tmp/bipit.desktop" 2>&1) || fail "desktop entry for $program: $out"
  [ -z "$out" ] || fail "desktop entry for $program: $out"
done
grep -qx 'StartupWMClass=bipit' "$tmp/bipit.desktop" || fail "no StartupWMClass in the entry"

set -- "$build"/data/*.metainfo.xml
[ $# = 1 ] && [ -f "$1" ] || fail "expected one metainfo file in $build/data, found: $*"
metainfo=$1
out=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "metainfo does not validate: $out"
if printf '%s\n' "$out" | grep -E '^ *[EW]:'; then fail "the metainfo validates with warnings"; fi
id=$(basename "$metainfo" .metainfo.xml)
grep -q "<id>$id</id>" "$metainfo" || fail "metainfo file name does not match its id $id"
grep -q "<release version=\"$version\" date=\"[0-9-]*\"" "$metainfo" ||
  fail "metainfo does not name release $version"
for kind in homepage:BIPIT_HOMEPAGE_URL bugtracker:BIPIT_BUGTRACKER_URL; do
  url=$(cache "${kind#*:}")
  grep -qF "<url type=\"${kind%%:*}\">$url</url>" "$metainfo" || fail "no ${kind%%:*} address $url in the metainfo"
done
tr -d '\n' <"$metainfo" | grep -q '<screenshot type="default"> *<caption>[^<][^<]*</caption> *<image>https://[^<]*</image>' ||
  fail "no default screenshot with a caption and an image"
grep -q '<content_attribute id="money-advertising">' "$metainfo" ||
  fail "the content rating does not tell of the last screen's advertising"
if grep -n '\.example[/"<]' "$metainfo"; then fail "a placeholder address in the metainfo"; fi
echo "desktop_metadata: all checks passed"
