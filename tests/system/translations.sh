#!/bin/sh
# The game in another language where players meet it: --help and the command
# line's complaints follow LANGUAGE, LANG (a locale that is not installed
# too) and the settings file's [game] language, English stays as it is; an
# install puts every catalogue in the prefix's locale folder, where the
# installed program finds it from its own folder; the installed desktop
# entry and metainfo carry the translations and still validate; the settings
# file's complaints and the translated manual pages are in each language. A
# Debian package in build-deb/, when there is one, carries them too.
# Usage: translations.sh BUILD_DIR SOURCE_DIR. Exit 77: the program is not built.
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
# The game with a settings folder of the test's own and no desktop language
# but what the call gives.
game() {
  env -u LANGUAGE -u LC_ALL -u LC_MESSAGES -u LANG -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME="$tmp/config" \
    XDG_DATA_HOME="$tmp/data" "$@"
}
has() { grep -qF -- "$2" "$1" || fail "$3: no \"$2\" in: $(cat "$1")"; }

game LANGUAGE=de "$build/bipit" --help >"$tmp/out" 2>"$tmp/err" || fail "LANGUAGE=de --help: status $?"
has "$tmp/out" "Im Vollbild starten (F11 oder Alt+Enter wechseln)" "LANGUAGE=de --help"
has "$tmp/out" "Texte auf Deutsch (de)" "LANGUAGE=de --help"
[ ! -s "$tmp/err" ] || fail "LANGUAGE=de --help wrote to standard error: $(cat "$tmp/err")"

# A desktop locale that is not generated on this machine still gives its texts.
game LANG=ja_JP.UTF-8 "$build/bipit" --help >"$tmp/out" 2>&1
has "$tmp/out" "ウィンドウで起動" "LANG=ja_JP.UTF-8 --help"
game LANG=pt_BR.UTF-8 "$build/bipit" --scale=x >"$tmp/out" 2>&1
[ $? = 2 ] || fail "--scale=x: status other than 2"
has "$tmp/out" 'bipit: --scale aceita um número de 0.5 a 16, não "x"' "LANG=pt_BR.UTF-8 --scale=x"

# English as written: unset, C, POSIX, en_GB, and English first in LANGUAGE.
for setting in "LANG=C" "LC_ALL=POSIX" "LANG=en_GB.UTF-8" "LANGUAGE=en_US:de" "LC_ALL=C.UTF-8"; do
  game "$setting" "$build/bipit" --help >"$tmp/out" 2>&1
  has "$tmp/out" "Start in fullscreen (F11 or Alt+Enter switch)" "$setting --help"
  has "$tmp/out" "Texts in English; [game] language= in the settings file chooses another." "$setting --help"
done

# The settings file chooses over the desktop, and English there too.
mkdir -p "$tmp/config/bipit"
printf '[game]\nlanguage=fr\n' >"$tmp/config/bipit/bipit.conf"
game LANGUAGE=de "$build/bipit" --help >"$tmp/out" 2>&1
has "$tmp/out" "Démarrer dans une fenêtre" "language=fr in bipit.conf"
printf '[game]\nlanguage=en\n' >"$tmp/config/bipit/bipit.conf"
game LANGUAGE=de "$build/bipit" --help >"$tmp/out" 2>&1
has "$tmp/out" "Start in a window" "language=en in bipit.conf"

# The settings file's complaints at a start, in the language of the desktop:
# the game is stopped once both are written.
printf '[sound]\nmusic=abc\n[keys]\nLeft=Nokey\n' >"$tmp/config/bipit/bipit.conf"
game LANGUAGE=de SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$build/bipit" >"$tmp/out" 2>&1 &
started=$!
n=0
until grep -q 'Zeile' "$tmp/out" && grep -q 'verwendet' "$tmp/out"; do
  n=$((n + 1))
  [ "$n" -le 600 ] && kill -0 "$started" 2>/dev/null || break
  sleep 0.1
done
kill "$started" 2>/dev/null
wait "$started" 2>/dev/null
has "$tmp/out" "[sound] music=abc ist keine ganze Zahl; 100 wird verwendet." "LANGUAGE=de, a bad volume in bipit.conf"
has "$tmp/out" 'bipit: [keys] Left: "Nokey" ist keine Taste; die Zeile wird übergangen.' "LANGUAGE=de, a bad key in bipit.conf"
rm "$tmp/config/bipit/bipit.conf"

