# shellcheck shell=sh
# shellcheck disable=SC2154 # $tmp, $build, $game: display.sh, the test, stage.sh
# Shared by the desktop tests (tests/system/desktop_<name>.sh): a desktop that
# Debian installs, started on a virtual screen as the test table below says,
# and the same checks of the game's window on each: the window appears, its
# picture is the driver's picture of the same screen (scaled and centred as
# placed), F11 goes in and out of fullscreen and back to the size and place
# the window had, and losing the focus pauses a game. Source it after
# display.sh and stage.sh; `try_desktop NAME` runs the checks.

screen_w=1280
screen_h=1024
app_id=org.lanternfish_games.Bipit
# BIPIT_DESKTOP_SHOTS=FOLDER keeps screenshots of the runs there (docs/desktops).
shots=${BIPIT_DESKTOP_SHOTS:-}

# The table of desktops: the tools each needs, the command that starts it
# (after Xvfb and a session bus), and what it grants.
#   wm_full: the window manager's own fullscreen request (wmctrl) is granted
#   to the fixed-size window (mutter leaves it out of the allowed actions).
desktop_table() {
  wm_full=yes
  wayland=no
  case $1 in
    openbox) tools="openbox" start="openbox" ;;
    xfwm4) tools="xfwm4" start="xfwm4 --compositor=off --sm-client-disable" ;;
    mutter) tools="mutter" start="mutter --x11 --replace --sm-disable" wm_full=no ;;
    i3)
      tools="i3 i3-msg"
      # No bar and no borders: the tile is the whole screen, or half of it.
      printf 'font pango:DejaVu Sans 8\ndefault_border none\ndefault_floating_border normal\n' >"$tmp/i3.conf"
      start="i3 -c $tmp/i3.conf"
      ;;
    mutter_wayland)
      # GNOME's compositor on Wayland, nested: an X window as its one output.
      tools="mutter weston-simple-shm"
      wayland=yes compositor=mutter scale=1
      start="env MUTTER_DEBUG_DUMMY_MODE_SPECS=1024x800 mutter --wayland --nested --no-x11 --wayland-display=wl"
      ;;
    weston | weston_scale2)
      tools="weston weston-simple-shm weston-debug"
      wayland=yes compositor=weston
      scale=1
      [ "$1" = weston_scale2 ] && scale=2 screen_w=2200 screen_h=1700
      # --debug: the scene graph tells where the window is.
      start="weston --backend=x11-backend.so --socket=wl --use-pixman --no-config --debug --width=1024 --height=800 --scale=$scale"
      ;;
    *)
      echo "FAIL: no desktop \"$1\" in the table"
      exit 1
      ;;
  esac
}

# Xvfb alone (exit 77 when it cannot start); exports DISPLAY.
start_screen() {
  # -noreset: the server starts again whenever its last client goes, and a
  # client that comes meanwhile on a loaded machine is turned away.
  Xvfb -displayfd 3 -screen 0 "${screen_w}x${screen_h}x24" -nolisten tcp -noreset 3>"$tmp/display" \
    2>"$tmp/xvfb.log" &
  pids="$pids $!"
  until_ok 400 test -s "$tmp/display" || { echo "skip: Xvfb did not start"; cat "$tmp/xvfb.log"; exit 77; }
  DISPLAY=:$(cat "$tmp/display")
  export DISPLAY
  # The number comes before the server takes connections: wait for an answer.
  until_ok 400 xdpyinfo || { echo "FAIL: the display $DISPLAY does not answer"; cat "$tmp/xvfb.log"; exit 1; }
}

# A session bus of the test's own, as a desktop session has one.
start_bus() {
  dbus-daemon --session --nofork --print-address=3 3>"$tmp/bus" >/dev/null 2>&1 &
  pids="$pids $!"
  until_ok 100 test -s "$tmp/bus" || fail "no session bus"
  DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$tmp/bus")
  export DBUS_SESSION_BUS_ADDRESS
}

