#!/usr/bin/env bash
# The real binary on a machine without any MIDI service: no ALSA sequencer
# (as on the build machines) and JACK pointed at a server that does not exist.
# The window must open, take its first activation (which scans the ports),
# keep running without an error, and end with status 0 when the user picks
# "Exit" from the "Main" menu. All the while the terminal shows one line: the
# program's own notice that there is no MIDI service.
# Usage: start_without_midi.sh path/to/keyloom   (needs DISPLAY, xdotool and xprop)
set -u
binary=$(readlink -f "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/keyloom-e2e-XXXXXX")
. "$(dirname "$0")/editor_driver.sh"
trap 'stop_editor; rm -rf "$work"' EXIT
require_display

start_editor
window=$(wait_window "$MAIN_WINDOW") || fail "no window titled Keyloom within 30 s"

# The first activation scans the ports and finds no service: the one line
# the program itself prints about it.
notice="WARN  No MIDI input service (ALSA sequencer, JACK)"
xdotool windowfocus "$window"
poll 50 grep -q "$notice" "$out" || fail "the first activation did not scan the MIDI ports"
# It keeps running: the "Main" menu still comes up and goes again.
settle
running "$pid" || fail "the editor ended after its first activation"

# A quiet start: the libraries' notes about the missing services go to the
# log file, never to the terminal. Whatever else appears on either stream
# fails. The log file's one refusal notice is a fact about this machine's
# /tmp, not chatter, and is shown but tolerated.
quiet_check() {
    local stray
    stray=$(cat "$out" "$err" | grep -v -F "$notice" | grep -v -E "^[0-9_:-]+ WARN  Log file /tmp/keyloom.log not used: " || true)
    [ -z "$stray" ] || fail "$1: unexpected output on the terminal"
    [ "$(grep -c -F "$notice" "$out")" -eq 1 ] || fail "$1: the notice about MIDI is not there exactly once"
    if grep -q "Log file /tmp/keyloom.log not used" "$out"; then
        echo "note: $(grep "Log file /tmp/keyloom.log not used" "$out")"
    fi
}
quiet_check "after the start"

# What the window manager shows of it: the icon, set once the window was
# first drawn.
icon=$(xprop -id "$window" _NET_WM_ICON 2>/dev/null | head -c 200)
case "$icon" in
*"Icon (64 x 64)"*) ;;
*) fail "no 64-pixel window icon after the start: ${icon:0:80}" ;;
esac
# The first drawing, mode box and its chosen bullet included, without the
# SVG renderer, which alone would cost the start more memory than the rest
# of the window.
# Where the toolkit ships no pre-rendered bullet, or the icon theme no
# pre-rendered symbolic icons (Adwaita 48 on Debian 13 has SVG ones only),
# the toolkit's own drawing needs the renderer.
gtk=$(grep -o '/[^ ]*libgtk-3\.so[^ ]*' "/proc/$pid/maps" | head -n 1)
if [ -n "$gtk" ] && gresource list "$gtk" 2>/dev/null | grep -q '/Adwaita/assets/bullet-symbolic\.symbolic\.png$' &&
    compgen -G "/usr/share/icons/Adwaita/*/ui/pan-down-symbolic.symbolic.png" >/dev/null; then
    grep -q librsvg "/proc/$pid/maps" && fail "the SVG renderer was loaded for the first drawing"
else
    echo "SKIP the SVG check: the toolkit or its icon theme ships no pre-rendered symbolic images"
fi

# "Main" -> "Exit" as a keyboard user reaches it; the editor ends with
# status 0 and has printed nothing more on the way out.
quit_editor
quiet_check "after Exit"
echo "PASS: window opened without any MIDI service and closed with status 0"