# The manual page in each language that has its translation: made without a
# warning from groff, of this version, its headings translated.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
command -v man >/dev/null || fail "man is missing (tools/setup-deps test installs man-db)"
man_languages=""
for po in "$src"/po/man/*.po; do
  [ -f "$po" ] || continue
  lang=$(basename "$po" .po)
  man_languages="$man_languages $lang"
  page=$build/data/man/$lang/bipit.6
  [ -s "$page" ] || fail "no $lang manual page at $page"
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "the $lang manual page: groff warns: $warnings"
  grep -q "^\.TH BIPIT 6 .*\"Bipit $version\"" "$page" || fail "the $lang manual page does not name version $version"
  text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$page" 2>/dev/null)
  for heading in NAME CONTROLS FILES; do
    if printf '%s\n' "$text" | grep -qx "$heading"; then fail "the $lang manual page has the English heading $heading"; fi
  done
  printf '%s\n' "$text" | grep -q -- '--fullscreen' || fail "the $lang manual page lost its options"
done
[ -n "$man_languages" ] || fail "no translation of the manual page in po/man/"

# An install: the catalogues in the prefix's locale folder, found from the
# program's folder, and the desktop files translated.
prefix=$tmp/prefix
flock "$build/install.lock" cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 ||
  { cat "$tmp/install.log"; fail "cmake --install failed"; }
# LINGUAS holds the languages as words, several to a line.
languages=$(grep -v '^#' "$src/po/LINGUAS")
for lang in $languages; do
  [ -s "$prefix/share/locale/$lang/LC_MESSAGES/bipit.mo" ] || fail "no installed catalogue for $lang"
done
[ ! -e "$prefix/share/locale/qps" ] || fail "the pseudo-language is installed"
for lang in $man_languages; do
  [ -s "$prefix/share/man/$lang/man6/bipit.6" ] || fail "no installed $lang manual page"
done
game LANGUAGE=sv "$prefix/bin/bipit" --help >"$tmp/out" 2>&1
has "$tmp/out" "Starta i ett fönster" "the installed program, LANGUAGE=sv"
entry=$(ls "$prefix"/share/applications/*.desktop)
metainfo=$(ls "$prefix"/share/metainfo/*.metainfo.xml)
has "$entry" "Name[de]=Bipit" "the desktop entry"
has "$entry" "Comment[de]=Lenke ein Paar fallender Teile durch zwei Schächte zugleich" "the desktop entry"
has "$entry" "GenericName[ja]=パズルゲーム" "the desktop entry"
has "$metainfo" '<summary xml:lang="de">Lenke ein Paar fallender Teile durch zwei Schächte zugleich</summary>' \
  "the metainfo"
has "$metainfo" '<summary xml:lang="zh_CN">' "the metainfo"
if command -v desktop-file-validate >/dev/null; then
  out=$(desktop-file-validate "$entry" 2>&1) || fail "desktop entry: $out"
  [ -z "$out" ] || fail "desktop entry: $out"
fi
if command -v appstreamcli >/dev/null; then
  out=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "metainfo: $out"
  if printf '%s\n' "$out" | grep -E '^ *[EW]:'; then fail "the metainfo validates with warnings"; fi
fi

# The package, when one was built from this tree.
for deb in "$src"/build-deb/bipit_*.deb; do
  [ -f "$deb" ] || continue
  dpkg-deb -x "$deb" "$tmp/deb"
  [ -s "$tmp/deb/usr/share/locale/de/LC_MESSAGES/bipit.mo" ] || fail "$deb: no German catalogue"
  grep -q '^Comment\[de\]=' "$tmp/deb"/usr/share/applications/*.desktop || fail "$deb: no Comment[de]"
  grep -q '<summary xml:lang="de">' "$tmp/deb"/usr/share/metainfo/*.metainfo.xml || fail "$deb: no German summary"
  game LANGUAGE=de "$tmp/deb/usr/games/bipit" --help >"$tmp/out" 2>&1
  has "$tmp/out" "Im Fenster starten" "the packaged program, LANGUAGE=de"
  for lang in $man_languages; do
    [ -s "$tmp/deb/usr/share/man/$lang/man6/bipit.6.gz" ] || fail "$deb: no $lang manual page"
  done
done
echo "translations: all checks passed"
