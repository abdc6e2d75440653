#!/bin/sh
# The desktop entry and the AppStream metainfo pass their validators, and the
# metainfo carries the build's version.
# Usage: desktop_metadata.sh BUILD_DIR SOURCE_DIR. Exit 77: a validator is missing.
set -u
build=$1 src=$2
for tool in desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null 2>&1 || { echo "skip: $tool is missing"; exit 77; }
done
fail() {
  echo "FAIL: $*"
  exit 1
}

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || fail "no project version in $build/CMakeCache.txt"

# desktop-file-validate prints hints and warnings but fails only on errors;
# any message at all is a fault here.
out=$(desktop-file-validate "$src/data/bipit.desktop" 2>&1) || fail "desktop entry: $out"
[ -z "$out" ] || fail "desktop entry: $out"

set -- "$build"/data/*.metainfo.xml
[ $# = 1 ] && [ -f "$1" ] || fail "expected one metainfo file in $build/data, found: $*"
metainfo=$1
appstreamcli validate --no-net "$metainfo" || fail "metainfo does not validate"
id=$(basename "$metainfo" .metainfo.xml)
grep -q "<id>$id</id>" "$metainfo" || fail "metainfo file name does not match its id $id"
grep -q "<release version=\"$version\" date=\"[0-9-]*\"" "$metainfo" ||
  fail "metainfo does not name release $version"
echo "desktop_metadata: all checks passed"