# The desktop of the table, up and answering.
start_desktop() {
  XDG_RUNTIME_DIR=$tmp/run
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  export XDG_RUNTIME_DIR
  # shellcheck disable=SC2086 # the table's command is words
  $start >"$tmp/desktop.log" 2>&1 &
  pids="$pids $!"
  if [ "$wayland" = yes ]; then
    until_ok 400 test -S "$XDG_RUNTIME_DIR/wl" || { cat "$tmp/desktop.log"; fail "$compositor did not start"; }
    until_ok 100 output_window || { cat "$tmp/desktop.log"; fail "no window of $compositor's"; }
    until_ok 200 "${compositor}_drawn" || { cat "$tmp/desktop.log"; fail "$compositor's output was never drawn"; }
  else
    until_ok 400 wmctrl -m || { cat "$tmp/desktop.log"; fail "the window manager did not start"; }
  fi
}

output_window() {
  if [ "$compositor" = weston ]; then
    xdotool search --class weston | head -n 1 | grep .
  else
    xwininfo -root -children | awk '$2 == "\"mutter\":" { print $1; exit }' | grep .
  fi
}
# Its shell draws the panel last: the output is ready once it is there.
weston_drawn() {
  import -window "$(output_window)" "$tmp/weston.png" &&
    [ "$(convert "$tmp/weston.png" -crop 100x10+200+2 +repage -format '%[fx:maxima]' info:)" != 0 ]
}
# The desktop's background, kept to find the game's window against it.
mutter_drawn() {
  xdotool mousemove --window "$(output_window)" 512 5
  sleep 0.2
  import -window "$(output_window)" "$tmp/desk.png" &&
    [ "$(convert "$tmp/desk.png" -format '%[fx:mean > 0.05]' info:)" = 1 ]
}
placed() { "${compositor}_placed" "$@"; }

