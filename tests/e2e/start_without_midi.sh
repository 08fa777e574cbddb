#!/usr/bin/env bash
# The real binary on a machine without any MIDI service: no ALSA sequencer
# (as on the build machines) and JACK pointed at a server that does not exist.
# The window must open, take its first activation (which scans the ports),
# keep running without an error, and end with status 0 when the user picks
# "Exit" from the "Main" menu.
# Usage: start_without_midi.sh path/to/keyloom   (needs DISPLAY and xdotool)
set -u
binary=$(readlink -f "$1")
fail() {
    echo "FAIL: $*" >&2
    [ -n "${out:-}" ] && { echo "--- stdout" >&2; cat "$out" >&2; echo "--- stderr" >&2; cat "$err" >&2; }
    [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
    exit 1
}
[ -n "${DISPLAY:-}" ] || fail "DISPLAY is not set"
command -v xdotool >/dev/null || fail "xdotool is missing"

work=$(mktemp -d /tmp/keyloom-e2e-XXXXXX)
trap 'rm -rf "$work"' EXIT
out=$work/stdout
err=$work/stderr

# JACK's client library would otherwise try to start a server of its own.
export JACK_DEFAULT_SERVER="keyloom-absent-$$"
export JACK_NO_START_SERVER=1
cd "$work"
"$binary" >"$out" 2>"$err" &
pid=$!

window=""
for _ in $(seq 150); do
    window=$(xdotool search --all --onlyvisible --pid "$pid" --name '^Keyloom$' 2>/dev/null | head -n1)
    [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || fail "the editor ended before its window appeared"
    sleep 0.2
done
[ -n "$window" ] || fail "no window titled Keyloom within 30 s"

# Every look for the MIDI service leaves JACK's "not running" line on stderr.
# Creating the input object looks twice (creating the JACK client, counting
# its ports); the port scan of the first activation is the third look. (With
# no window manager the window may already have focus from the pointer.)
attempts() { grep -c "jack server is not running" "$err"; }
xdotool windowfocus "$window"
for _ in $(seq 50); do
    [ "$(attempts)" -ge 3 ] && break
    sleep 0.1
done
[ "$(attempts)" -ge 3 ] || fail "the first activation did not scan the MIDI ports"
sleep 0.5
kill -0 "$pid" 2>/dev/null || fail "the editor ended after its first activation"

# Our own log lines go to stdout; nothing may have been logged. The libraries'
# notes about the missing services are expected on stderr, failures are not.
[ -s "$out" ] && fail "unexpected output on stdout"
if grep -E -i "critical|assert|terminate|sanitizer|runtime error|segmentation|RtMidiError" "$err" >/dev/null; then
    fail "an error on stderr"
fi

# "Main" -> "Exit" as a keyboard user reaches it: F10 opens the menu bar,
# Up wraps to the last item, Return picks it.
xdotool windowfocus "$window"
sleep 0.3
xdotool key F10
sleep 0.5
xdotool key Up
sleep 0.3
xdotool key Return

for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "still running 10 s after Exit"
wait "$pid"
status=$?
[ "$status" -eq 0 ] || fail "exit status $status"
echo "PASS: window opened without any MIDI service and closed with status 0"
