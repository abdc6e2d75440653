#!/bin/sh
# The game on a system without usable fonts, and with one font that no role
# names. In a mount namespace of its own (unshare -m) every font folder is
# covered by an empty one and fontconfig reads a setup with no fonts: the game
# must say so on standard error and end with status 1 before any window, never
# by a signal. With only one unnamed font, every role falls back to it.
# Usage: no_fonts.sh BUILD_DIR SOURCE_DIR. Needs root (for the mounts).
set -u
game=$(cd "$1" && pwd)/bipit
driver=$(cd "$1" && pwd)/bipit-driver
[ -x "$game" ] && [ -x "$driver" ] || { echo "skip: no game or driver in $1"; exit 77; }
[ "$(id -u)" = 0 ] || { echo "skip: the mounts need root"; exit 77; }
unshare -m true 2>/dev/null || { echo "skip: no mount namespace here"; exit 77; }
# Without fonts Pango drops fontconfig's patterns it would otherwise keep:
# the sanitizer build's leak check skips what lsan.supp names, as elsewhere.
LSAN_OPTIONS="suppressions=$(cd "$2" && pwd)/tests/system/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export LSAN_OPTIONS
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}
mkdir "$work/empty" "$work/one" "$work/cache"
one=$(fc-list --format '%{file}\n' 'DejaVu Serif:style=Book' 2>/dev/null | head -1)

# setup DIR: a fontconfig setup that reads only DIR.
setup() {
  cat >"$work/fonts-$2.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig><dir>$1</dir><cachedir>$work/cache</cachedir></fontconfig>
CONF
}
setup "$work/empty" none
setup "$work/one" one

# inside SETUP COMMAND...: runs COMMAND with every font folder covered.
inside() {
  conf=$1
  shift
  unshare -m sh -c '
    empty=$1; shift
    for d in /usr/share/fonts /usr/local/share/fonts /usr/share/wine/fonts "$HOME/.fonts" \
             "$HOME/.local/share/fonts" /var/cache/fontconfig; do
      [ -d "$d" ] && mount --bind "$empty" "$d"
    done
    exec "$@"' sh "$work/empty" env FONTCONFIG_FILE="$conf" "$@"
}

inside "$work/fonts-none.conf" "$game" >"$work/out" 2>"$work/err"
status=$?
[ $status -lt 128 ] || fail "ended by signal $((status - 128)): $(cat "$work/err")"
[ $status = 1 ] || fail "status $status, not 1: $(cat "$work/err")"
grep -q 'no usable font' "$work/err" || fail "no clear message: $(cat "$work/err")"
echo "no fonts: status $status, \"$(head -1 "$work/err")\""

# The driver draws the table screen without any font too, and says which
# family each role has.
printf 'fonts\nstart\nframe 5\ncall showTopTen\nshot %s\n' "$work/none.png" |
  inside "$work/fonts-none.conf" "$driver" >"$work/out" 2>&1
status=$?
[ $status = 0 ] || fail "the driver without fonts: status $status: $(cat "$work/out")"
grep -q '^font display none$' "$work/out" || fail "roles without fonts: $(cat "$work/out")"

if [ -n "$one" ]; then
  cp "$one" "$work/one/"
  printf 'fonts\n' | inside "$work/fonts-one.conf" "$driver" >"$work/out" 2>"$work/err" ||
    fail "one font: $(cat "$work/out" "$work/err")"
  want=$(printf 'font display DejaVu Serif\nfont table DejaVu Serif\nfont sans DejaVu Serif')
  [ "$(cat "$work/out")" = "$want" ] || fail "with one font the roles are: $(cat "$work/out")"
  echo "one unnamed font: every role falls back to it"
fi
