#!/bin/sh
# The Debian package, as an administrator and a player meet it: tools/package
# builds it from the tree, lintian finds no error and no warning in it, and
# `dpkg -i` installs the game as /usr/games/bipit with its menu entry, icons,
# AppStream data and manual page. A player who is not root starts it: the
# table is written in that player's data folder, and read at the next start.
# `dpkg -r` then leaves nothing of the package but the players' tables. The
# build folder of the package also shows that uninstalling after installs
# from two builds into one prefix removes the files of both.
# Usage: debian_package.sh BUILD_DIR SOURCE_DIR.
# Exit 77: not root, a tool is missing, or a bipit package is installed already.
set -u
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)
[ "$(id -u)" = 0 ] || { echo "skip: installing a package needs root"; exit 77; }

. "$src/tests/system/lib/display.sh"
need_tools dpkg-buildpackage dpkg-deb lintian Xvfb openbox xdotool xwininfo wmctrl import convert setpriv flock
player=nobody
fail() {
  echo "FAIL: $*"
  [ -f "$tmp/game.log" ] && { echo "--- game output"; grep -v '^ALSA lib' "$tmp/game.log"; }
  exit 1
}

# One package test on the machine at a time: the package is the machine's.
exec 9>/tmp/bipit-package-test.lock
flock 9
if dpkg-query -W -f='${Status}' bipit 2>/dev/null | grep -q installed; then
  echo "skip: a bipit package is installed on this machine already"
  exit 77
fi

# --- Build and check the package.
deb=$(BIPIT_JOBS=${BIPIT_JOBS:-$(nproc)} "$src/tools/package" "$tmp/deb") || fail "tools/package failed"
lintian --fail-on none -I "$deb" >"$tmp/lintian.log" 2>&1
cat "$tmp/lintian.log"
if grep -E '^[EW]: ' "$tmp/lintian.log"; then fail "lintian reports errors or warnings"; fi

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] ||
  fail "the package is of version $(dpkg-deb -f "$deb" Version), the project of $version"
dpkg-deb -c "$deb" | awk '{ sub(/^\.\//, "/", $6); print $6 }' | grep -v '/$' | sort >"$tmp/files"
for f in /usr/games/bipit /usr/share/man/man6/bipit.6.gz /usr/share/icons/hicolor/48x48/apps/bipit.png \
  /usr/share/icons/hicolor/scalable/apps/bipit.svg /usr/share/doc/bipit/copyright; do
  grep -qx "$f" "$tmp/files" || fail "the package lacks $f"
done
entry=$(grep '^/usr/share/applications/.*\.desktop$' "$tmp/files")
metainfo=$(grep '^/usr/share/metainfo/.*\.metainfo\.xml$' "$tmp/files")
[ -n "$entry" ] && [ -n "$metainfo" ] || fail "the package lacks its desktop entry or metainfo"
if grep -q '^/usr/share/bipit/' "$tmp/files"; then fail "the package holds an uninstall list"; fi
# The package speaks the player's language: every catalogue, the entry and
# the metainfo translated.
languages=$(grep -v '^#' "$src/po/LINGUAS")
for lang in $languages; do
  grep -qx "/usr/share/locale/$lang/LC_MESSAGES/bipit.mo" "$tmp/files" || fail "the package lacks the $lang catalogue"
