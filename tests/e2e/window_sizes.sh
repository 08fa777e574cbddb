#!/usr/bin/env bash
# The window on a small screen at twice the scale, as a laptop shows it: on a
# 1280x800 display of its own with GDK_SCALE=2 the real binary's window, its
# smallest size (the hint a window manager honours) and, widened to the whole
# screen as a maximised window is, every control lie inside the screen.
# Usage: window_sizes.sh path/to/keyloom FIXTURES_DIR   (needs Xvfb, xdotool, xprop)
set -u
binary=$(readlink -f "$1")
fixtures=$(readlink -f "$2")
work=$(mktemp -d "${TMPDIR:-/tmp}/keyloom-e2e-sizes-XXXXXX")
. "$(dirname "$0")/editor_driver.sh"
xvfb_pid=""
# stop_display: ends the display of its own. Xvfb can sleep through a
# SIGTERM that lands just as it goes idle (it reads the flag the signal sets
# only before it sleeps), so the signal goes again each second; one still up
# after ten seconds is killed, and none is left behind unwaited.
stop_display() {
    local _
    for _ in $(seq 10); do
        kill -TERM "$xvfb_pid" 2>/dev/null || break
        poll 10 sh -c '! ps -o stat= -p "$1" | grep -qv Z' _ "$xvfb_pid" && break
    done
    kill -KILL "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
}
cleanup() {
    stop_editor
    [ -n "$xvfb_pid" ] && stop_display
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
poll 100 test -s "$work/display" || fail "no display of its own"
export DISPLAY=":$(head -n1 "$work/display")"
require_display
export GDK_SCALE=2

start_editor "$fixtures/file/five-entries.bvmidi"
window=$(wait_window "$MAIN_WINDOW") || fail "no main window at twice the scale"
drawn "$window"

# inside: the window's geometry (device pixels) lies on the 1280x800 screen.
inside() {
    eval "$(xdotool getwindowgeometry --shell "$window")"
    echo "window at $X,$Y size ${WIDTH}x$HEIGHT"
    [ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le 1280 ] && [ $((Y + HEIGHT)) -le 800 ]
}
inside || fail "the window does not fit the screen at twice the scale"
hints=$(xprop -id "$window" WM_NORMAL_HINTS)
min=$(echo "$hints" | sed -n 's/.*minimum size: \([0-9]*\) by \([0-9]*\).*/\1 \2/p')
[ -n "$min" ] || fail "no minimum size hint: $hints"
read -r min_w min_h <<<"$min"
echo "smallest size ${min_w}x$min_h"
[ "$min_w" -le 1280 ] && [ "$min_h" -le 800 ] || fail "the smallest size ${min_w}x$min_h is larger than the screen"

# As a window manager maximises it: the whole screen, and the window keeps
# that size (a content that needs more would make the toolkit grow it).
xdotool windowmove --sync "$window" 0 0
xdotool windowsize --sync "$window" 1280 800
drawn "$window"
inside || fail "maximised, the window grew past the screen"
# The status bar and the grip are drawn at the bottom right corner: the
# window's last pixels are the window's, not cut off.
import -window "$window" -depth 8 "$work/max.ppm" || fail "no screenshot"
size=$(head -c 20 "$work/max.ppm" | sed -n 2p)
[ "$size" = "1280 800" ] || fail "the screenshot is $size"
echo "PASS: at twice the scale on a 1280x800 screen the window and its smallest size fit the screen"
