#!/bin/bash
# Idle CPU of the real editor with the once-a-second port polling on and off
# (KEYLOOM_NO_PORT_POLLING), for comparing on one machine; not a test.
# Usage: bench/idle_cpu.sh KEYLOOM_BINARY [SECONDS]
# Needs a display (DISPLAY) and a JACK server (JACK_DEFAULT_SERVER) with a few
# ports, so polling has names to compare.
set -u
BINARY=$1
SECONDS_IDLE=${2:-30}
TICKS=$(getconf CLK_TCK)
CONFIG=$(mktemp -d)
trap 'rm -rf "$CONFIG"' EXIT

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

measure() {
    env XDG_CONFIG_HOME="$CONFIG" XDG_STATE_HOME="$CONFIG/state" "$@" "$BINARY" >/dev/null 2>&1 &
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

on=$(measure)
off=$(measure KEYLOOM_NO_PORT_POLLING=1)
echo "idle ${SECONDS_IDLE}s: polling on ${on} ticks, off ${off} ticks (${TICKS} ticks/s)"
if [ "$off" -gt 0 ]; then
    awk -v a="$on" -v b="$off" 'BEGIN { printf "ratio on/off: %.2f\n", a / b }'
fi