done
for po in "$src"/po/man/*.po; do
  [ -f "$po" ] || continue
  page=/usr/share/man/$(basename "$po" .po)/man6/bipit.6.gz
  grep -qx "$page" "$tmp/files" || fail "the package lacks $page"
done
dpkg-deb -x "$deb" "$tmp/unpacked"
grep -q '^Name\[de\]=' "$tmp/unpacked$entry" && grep -q '^Comment\[de\]=' "$tmp/unpacked$entry" ||
  fail "the packaged desktop entry has no German name and comment"
grep -q '<summary xml:lang="de">' "$tmp/unpacked$metainfo" || fail "the packaged metainfo has no German summary"
if command -v desktop-file-validate >/dev/null; then
  out=$(desktop-file-validate "$tmp/unpacked$entry" 2>&1) && [ -z "$out" ] || fail "the packaged desktop entry: $out"
fi
if command -v appstreamcli >/dev/null; then
  out=$(appstreamcli validate --no-net "$tmp/unpacked$metainfo" 2>&1) || fail "the packaged metainfo: $out"
  if printf '%s\n' "$out" | grep -E '^ *[EW]:'; then fail "the packaged metainfo validates with warnings"; fi
fi

# --- Install, always removed at the end.
dpkg_locked() {
  # The package lock may be held by another install; wait for it.
  n=600
  while ! "$@" >"$tmp/dpkg.log" 2>&1; do
    grep -q 'lock' "$tmp/dpkg.log" && [ "$n" -gt 0 ] || { cat "$tmp/dpkg.log"; return 1; }
    n=$((n - 1))
    sleep 1
  done
}
installed=no
remove_package() {
  [ "$installed" = yes ] && dpkg_locked dpkg -r bipit && installed=removed
}
trap 'remove_package; cleanup' EXIT
installed=yes
dpkg_locked dpkg -i "$deb" || fail "dpkg -i failed"
[ -x /usr/games/bipit ] || fail "no /usr/games/bipit after dpkg -i"
grep -qx 'Exec=/usr/games/bipit' "$entry" || fail "the installed entry does not run /usr/games/bipit"
env -u LC_ALL -u LC_MESSAGES -u LANG LANGUAGE=de /usr/games/bipit --help >"$tmp/help" 2>&1 ||
  fail "LANGUAGE=de /usr/games/bipit --help: status $?"
grep -q 'Im Fenster starten' "$tmp/help" || fail "LANGUAGE=de /usr/games/bipit --help is not German: $(cat "$tmp/help")"

# --- A player who is not root plays, twice.
chmod 711 "$tmp"
home=$tmp/home
mkdir -p "$home"
chown "$player:" "$home"
table=$home/.local/share/bipit/bipit.top
start_display
run_game() {
  rm -f "$tmp/rc"
  (cd "$home" && setpriv --reuid="$player" --regid="$(id -g "$player")" --clear-groups \
    env -i HOME="$home" DISPLAY="$DISPLAY" PATH=/usr/bin:/bin SDL_AUDIODRIVER=dummy \
    /usr/games/bipit >>"$tmp/game.log" 2>&1
    echo $? >"$tmp/rc") &
  pids="$pids $!"
  until_ok 200 main_window || fail "no window \"Bipit\" of 770 x 564 from /usr/games/bipit"
  wid=$(main_window)
  xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid"
}
# S switches the sound; the close then writes the new setting into the
# table's last character.
switch_sound_and_close() {
  want=$1
  xdotool key s
  case $want in
    on) until_ok 50 sound_on || fail "S did not turn the sound on" ;;
    off) until_ok 50 sound_off || fail "S did not turn the sound off" ;;
  esac
  wmctrl -i -c "$wid"
  until_ok 150 test -s "$tmp/rc" || fail "the game did not end after the close request"
  [ "$(cat "$tmp/rc")" = 0 ] || fail "exit status $(cat "$tmp/rc")"
}

run_game
until_ok 100 test -s "$table" || fail "no table in the player's data folder $table"
[ "$(stat -c %U "$table")" = "$player" ] || fail "the table belongs to $(stat -c %U "$table")"
cp "$table" "$tmp/first.top"
until_ok 100 sound_on || fail "the first start does not show the sound on"
switch_sound_and_close off
cmp -s "$table" "$tmp/first.top" && fail "closing after the sound was switched did not write the table"
# The next start reads the table: the sound is off from the start, and
# switching it on writes the first table back.
run_game
until_ok 100 above "$sound_button" 0.1 || fail "the second start shows no Sound button"
sound_off || fail "the second start shows the sound on: it did not read the table"
switch_sound_and_close on
cmp -s "$table" "$tmp/first.top" || fail "the second start did not write the table the first one wrote"
others=$(find "$home" -name bipit.top ! -path "$table")
[ -z "$others" ] || fail "other tables appeared: $others"

# --- Removed: nothing of the package stays, the player's table does.
remove_package || fail "dpkg -r failed"
while read -r f; do
  [ ! -e "$f" ] || fail "$f is still there after dpkg -r"
done <"$tmp/files"
[ -s "$table" ] || fail "dpkg -r took the player's table"

# --- Installs from two builds into one prefix, then one uninstall.
obj=$(dirname "$deb")/bipit-$version/debian/build
prefix=$tmp/twice
cmake --install "$obj" --prefix "$prefix" >"$tmp/twice.log" 2>&1 || { cat "$tmp/twice.log"; fail "install from the package's build"; }
flock "$build/install.lock" cmake --install "$build" --prefix "$prefix" >>"$tmp/twice.log" 2>&1 ||
  { cat "$tmp/twice.log"; fail "install from $build"; }
[ -x "$prefix/games/bipit" ] && [ -x "$prefix/lib/bipit/bipit" ] || fail "the two installs did not both land"
cmake -DPREFIX="$prefix" -P "$src/cmake/uninstall-files.cmake" >>"$tmp/twice.log" 2>&1 ||
  { cat "$tmp/twice.log"; fail "uninstall failed"; }
left=$(cd "$prefix" && find . -type f -o -type l)
[ -z "$left" ] || fail "uninstalling after two installs left: $left"
echo "debian_package: all checks passed"
