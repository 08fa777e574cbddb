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
CONFIG=$(mktemp -d)
trap 'rm -rf "$CONFIG"' EXIT

# cpu_ns PID [main]: nanoseconds on a CPU of every thread of PID, or of its
# main thread (the window's) alone. Threads that ended are not counted, so
# the figures are taken from threads that live through the measurement.
cpu_ns() {
    if [ "${2:-}" = main ]; then
        awk '{ print $1 }' "/proc/$1/task/$1/schedstat"
    else
        cat /proc/"$1"/task/*/schedstat | awk '{ sum += $1 } END { print sum }'
    fi
}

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
    local all main
    all=$(cpu_ns "$pid")
    main=$(cpu_ns "$pid" main)
    sleep "$SECONDS_IDLE"
    all=$(($(cpu_ns "$pid") - all))
    main=$(($(cpu_ns "$pid" main) - main))
    kill "$pid"
    wait "$pid" 2>/dev/null
    echo "$all $main"
}

read -r bare_all bare_main < <(measure "$BARE")
read -r on_all on_main < <(measure "$BINARY")
read -r off_all off_main < <(measure "$BINARY" KEYLOOM_NO_PORT_POLLING=1)
awk -v s="$SECONDS_IDLE" -v ba="$bare_all" -v bm="$bare_main" -v oa="$on_all" -v om="$on_main" \
    -v fa="$off_all" -v fm="$off_main" 'BEGIN {
    printf "idle %d s, ms on a CPU (all threads / window thread):\n", s
    printf "  bare frame                      %8.2f / %8.2f\n", ba / 1e6, bm / 1e6
    printf "  editor                          %8.2f / %8.2f\n", oa / 1e6, om / 1e6
    printf "  editor without port polling     %8.2f / %8.2f\n", fa / 1e6, fm / 1e6
    printf "ratio editor / bare frame: all threads %.2f, window thread %.2f\n", oa / ba, om / bm
    printf "the other threads (the MIDI service client'"'"'s, the recovery writer): %.2f ms\n", (oa - om) / 1e6
}'
