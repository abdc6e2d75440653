#!/bin/sh
# `cmake --install` puts the program in a folder of its own with a link to it
# on the PATH, and the desktop entry, icons, metainfo and manual page where the
# desktop looks for them; a staged install (DESTDIR) keeps the link working,
# and a build configured without a prefix installs for the user under ~/.local.
# Usage: install_layout.sh BUILD_DIR SOURCE_DIR. Exit 77: the program is not built.
set -u
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)
[ -x "$build/bipit" ] || { echo "skip: no program at $build/bipit"; exit 77; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

# Installs from this build hold its manifest; the lock keeps installs of
# tests running side by side from writing it at the same time.
install_to() {
  flock "$build/install.lock" sh -c 'cmake --install "$1" --prefix "$2" >"$3/install.log" 2>&1 &&
    cp "$1/install_manifest.txt" "$3/manifest"' sh "$build" "$1" "$tmp" ||
    { cat "$tmp/install.log"; fail "cmake --install --prefix $1 failed"; }
}

# Width and height of a PNG file, from its header.
png_size() {
  od -An -tu1 -j16 -N8 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}'
}

prefix=$tmp/prefix
install_to "$prefix"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
desktop=$(cd "$prefix/share/applications" 2>/dev/null && ls -- *.desktop)
id=${desktop%.desktop}
[ -n "$id" ] || fail "no desktop entry in share/applications"

# What must be where, and what it must be.
while read -r kind path; do
  f=$prefix/$path
  case $kind in
    program) [ -f "$f" ] && [ ! -L "$f" ] && [ -x "$f" ] || fail "$path is not the program file" ;;
    file) [ -f "$f" ] && [ -s "$f" ] || fail "$path is missing or empty" ;;
    png*)
      [ -f "$f" ] || fail "$path is missing"
      [ "$(png_size "$f")" = "${kind#png}" ] || fail "$path is $(png_size "$f"), not ${kind#png}"
      ;;
  esac
done <<LAYOUT
program lib/bipit/bipit
file share/applications/$id.desktop
file share/metainfo/$id.metainfo.xml
file share/man/man6/bipit.6
png32x32 share/icons/hicolor/32x32/apps/bipit.png
png48x48 share/icons/hicolor/48x48/apps/bipit.png
png64x64 share/icons/hicolor/64x64/apps/bipit.png
png128x128 share/icons/hicolor/128x128/apps/bipit.png
png256x256 share/icons/hicolor/256x256/apps/bipit.png
file share/icons/hicolor/scalable/apps/bipit.svg
LAYOUT
cmp -s "$build/bipit" "$prefix/lib/bipit/bipit" || fail "the installed program is not the one built"
cmp -s "$src/data/bipit.svg" "$prefix/share/icons/hicolor/scalable/apps/bipit.svg" ||
  fail "the scalable icon is not data/bipit.svg"