# Where weston put the game's window (at random, and possibly cut by the
# output's right or bottom edge), as its scene graph tells: the toplevel
# "Bipit" of the desktop entry's id, $1 x $2 units. Sets $ox and $oy, its
# corner in the output's pixels, and $vis_w x $vis_h, what is seen of it.
weston_placed() {
  WAYLAND_DISPLAY=wl weston-debug scene-graph >"$tmp/scene" 2>/dev/null
  at=$(grep -A1 "top-level window 'Bipit' of $app_id" "$tmp/scene" | sed -n 's/.*position: (\(.*\), \(.*\)) -> (\(.*\), \(.*\)).*/\1 \2 \3 \4/p')
  # shellcheck disable=SC2086 # four numbers
  set -- "$1" "$2" $at
  [ $# = 6 ] && [ $(($5 - $3)) = "$1" ] && [ $(($6 - $4)) = "$2" ] || return 1
  ox=$(($3 * scale)) oy=$(($4 * scale))
  vis_w=$((ox + $1 * scale <= ow ? $1 * scale : ow - ox))
  vis_h=$((oy + $2 * scale <= oh ? $2 * scale : oh - oy))
}

# Where mutter put the window of $1 x $2 units (it has no scene graph to
# ask): what differs from the bare desktop, with the pointer parked where it
# was then. Sets $ox, $oy, $vis_w and $vis_h as weston_placed does.
mutter_placed() {
  import -window "$out" "$tmp/now-out.png" || return 1
  # shellcheck disable=SC2046 # four numbers
  set -- "$1" "$2" $(convert "$tmp/desk.png" "$tmp/now-out.png" -compose difference -composite \
    -colorspace Gray -threshold 1% -format '%@' info: | tr 'x+' '  ')
  [ $# = 6 ] && [ "$3" = $(($1 * scale)) ] && [ "$4" = $(($2 * scale)) ] || return 1
  ox=$5 oy=$6 vis_w=$3 vis_h=$4
}

# The stage in a window of $2 x $3 pixels, as the game lays it out ($1:
# full, stepped or a scale): "SCALE WIDTH HEIGHT X Y", the picture's scale,
# size and corner in the window.
layout() {
  awk -v mode="$1" -v w="$2" -v h="$3" 'BEGIN {
    fit = w / 770 < h / 564 ? w / 770 : h / 564
    if (mode == "full") s = fit
    else if (mode == "stepped") { s = int(fit * 4 + 1e-9) / 4; if (s < 0.5) s = 0.5 }
    else s = mode
    pw = int(770 * s + 0.5); ph = int(564 * s + 0.5)
    if (pw > w) pw = w
    if (ph > h) ph = h
    printf "%.17g %d %d %d %d\n", s, pw, ph, int((w - pw) / 2), int((h - ph) / 2)
  }'
}

# Window $1 shows the menu as the driver draws it when laid out as $2 in a
# window of $3 x $4 pixels whose client area starts at ($5, $6) of window $1;
# the pointer rests on the Sound button. $7 names the case. Everything
# around the picture must be black.
shows_menu() {
  # shellcheck disable=SC2046 # five numbers
  set -- "$1" $(layout "$2" "$3" "$4") "$5" "$6" "$7"
  # $1 window, $2 scale, $3 x $4 picture at ($5, $6), client at ($7, $8), $9 the case
  driver_menu "$2" 720 534 "$tmp/ref.png"
  # What the screen shows of it (a window partly off the output: its corner).
  cw=$3 ch=$4
  [ -n "${vis_w:-}" ] && cw=$((vis_w < $3 ? vis_w : $3)) ch=$((vis_h < $4 ? vis_h : $4))
  [ "$cw$ch" = "$3$4" ] || convert "$tmp/ref.png" -crop "${cw}x$ch+0+0" +repage "$tmp/ref.png"
  px=$(($7 + $5))
  py=$(($8 + $6))
  sx=$(awk -v s="$2" -v x="$px" 'BEGIN { printf "%d", x + 720.5 * s }')
  sy=$(awk -v s="$2" -v y="$py" 'BEGIN { printf "%d", y + 534.5 * s }')
  if [ "$wayland" = yes ]; then
    until_shown_under_cursor "$1" "${cw}x$ch+$px+$py" "$tmp/ref.png" "$9" "$sx" "$sy" "$px" "$py"
  else
    until_shown "$1" "${cw}x$ch+$px+$py" "$tmp/ref.png" "$9" "$sx" "$sy"
  fi
  echo "$9: $diff pixels differ from the driver's picture at scale $2"
  # The bars: the window's client area with the picture blacked out.
  [ "$wayland" = yes ] && return 0
  bright=$(convert "$tmp/window.png" -fill black -draw "rectangle $px,$py $((px + $3 - 1)),$((py + $4 - 1))" \
    -format '%[fx:maxima]' info:)
  [ "$bright" = 0 ] || fail "$9: not black around the picture (brightest $bright)"
}

# until_shown for a compositor that draws the pointer into its output: the
# pointer's picture (at most 32 units below and right of its tip) is left out
# of both pictures; $7, $8: the crop's corner in window $1.
until_shown_under_cursor() {
  tip_x=$(($5 - $7)) tip_y=$(($6 - $8))
  mask="rectangle $((tip_x - 8 * scale)),$((tip_y - 4 * scale)) $((tip_x + 32 * scale)),$((tip_y + 32 * scale))"
  convert "$3" -fill black -draw "$mask" "$tmp/ref-masked.png"
  until_matched "$1" "$2" "$tmp/ref-masked.png" "$4" "$5" "$6" 100 "desktop-$name" "$mask"
}

# The client area's place on the screen, "X Y".
client_at() { xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} END{print x, y}'; }
client_at_is() { [ "$(client_at "$1")" = "$2" ]; }

# Checks of the X11 desktops: window $wid at scale 1, moved by the player.
x11_checks() {
  shows_menu "$wid" 1 770 564 0 0 "$name: the window"
  # Moved by the player: fullscreen and back brings it here again.
  # Asked again until it holds: for its first seconds the game itself puts a
  # window without a frame (i3's) at its designed place.
  until_ok 100 sh -c "wmctrl -i -r $wid -e 0,150,200,-1,-1 &&
    [ \"\$(xwininfo -id $wid | awk '/Absolute upper-left X/{print \$4}')\" != 230 ]" ||
    fail "$name: the window could not be moved"
  sleep 0.3
  home=$(client_at "$wid")
  for way in F11 wmctrl; do
    [ $way = wmctrl ] && [ "$wm_full" = no ] && continue
    if [ $way = F11 ]; then xdotool key --window "$wid" F11; else wmctrl -i -r "$wid" -b add,fullscreen; fi
    until_ok 100 window_sized $screen_w $screen_h || fail "$name: $way: the window does not fill the screen"
    shows_menu "$wid" full $screen_w $screen_h 0 0 "$name: fullscreen by $way"
    [ -n "$shots" ] && [ $way = F11 ] && cp "$tmp/window.png" "$shots/$name-fullscreen.png"
    xdotool key --window "$wid" F11
    until_ok 100 window_sized 770 564 || fail "$name: F11 after $way: not back to 770 x 564"
    until_ok 50 client_at_is "$wid" "$home" ||
      fail "$name: F11 after $way: back at $(client_at "$wid"), not where it was ($home)"
    shows_menu "$wid" 1 770 564 0 0 "$name: back from $way"
  done
}

# A tiling window manager's own size: the window tiled, a second window
# opened beside it and closed, F11 in and out; the stage at the largest
# quarter step that fits, centred between black bars, each time.
tiled_checks() {
  i3-msg "[id=$wid] floating disable, border none" >/dev/null || fail "i3: the window cannot be tiled"
  until_ok 100 sh -c "! xwininfo -id $wid | grep -q 'Width: 770\$'" || fail "i3: the tiled window kept its size"
  sleep 0.3
  size_of "$wid"
  tile_w=$w tile_h=$h
  shows_menu "$wid" stepped "$w" "$h" 0 0 "i3: tiled ($w x $h)"
  xmessage -geometry 200x50 "beside" 2>/dev/null &
  other=$!
  pids="$pids $other"
  until_ok 100 sh -c "! xwininfo -id $wid | grep -q 'Width: $tile_w\$'" ||
    fail "i3: the game's tile did not shrink beside a second window"
  sleep 0.3
  size_of "$wid"
  shows_menu "$wid" stepped "$w" "$h" 0 0 "i3: tiled beside a second window ($w x $h)"
  [ -n "$shots" ] && import -window root "$shots/i3-tiled.png"
  kill "$other"
  until_ok 100 window_sized "$tile_w" "$tile_h" || fail "i3: the tile did not grow back"
  shows_menu "$wid" stepped "$tile_w" "$tile_h" 0 0 "i3: the second window closed"
  xdotool key --window "$wid" F11
  until_ok 100 window_sized $screen_w $screen_h || fail "i3: F11 did not fill the screen"
  shows_menu "$wid" full $screen_w $screen_h 0 0 "i3: F11 in a tile"
  xdotool key --window "$wid" F11
  until_ok 100 window_sized "$tile_w" "$tile_h" || fail "i3: F11 again: not back in the tile"
  shows_menu "$wid" stepped "$tile_w" "$tile_h" 0 0 "i3: F11 twice in a tile"
}

# The client area's size: sets $w and $h.
size_of() {
  w=$(xwininfo -id "$1" | awk '/Width:/{print $2}')
  h=$(xwininfo -id "$1" | awk '/Height:/{print $2}')
}

# With [window] resizable=true the player's sizes are taken: maximised, then
# dragged to a size of no step; the same layout as a tile's. Ends with the
# window closed.
resizable_checks() {
  close_copy "$wid"
  mkdir -p "$tmp/conf/bipit"
  printf '[window]\nresizable=true\n' >"$tmp/conf/bipit/bipit.conf"
  start_copy "$name-resizable" ./bipit
  until_ok 200 main_window || fail "$name: resizable: no window of 770 x 564"
  wid=$(main_window)
  wmctrl -i -r "$wid" -b add,maximized_vert,maximized_horz
  until_ok 100 sh -c "! xwininfo -id $wid | grep -q 'Width: 770\$'" || fail "$name: resizable: maximise refused"
  sleep 0.3
  size_of "$wid"
  shows_menu "$wid" stepped "$w" "$h" 0 0 "$name: resizable, maximised ($w x $h)"
  wmctrl -i -r "$wid" -b remove,maximized_vert,maximized_horz
  xdotool windowsize "$wid" 900 700
  until_ok 100 window_sized 900 700 || fail "$name: resizable: the window did not take 900 x 700"
  shows_menu "$wid" stepped 900 700 0 0 "$name: resizable, 900 x 700"
  # Fullscreen and back: the size the player gave, where it was.
  home=$(client_at "$wid")
  xdotool key --window "$wid" F11
  until_ok 100 window_sized $screen_w $screen_h || fail "$name: resizable: F11 does not fill the screen"
  xdotool key --window "$wid" F11
  until_ok 100 window_sized 900 700 || fail "$name: resizable: F11 twice: not back to 900 x 700"
  until_ok 50 client_at_is "$wid" "$home" ||
    fail "$name: resizable: F11 twice: back at $(client_at "$wid"), not where it was ($home)"
  shows_menu "$wid" stepped 900 700 0 0 "$name: resizable, back from fullscreen"
  rm "$tmp/conf/bipit/bipit.conf"
}

# A window at scale 1.5, moved by the player: fullscreen and back gives it
# its size and place again, and its picture at 1.5.
scaled_checks() {
  close_copy "$wid"
  start_copy "$name-scaled" ./bipit --scale=1.5
  until_ok 200 window_sized 1155 846 || fail "$name: no window of 1155 x 846 at --scale=1.5"
  wid=$(window_sized 1155 846)
  was=$(client_at "$wid")
  wmctrl -i -r "$wid" -e 0,40,60,-1,-1
  until_ok 50 sh -c "[ \"\$(xwininfo -id $wid | awk '/Absolute upper-left X/{x=\$4} /Absolute upper-left Y/{y=\$4} END{print x, y}')\" != '$was' ]" ||
    fail "$name: the window at 1.5 could not be moved"
  sleep 0.3
  home=$(client_at "$wid")
  xdotool key --window "$wid" F11
  until_ok 100 window_sized $screen_w $screen_h || fail "$name: at 1.5: F11 does not fill the screen"
  shows_menu "$wid" full $screen_w $screen_h 0 0 "$name: fullscreen from 1.5"
  xdotool key --window "$wid" F11
  until_ok 100 window_sized 1155 846 || fail "$name: at 1.5: F11 twice: not back to 1155 x 846"
  until_ok 50 client_at_is "$wid" "$home" ||
    fail "$name: at 1.5: F11 twice: back at $(client_at "$wid"), not where it was ($home)"
  shows_menu "$wid" 1.5 1155 846 0 0 "$name: back at 1.5"
}

# The Pause button of window $1 (its client area at ($2, $3), scale $4) into $5.
pause_button() {
  import -window "$1" "$tmp/now.png" &&
    convert "$tmp/now.png" -crop "$((61 * $4))x$((25 * $4))+$(($2 + 618 * $4))+$(($3 + 522 * $4))" +repage "$5"
}
same_picture() { [ "$(compare -metric AE -fuzz 3% "$1" "$2" null: 2>&1)" -le 20 ]; }
paused_shown() { pause_button "$@" "$tmp/button.png" && same_picture "$tmp/button.png" "$tmp/paused.png"; }

# A game started with Return on window $1 (client at ($2, $3), scale $4)
# is paused by the loss of the focus to another window (`$focus_away`).
focus_checks() {
  printf 'start\nframe 5\nkey space\nframe 40\nkey enter\nframe 30\nfocusout\nframe 5\nshotat %s %s\n' "$4" \
    "$tmp/driver-paused.png" | "$build/bipit-driver" >/dev/null || fail "the driver could not draw a paused game"
  convert "$tmp/driver-paused.png" -crop "$((61 * $4))x$((25 * $4))+$((618 * $4))+$((522 * $4))" +repage \
    "$tmp/paused.png"
  xdotool key --window "$1" Return
  sleep 0.5
  paused_shown "$@" && fail "$name: the game shows a pause before the focus went"
  $focus_away
  until_ok 100 paused_shown "$@" || fail "$name: losing the focus did not pause the game"
  kill "$other"
}

x11_focus_away() {
  xmessage -geometry 200x50+1000+900 "elsewhere" 2>/dev/null &
  other=$!
  pids="$pids $other"
  until_ok 50 sh -c "xdotool search --name '^xmessage\$' | grep -q ." || fail "no other window"
  xdotool windowactivate --sync "$(xdotool search --name '^xmessage$' | head -1)" 2>/dev/null
}

# A Wayland client of its own takes the focus as it opens.
wayland_focus_away() {
  env WAYLAND_DISPLAY=wl DISPLAY= weston-simple-shm >/dev/null 2>&1 &
  other=$!
  pids="$pids $other"
}

try_desktop() {
  name=$1
  desktop_table "$name"
  # shellcheck disable=SC2086 # a list of tools
  need_tools Xvfb xdpyinfo dbus-daemon xdotool xwininfo xprop wmctrl import compare convert awk xmessage $tools
  start_screen
  start_bus
  start_desktop
  xdotool mousemove 5 5
  if [ "$wayland" = yes ]; then
    wayland_checks
  else
    start_copy "$name" ./bipit
    until_ok 200 main_window || fail "$name: no window \"Bipit\" of 770 x 564"
    wid=$(main_window)
    xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid"
    x11_checks
    xdotool mousemove 5 5
    focus_away=x11_focus_away
    focus_checks "$wid" 0 0 1
    if [ "$name" = openbox ]; then
      resizable_checks
      scaled_checks
    elif [ "$name" = i3 ]; then
      # The menu again, for the tiled pictures.
      close_copy "$wid"
      start_copy "$name-tiled" ./bipit
      until_ok 200 main_window || fail "$name: no window \"Bipit\" of 770 x 564"
      wid=$(main_window)
      tiled_checks
    fi
    close_copy "$wid"
  fi
  echo "desktop_$name: all checks passed"
}

# The toplevels "Bipit" in weston's scene graph, the topmost first: "X Y W H" each.
toplevels() {
  WAYLAND_DISPLAY=wl weston-debug scene-graph 2>/dev/null | grep -A1 "top-level window 'Bipit' of $app_id" |
    sed -n 's/.*position: (\(.*\), \(.*\)) -> (\(.*\), \(.*\)).*/\1 \2 \3 \4/p' |
    awk '{print $1, $2, $3 - $1, $4 - $2}'
}
two_toplevels() { [ "$(toplevels | wc -l)" = 2 ]; }
one_toplevel() { [ "$(toplevels | wc -l)" = 1 ]; }

# A message box (the emblem's link with no browser) comes above the main
# window, drawn (white), and goes with Return.
box_checks() {
  for y in 400 410 420; do
    two_toplevels && break
    xdotool mousemove --window "$out" $((ox + 683 * scale)) $((oy + y * scale)) click 1
    until_ok 20 two_toplevels && break
  done
  until_ok 50 two_toplevels || fail "$name: no message box after a click on the emblem"
  # shellcheck disable=SC2046 # four numbers
  set -- $(toplevels | head -n 1)
  [ "$3" -lt 770 ] || fail "$name: the main window is above the message box"
  # shellcheck disable=SC2317 # called through until_ok
  boxed() {
    import -window "$out" "$tmp/box.png" &&
      [ "$(convert "$tmp/box.png" -crop "$(($3 * scale))x$((20 * scale))+$(($1 * scale))+$(($2 * scale))" +repage \
        -colorspace Gray -format '%[fx:minima > 0.9]' info:)" = 1 ]
  }
  until_ok 50 boxed "$@" || fail "$name: the message box is not drawn"
  xdotool key --window "$out" Return
  until_ok 50 one_toplevel || fail "$name: the message box did not go with Return"
  # The focus moves on with the box gone: the game must live through it (it
  # ends well on SIGTERM below).
  wayland_focus_away
  until_ok 100 sh -c "WAYLAND_DISPLAY=wl weston-debug scene-graph 2>/dev/null | grep -v \"'Bipit'\" |
    grep -q 'top-level window'" || fail "$name: no other window after the box"
  kill "$other"
}

# Mutter's box: it shows where mutter puts it, known by its white (the menu
# has next to none); it goes with Return and the keyboard comes back to the
# game (the focus check after this one starts a game with Return).
white_shown() {
  import -window "$out" "$tmp/white.png" &&
    [ "$(convert "$tmp/white.png" -fill black +opaque white -format '%[fx:mean > 0.01]' info:)" = 1 ]
}
no_white() { ! white_shown; }
mutter_box_checks() {
  no_white || fail "$name: white before any box"
  for y in 400 410 420; do
    white_shown && break
    xdotool mousemove --window "$out" $((ox + 683)) $((oy + y)) click 1
    until_ok 20 white_shown && break
  done
  until_ok 50 white_shown || fail "$name: no message box after a click on the emblem"
  xdotool key --window "$out" Return
  until_ok 50 no_white || fail "$name: the message box did not go with Return"
}

# The game as a native Wayland client: weston's output is an X window, the
# game's window within it where weston placed it.
wayland_checks() {
  out=$(output_window)
  ow=$((1024 * scale))
  oh=$((800 * scale))
  xdotool windowfocus --sync "$out" 2>/dev/null
  # Without any GL (no EGL vendor) nothing can draw into a Wayland window:
  # an error and status 1, never an invisible game.
  start_copy "$name-no-gl" WAYLAND_DISPLAY=wl DISPLAY= __EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent ./bipit
  until_ok 150 test -s "$game/rc" || fail "$name: without GL the game ran on, invisible"
  [ "$(cat "$game/rc")" = 1 ] || fail "$name: without GL: status $(cat "$game/rc"), not 1"
  grep -q '^bipit: cannot .* window' "$game/out.log" || fail "$name: without GL: no line saying why"
  # The pointer on the panel, away from its launchers and their tips.
  xdotool mousemove --window "$out" $((ow / 2)) 5
  # No browser on its PATH: the emblem's link brings up a message box.
  mkdir -p "$tmp/no-browser"
  start_copy "$name" WAYLAND_DISPLAY=wl DISPLAY= PATH="$tmp/no-browser" ./bipit
  copy=$(echo "$pids" | awk '{print $NF}')
  until_ok 200 placed 770 564 || { cat "$tmp/scene" 2>/dev/null; fail "$name: no window \"Bipit\" of $app_id, 770 x 564 units"; }
  shows_menu "$out" "$scale" $((770 * scale)) $((564 * scale)) "$ox" "$oy" "$name: the window"
  [ -n "$shots" ] && cp "$tmp/window.png" "$shots/$name.png"
  saved_w=$vis_w saved_h=$vis_h
  vis_w="" vis_h=""
  xdotool key --window "$out" F11
  shows_menu "$out" full "$ow" "$oh" 0 0 "$name: F11"
  vis_w=$saved_w vis_h=$saved_h
  xdotool mousemove --window "$out" $((ow / 2)) 5
  xdotool key --window "$out" F11
  until_ok 100 placed 770 564 || fail "$name: F11 again: no window of 770 x 564 units"
  shows_menu "$out" "$scale" $((770 * scale)) $((564 * scale)) "$ox" "$oy" "$name: F11 again"
  [ "$compositor" = mutter ] && mutter_box_checks
  xdotool mousemove --window "$out" $((ow / 2)) 5
  focus_away=wayland_focus_away
  focus_checks "$out" "$ox" "$oy" "$scale"
  # Weston's scene graph tells the box from the window.
  [ "$compositor" = weston ] && box_checks
  # No window manager to close it from outside: the end signal ends it well.
  game_pid=$(pgrep -P "$copy" | head -n 1)
  kill -TERM "$game_pid"
  until_ok 150 test -s "$game/rc" || fail "$name: the game did not end on SIGTERM"
  [ "$(cat "$game/rc")" = 143 ] || fail "$name: exit status $(cat "$game/rc"), not 143"
  # libdecor's lines (weston draws no frames, and none is needed) and the
  # browser the test took away.
  if grep -v -e '^ALSA lib' -e 'plugin directory' -e 'No plugins found' -e '^Terminated$' -e '^bipit: cannot start xdg-open' \
    "$game/out.log" | grep .; then
    fail "$name: the game complained"
  fi
}
