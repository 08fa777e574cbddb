#!/bin/bash
# Idle CPU of the real editor with no MIDI message arriving, against a bare
# frame with no timer (keyloom_bare_frame) measured in the same run, and the
# editor with its once-a-second port look off (KEYLOOM_NO_PORT_POLLING).
# For comparing on one machine; not a test.
# Usage: bench/idle_cpu.sh KEYLOOM_BINARY BARE_FRAME_BINARY [SECONDS]
# Needs a display (DISPLAY) and a JACK server (JACK_DEFAULT_SERVER) with a few
# ports, so polling has names to compare.
set -u
BINARY=$1
BARE=$2
SECONDS_IDLE=${3:-30}
TICKS=$(getconf CLK_TCK)
CONFIG=$(mktemp -d)
trap 'rm -rf "$CONFIG"' EXIT

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# measure PROGRAM [ENV...]
measure() {
    local program=$1
    shift
    env XDG_CONFIG_HOME="$CONFIG" XDG_STATE_HOME="$CONFIG/state" KEYLOOM_LOG_FILE="$CONFIG/keyloom.log" "$@" \
        "$program" >/dev/null 2>&1 &
    local pid=$!
    sleep 5 # start-up is not idle
    xdotool search --sync --onlyvisible --pid "$pid" windowfocus >/dev/null 2>&1
    sleep 2
    local before after
    before=$(cpu_ticks "$pid")
    sleep "$SECONDS_IDLE"
    after=$(cpu_ticks "$pid")
    kill "$pid"
    wait "$pid" 2>/dev/null
    echo $((after - before))
}

bare=$(measure "$BARE")
on=$(measure "$BINARY")
off=$(measure "$BINARY" KEYLOOM_NO_PORT_POLLING=1)
echo "idle ${SECONDS_IDLE}s (${TICKS} ticks/s): bare frame ${bare} ticks, editor ${on} ticks, editor without port polling ${off} ticks"
if [ "$bare" -gt 0 ]; then
    awk -v a="$on" -v b="$off" -v c="$bare" 'BEGIN { printf "ratio editor/bare frame: %.2f, without port polling: %.2f\n", a / c, b / c }'
fi
