#!/usr/bin/env bash
# The real binary on a machine without any MIDI service: no ALSA sequencer
# (as on the build machines) and JACK pointed at a server that does not exist.
# The window must open, take its first activation (which scans the ports),
# keep running without an error, and end with status 0 when the user picks
# "Exit" from the "Main" menu. All the while the terminal shows one line: the
# program's own notice that there is no MIDI service.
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
# Recovery copies go to the script's own state folder, never the user's.
export XDG_STATE_HOME="$work/state"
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

# The first activation scans the ports and finds no service: the one line
# the program itself prints about it.
notice="WARN  No MIDI input service (ALSA sequencer, JACK)"
xdotool windowfocus "$window"
for _ in $(seq 50); do
    grep -q "$notice" "$out" && break
    sleep 0.1
done
grep -q "$notice" "$out" || fail "the first activation did not scan the MIDI ports"
sleep 0.5
kill -0 "$pid" 2>/dev/null || fail "the editor ended after its first activation"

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
quiet_check "after Exit"
echo "PASS: window opened without any MIDI service and closed with status 0"
