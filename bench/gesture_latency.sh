#!/bin/bash
# Gesture to list row on the real editor: from the virtual controller's send
# of a tap's note off to the learned row drawn in the list (the editor marks
# it when KEYLOOM_LATENCY_PROBE names a file), p50 and p99 over TAPS taps,
# once with the MIDI thread waking the window and once with the 100 ms timer
# rule (KEYLOOM_MIDI_TIMER_RULE), and once more with the wake-up while two
# other controllers send all the time under "All MIDI inputs" (a fader wing
# sweeping eight faders, an encoder ticking), whose p99 is given as a ratio
# to the single controller's, measured in the same run. For comparing on one
# machine; not a test.
# Usage: bench/gesture_latency.sh KEYLOOM_BINARY VIRTUAL_CONTROLLER [TAPS [JACK_PROBE]]
# Needs a display (DISPLAY) and jackd; runs a JACK server of its own with a
# short period (128 frames at 48 kHz, 2.7 ms), so JACK's own part is small.
# JACK_PROBE is the test build's keyloom_jack_probe (tests/ of the build
# folder VIRTUAL_CONTROLLER comes from, by default), which waits for the server.
set -u
BINARY=$(readlink -f "$1")
CONTROLLER=$(readlink -f "$2")
TAPS=${3:-200}
PROBE=${4:-$(dirname "$CONTROLLER")/keyloom_jack_probe}
[ -x "$PROBE" ] || { echo "no JACK probe at $PROBE (build the tests, or name it as the fourth argument)" >&2; exit 1; }
WORK=$(mktemp -d)
# One name for every run: JACK frees a killed server's registry entry only
# for a server of the same name.
export JACK_DEFAULT_SERVER="keyloom-bench" JACK_NO_AUDIO_RESERVATION=1 JACK_NO_START_SERVER=1
jackd --no-realtime -t 10000 -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 128 >"$WORK/jackd.log" 2>&1 &
JACKD=$!
EDITOR_PID="" CTL_PID="" BUSY_PIDS=()
stop_busy() {
    local busy
    for busy in "${BUSY_PIDS[@]}"; do
        kill "$busy" 2>/dev/null
        wait "$busy" 2>/dev/null
    done
    BUSY_PIDS=()
}
cleanup() {
    [ -n "$EDITOR_PID" ] && kill "$EDITOR_PID" 2>/dev/null
    [ -n "$CTL_PID" ] && kill "$CTL_PID" 2>/dev/null
    stop_busy
    kill "$JACKD" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT
"$PROBE" "$JACK_DEFAULT_SERVER" 20 >/dev/null 2>&1 || { echo "jackd did not start" >&2; exit 1; }

reply=""
send() {
    echo "$1" >&7
    read -r -t 10 -u 8 reply
}

# The busy controllers' traces, a minute each: a fader wing (channel 16)
# sweeping its eight faders in turn, 48 values a movement, a message every
# 5 ms; an encoder (channel 15) ticking right and left every 12 ms.
awk 'BEGIN { for (i = 0; i < 12000; i++) { f = int(i / 48) % 8; v = i % 48; if (int(i / 384) % 2) v = 47 - v;
             printf "%d bf %02x %02x\n", i * 5, 0x50 + f, v + 40 } }' >"$WORK/wing.trace"
awk 'BEGIN { for (i = 0; i < 5000; i++) printf "%d be 10 %s\n", i * 12, (int(i / 20) % 2) ? "3f" : "41" }' >"$WORK/encoder.trace"

# start_busy NAME TRACE: a controller that plays TRACE on its own from now on.
start_busy() {
    local fifo="$WORK/$1.cmd" ready=""
    mkfifo "$fifo" "$WORK/$1.reply"
    "$CONTROLLER" "keyloom-bench-$1-$$" <"$fifo" >"$WORK/$1.reply" 2>>"$WORK/ctl.err" &
    BUSY_PIDS+=($!)
    exec 5>"$fifo" 6<"$WORK/$1.reply"
    read -r -t 10 -u 6 ready
    [ "$ready" = ready ] || { echo "no $1 controller" >&2; exit 1; }
    echo "play $2 1" >&5
    exec 5>&- 6<&-
}

