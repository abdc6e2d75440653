#!/bin/sh
# The installed desktop entry starts the game as a menu would (`gio launch`)
# with a PATH that lacks the install's bin folder, from a prefix whose path
# needs quoting; the window's class is the entry's StartupWMClass, so the dock
# ties the two. A link the game cannot open, because no browser comes up,
# shows a message instead of nothing.
# Usage: desktop_launch.sh BUILD_DIR SOURCE_DIR. Exit 77: no program or no virtual display.
set -u
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)
[ -x "$build/bipit" ] || { echo "skip: no program at $build/bipit"; exit 77; }

. "$src/tests/system/lib/display.sh"
need_tools Xvfb openbox xdotool xwininfo xprop wmctrl flock gio
game=""
fail() {
  echo "FAIL: $*"
  [ -f "$tmp/game.log" ] && { echo "--- game output"; grep -v '^ALSA lib' "$tmp/game.log"; }
  exit 1
}
stop_game() { [ -n "$game" ] && kill "$game" 2>/dev/null; }
trap 'stop_game; cleanup' EXIT

prefix="$tmp/my games \$HOME"
flock "$build/install.lock" cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 ||
  { cat "$tmp/install.log"; fail "cmake --install failed"; }
set -- "$prefix"/share/applications/*.desktop
[ $# = 1 ] && [ -f "$1" ] || fail "expected one desktop entry, found: $*"
entry=$1
wmclass=$(sed -n 's/^StartupWMClass=//p' "$entry")
[ -n "$wmclass" ] || fail "the entry has no StartupWMClass"

# The opener finds no browser, as xdg-open does on a desktop without one.
mkdir -p "$tmp/nobrowser" "$tmp/home"
printf '#!/bin/sh\nexit 3\n' >"$tmp/nobrowser/xdg-open"
chmod +x "$tmp/nobrowser/xdg-open"
path="$tmp/nobrowser:/usr/bin:/bin"
case ":$path:" in *":$prefix/bin:"*) fail "the PATH holds the install's bin folder" ;; esac

start_display
# The game's output goes where gio's does.
HOME=$tmp/home XDG_DATA_HOME=$tmp/home/.local/share XDG_CONFIG_HOME=$tmp/home/.config PATH=$path \
  gio launch "$entry" >"$tmp/game.log" 2>&1 || fail "gio launch failed: $(cat "$tmp/game.log")"

until_ok 200 main_window || fail "no window \"Bipit\" of 770 x 564 after gio launch"
wid=$(main_window)
game=$(xprop -id "$wid" _NET_WM_PID | sed -n 's/.* = //p')
[ -n "$game" ] || fail "the window names no process"
[ "$(readlink "/proc/$game/exe")" = "$prefix/lib/bipit/bipit" ] ||
  fail "the window belongs to $(readlink "/proc/$game/exe"), not the installed program"
class=$(xprop -id "$wid" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = "[^"]*", "\([^"]*\)"$/\1/p')
[ "$class" = "$wmclass" ] || fail "the window's class is \"$class\", the entry's StartupWMClass \"$wmclass\""

# Skip the title, then the emblem, the publisher's page: a message box comes
# up beside the window.
message_box() {
  for w in $(xdotool search --name '^Bipit$' 2>/dev/null); do
    [ "$w" = "$wid" ] || { echo "$w"; return 0; }
  done
  return 1
}
xdotool mousemove --window "$wid" 300 300 click 1
# On a busy machine the menu may take its time: click again until a box shows.
shown=no
for _ in 1 2 3 4 5 6 7 8 9 10; do
  xdotool mousemove --window "$wid" 685 420 click 1
  if until_ok 20 message_box; then
    shown=yes
    break
  fi
done
[ "$shown" = yes ] || fail "no message when no browser could be started"
grep -q "found no browser for https://" "$tmp/game.log" || fail "the game did not tell why on standard error"
echo "desktop_launch: all checks passed"
