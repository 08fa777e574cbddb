#!/bin/bash
# Idle CPU of the real editor with no MIDI message arriving, against two
# floors measured in the same run: a bare frame with no timer
# (keyloom_bare_frame), and the same frame listening on the service's first
# MIDI port through the editor's own input (keyloom_bare_frame --midi). A
# JACK client costs its process thread every period in any program that
# listens, so the second is the floor the editor is held to.
# For comparing on one machine; not a test.
# Usage: bench/idle_cpu.sh KEYLOOM_BINARY BARE_FRAME_BINARY [SECONDS]
# Needs a display (DISPLAY) and a JACK server (JACK_DEFAULT_SERVER) with a
# port to listen on.
set -u
BINARY=$1
BARE=$2
SECONDS_IDLE=${3:-30}
CONFIG=$(mktemp -d)
trap 'rm -rf "$CONFIG"' EXIT

# threads PID: one line per thread, "TID NANOSECONDS_ON_A_CPU".
threads() {
    for task in /proc/"$1"/task/*; do
        echo "${task##*/} $(awk '{ print $1 }' "$task/schedstat" 2>/dev/null)"
    done | sort
}

# measure PROGRAM [ARGUMENT...]
measure() {
    env XDG_CONFIG_HOME="$CONFIG" XDG_STATE_HOME="$CONFIG/state" KEYLOOM_LOG_FILE="$CONFIG/keyloom.log" \
        "$@" >/dev/null 2>&1 &
    local pid=$!
    sleep 5 # start-up is not idle
    xdotool search --sync --onlyvisible --pid "$pid" windowfocus >/dev/null 2>&1
    sleep 2
    local before after
    before=$(threads "$pid")
    sleep "$SECONDS_IDLE"
    after=$(threads "$pid")
    # Threads that lived through the measurement; the window thread's id is
    # the process's.
    local all main
    read -r all main < <(join <(echo "$before") <(echo "$after") |
        awk -v pid="$pid" '$3 != "" { d = $3 - $2; all += d; if ($1 == pid) main = d } END { print all + 0, main + 0 }')
    kill "$pid"
    wait "$pid" 2>/dev/null
    echo "$all $main"
}

read -r bare_all bare_main < <(measure "$BARE")
read -r floor_all floor_main < <(measure "$BARE" --midi)
read -r on_all on_main < <(measure "$BINARY")
awk -v s="$SECONDS_IDLE" -v ba="$bare_all" -v bm="$bare_main" -v la="$floor_all" -v lm="$floor_main" \
    -v oa="$on_all" -v om="$on_main" 'BEGIN {
    printf "idle %d s, ms on a CPU (all threads / window thread):\n", s
    printf "  bare frame                      %8.2f / %8.2f\n", ba / 1e6, bm / 1e6
    printf "  bare frame listening on a port  %8.2f / %8.2f\n", la / 1e6, lm / 1e6
    printf "  editor                          %8.2f / %8.2f\n", oa / 1e6, om / 1e6
    if (la > 0)
        printf "ratio editor / listening bare frame: all threads %.2f\n", oa / la
    else
        printf "ratio editor / listening bare frame: not defined, the floor took no measurable time\n"
    printf "the editor'"'"'s window thread beyond the floor'"'"'s: %.2f ms\n", (om - lm) / 1e6
}'