# The launcher is a relative link: the program finds its own folder, and with
# it the score file, through the link.
link=$prefix/bin/bipit
[ -L "$link" ] || fail "bin/bipit is not a symbolic link"
case $(readlink "$link") in /*) fail "bin/bipit points to an absolute path: $(readlink "$link")" ;; esac
[ "$(readlink -f "$link")" = "$(readlink -f "$prefix/lib/bipit/bipit")" ] ||
  fail "bin/bipit leads to $(readlink -f "$link")"
grep -qx "$link" "$tmp/manifest" || fail "the link is not in install_manifest.txt, so it cannot be uninstalled"

# The entry starts the installed program by its path, with no help from the
# PATH, and shows an icon that is installed.
grep -qx "Exec=$prefix/lib/bipit/bipit" "$prefix/share/applications/$id.desktop" ||
  fail "the entry does not run $prefix/lib/bipit/bipit: $(grep Exec= "$prefix/share/applications/$id.desktop")"
grep -qx 'Icon=bipit' "$prefix/share/applications/$id.desktop" || fail "the entry does not show the icon bipit"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$prefix/share/metainfo/$id.metainfo.xml" ||
  fail "the metainfo does not launch $id.desktop"
grep -q "<release version=\"$version\"" "$prefix/share/metainfo/$id.metainfo.xml" ||
  fail "the installed metainfo is not of version $version"
grep -q "\"Bipit $version\"" "$prefix/share/man/man6/bipit.6" || fail "the installed manual page is not of version $version"

# Staged for a package: everything under DESTDIR, the link still leads to the program.
stage=$tmp/stage
flock "$build/install.lock" env DESTDIR="$stage" cmake --install "$build" --prefix /usr >"$tmp/stage.log" 2>&1 ||
  { cat "$tmp/stage.log"; fail "staged install failed"; }
[ "$(readlink -f "$stage/usr/bin/bipit")" = "$(readlink -f "$stage/usr/lib/bipit/bipit")" ] ||
  fail "staged bin/bipit leads to $(readlink -f "$stage/usr/bin/bipit")"
grep -qx "Exec=/usr/lib/bipit/bipit" "$stage/usr/share/applications/$id.desktop" ||
  fail "the staged entry does not run /usr/lib/bipit/bipit: $(grep Exec= "$stage/usr/share/applications/$id.desktop")"
[ ! -e "$stage/usr/share/bipit/installed-files" ] || fail "a staged install keeps a list for uninstalling"

# Uninstalling after two installs removes what either put there, and only
# that: the players' score file and another program's files stay.
cp "$tmp/manifest" "$tmp/manifest.first"
install_to "$prefix"
printf 'table' >"$prefix/lib/bipit/bipit.top"
printf '[Desktop Entry]\n' >"$prefix/share/applications/other.desktop"
cmake -DPREFIX="$prefix" -P "$src/cmake/uninstall-files.cmake" >"$tmp/uninstall.log" 2>&1 ||
  { cat "$tmp/uninstall.log"; fail "uninstall failed"; }
while read -r f; do
  [ ! -e "$f" ] && [ ! -L "$f" ] || fail "uninstall left $f"
done <<EOF_LIST
$(cat "$tmp/manifest.first" "$tmp/manifest")
EOF_LIST
left=$(cd "$prefix" && find . -type f -o -type l | sort | tr '\n' ' ')
[ "$left" = "./lib/bipit/bipit.top ./share/applications/other.desktop " ] || fail "uninstall left: $left"
[ ! -e "$prefix/share/bipit" ] || fail "uninstall left the folder share/bipit"

# The default prefix: ~/.local of whoever configures, unless a prefix is given.
generator=$(sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' "$build/CMakeCache.txt")
configured_prefix() {
  dir=$1
  shift
  HOME=$tmp/home cmake -S "$src" -B "$dir" -G "$generator" -DBUILD_TESTING=OFF -DBIPIT_BENCH=OFF "$@" \
    >"$dir.log" 2>&1 || { cat "$dir.log"; fail "configure of $dir failed"; }
  sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$dir/CMakeCache.txt"
}
mkdir -p "$tmp/home"
p=$(configured_prefix "$tmp/default") || exit 1
[ "$p" = "$tmp/home/.local" ] || fail "default prefix is $p, not $tmp/home/.local"
p=$(configured_prefix "$tmp/default") || exit 1
[ "$p" = "$tmp/home/.local" ] || fail "a second configure changed the prefix to $p"
p=$(configured_prefix "$tmp/given" -DCMAKE_INSTALL_PREFIX=/usr/local -DBIPIT_PUBLISHER_URL=https://games.example.net/ \
  "-DBIPIT_PRODUCT_URLS=https://a.example.net/;https://b.example.net/;https://c.example.net/;https://d.example.net/") || exit 1
[ "$p" = /usr/local ] || fail "the given prefix /usr/local became $p"

# The addresses are settings of the build, and only plain web addresses pass.
grep -q '"https://games.example.net/"' "$tmp/given/generated/config/Addresses.h" ||
  fail "the publisher's address given to the build is not the game's"
grep -q '"https://d.example.net/"' "$tmp/given/generated/config/Addresses.h" ||
  fail "the product addresses given to the build are not the game's"
for bad in '-DBIPIT_PUBLISHER_URL=https://x.example.net/"); system("id' -DBIPIT_PUBLISHER_URL=javascript:alert \
  '-DBIPIT_PRODUCT_URLS=https://a.example.net/;https://b.example.net/'; do
  if HOME=$tmp/home cmake -S "$src" -B "$tmp/bad" -G "$generator" -DBUILD_TESTING=OFF "$bad" >"$tmp/bad.log" 2>&1; then
    fail "the build took $bad"
  fi
  grep -q 'BIPIT_P[A-Z_]*URL' "$tmp/bad.log" || { cat "$tmp/bad.log"; fail "no word on the refused $bad"; }
  rm -rf "$tmp/bad"
done

# The uninstall target removes from the configured prefix what an install
# there put, without building anything.
install_to "$tmp/home/.local"
cmake --build "$tmp/default" --target uninstall >"$tmp/target.log" 2>&1 ||
  { cat "$tmp/target.log"; fail "the uninstall target failed"; }
left=$(cd "$tmp/home/.local" && find . -type f -o -type l)
[ -z "$left" ] || fail "the uninstall target left: $left"

echo "install_layout: all checks passed"