# measure LABEL [--busy] [ENV...]: prints "LABEL p50 .. ms p99 .. ms"; the
# summary goes to $WORK/LABEL.sum. With --busy the wing and the encoder send
# all the while, through ports of their own.
measure() {
    local label=$1 busy=""
    shift
    if [ "${1:-}" = --busy ]; then
        busy=1
        shift
    fi
    local client="keyloom-bench-pad-$label-$$" probe="$WORK/$label.probe" line
    # A pipe the editor writes its marks into: the bench blocks on it instead
    # of polling a file, which on a small machine would take the CPU the
    # editor is being timed on.
    mkfifo "$probe"
    exec 9<>"$probe"
    rm -f "$WORK/in" "$WORK/out"
    mkfifo "$WORK/in" "$WORK/out"
    "$CONTROLLER" "$client" <"$WORK/in" >"$WORK/out" 2>>"$WORK/ctl.err" &
    CTL_PID=$!
    exec 7>"$WORK/in" 8<"$WORK/out"
    read -r -t 10 -u 8 reply
    [ "$reply" = ready ] || { echo "no controller" >&2; exit 1; }
    if [ -n "$busy" ]; then
        start_busy "wing-$label" "$WORK/wing.trace"
        start_busy "encoder-$label" "$WORK/encoder.trace"
    fi
    env XDG_CONFIG_HOME="$WORK/config-$label" XDG_STATE_HOME="$WORK/state-$label" \
        KEYLOOM_LOG_FILE="$WORK/$label.log" KEYLOOM_LATENCY_PROBE="$probe" "$@" "$BINARY" >"$WORK/$label.out" 2>&1 &
    EDITOR_PID=$!
    xdotool search --sync --onlyvisible --pid "$EDITOR_PID" --name '^\*?(.+ [^ ]+ )?Keyloom$' windowfocus >/dev/null 2>&1
    # Until the port delivers.
    for _ in $(seq 100); do
        send "90 7f 64"
        send "80 7f 00"
        # The busy controllers' rows say nothing about the tapped port.
        while read -r -t 0.1 -u 9 line; do
            [ "${line%% *}" = 0 ] && break 2
        done
    done
    while read -r -t 0.2 -u 9 line; do :; done
    : >"$WORK/$label.ms"
    : >"$WORK/$label.gui"
    # The window thread's time on a CPU: what a tap costs, whatever else
    # the machine is doing.
    local cpu_before
    cpu_before=$(awk '{ print $1 }' "/proc/$EDITOR_PID/task/$EDITOR_PID/schedstat")
    local i channel note sent_ns row_ns woken_ns lost=0 busy_rows=0
    for i in $(seq 0 $((TAPS - 1))); do
        channel=$((i / 120))
        note=$((i % 120))
        row_ns=""
        # On a loaded machine a JACK cycle may miss its deadline and lose a
        # tap; such a tap is sent again and only the one learned is timed.
        for _ in 1 2 3 4 5; do
            send "$(printf '9%x %02x 64' "$channel" "$note")"
            send "sleep 10"
            send "t $(printf '8%x %02x 00' "$channel" "$note")"
            sent_ns=${reply#ok }
            while read -r -t 0.4 -u 9 line; do
                set -- $line
                if [ "$1" = "$channel" ] && [ "$2" = "$note" ]; then
                    row_ns=$3
                    woken_ns=$4
                    break
                fi
                [ "$1" -ge 14 ] && busy_rows=$((busy_rows + 1))
            done
            [ -n "$row_ns" ] && break
            lost=$((lost + 1))
        done
        [ -n "$row_ns" ] || { echo "tap $i was not learned in 5 tries" >&2; exit 1; }
        awk -v a="$row_ns" -v b="$sent_ns" 'BEGIN { printf "%.3f\n", (a - b) / 1e6 }' >>"$WORK/$label.ms"
        awk -v a="$row_ns" -v b="$woken_ns" 'BEGIN { printf "%.3f\n", (a - b) / 1e6 }' >>"$WORK/$label.gui"
        # A random phase against the timer.
        sleep "0.0$((RANDOM % 90 + 10))"
    done
    [ "$lost" -eq 0 ] || echo "$label: $lost taps lost on the way and sent again" >&2
    local cpu_after
    cpu_after=$(awk '{ print $1 }' "/proc/$EDITOR_PID/task/$EDITOR_PID/schedstat")
    if [ -n "$busy" ]; then
        grep -q 'opened: all MIDI inputs are open' "$WORK/$label.log" \
            || { echo "$label: the editor did not open all inputs" >&2; exit 1; }
        echo "            the busy controllers' gestures drawn meanwhile: $busy_rows"
    fi
    kill "$EDITOR_PID"
    wait "$EDITOR_PID" 2>/dev/null
    EDITOR_PID=""
    stop_busy
    echo quit >&7
    wait "$CTL_PID" 2>/dev/null
    CTL_PID=""
    exec 7>&- 8<&- 9<&-
    sort -n "$WORK/$label.ms" | awk -v label="$label" '{ v[NR] = $1 }
        END { p50 = v[int((NR - 1) * 0.50) + 1]; p99 = v[int((NR - 1) * 0.99) + 1];
              printf "%-11s p50 %7.2f ms   p99 %7.2f ms   (%d taps)\n", label, p50, p99, NR }' | tee "$WORK/$label.sum"
    sort -n "$WORK/$label.gui" | awk '{ v[NR] = $1 }
        END { printf "            of which the window thread, from taking the messages to the row drawn: p50 %.2f ms, p99 %.2f ms\n",
                     v[int((NR - 1) * 0.50) + 1], v[int((NR - 1) * 0.99) + 1] }'
    awk -v a="$cpu_after" -v b="$cpu_before" -v n="$TAPS" \
        'BEGIN { printf "            window thread on a CPU: %.2f ms per tap (taps, waits and the rest of its work)\n", (a - b) / 1e6 / n }'
}

measure wake-up
measure timer-rule KEYLOOM_MIDI_TIMER_RULE=1
measure 3-devices --busy
wake=$(awk '{ print $6 }' "$WORK/wake-up.sum")
timer=$(awk '{ print $6 }' "$WORK/timer-rule.sum")
several=$(awk '{ print $6 }' "$WORK/3-devices.sum")
awk -v a="$wake" -v b="$timer" 'BEGIN { printf "p99 wake-up / timer rule: %.3f\n", a / b }'
awk -v a="$several" -v b="$wake" 'BEGIN { printf "p99 three devices / one device: %.3f (three devices: %.2f ms)\n", a / b, a }'
