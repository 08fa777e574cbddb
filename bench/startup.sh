#!/bin/bash
# Start-up of the real editor, from launch to its list first drawn, and its
# peak memory by then, against a bare frame holding a four-column grid
# (keyloom_bare_frame --grid) measured in the same run, turn about. Both
# report through KEYLOOM_STARTUP_PROBE. For comparing on one machine; not a
# test.
# Usage: bench/startup.sh KEYLOOM_BINARY BARE_FRAME_BINARY [RUNS]
# Needs a display (DISPLAY); with a JACK server (JACK_DEFAULT_SERVER) the
# editor starts as it does at a desk with its MIDI service.
set -u
BINARY=$1
BARE=$2
RUNS=${3:-25}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
mkfifo "$WORK/probe"
# Opened for reading and writing, so opening never waits and a read can time out.
exec 3<>"$WORK/probe"

# one PROGRAM [ARG...]: prints "NANOSECONDS PEAK_KB" for one start.
one() {
    rm -rf "$WORK/home"
    mkdir -p "$WORK/home"
    local start line
    start=$(date +%s%N)
    env HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/config" XDG_STATE_HOME="$WORK/home/state" \
        XDG_DATA_HOME="$WORK/home/data" XDG_CACHE_HOME="$WORK/home/cache" KEYLOOM_LOG_FILE="$WORK/home/keyloom.log" \
        KEYLOOM_STARTUP_PROBE="$WORK/probe" "$@" >/dev/null 2>&1 &
    local pid=$!
    if ! read -r -t 30 -u 3 line; then
        echo "no first drawing from $1 within 30 s" >&2
        kill "$pid" 2>/dev/null
        exit 1
    fi
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    # The display and the MIDI service finish with the program after it has
    # gone; the next start must not share the machine with that.
    sleep 0.3
    echo "$((${line% *} - start)) ${line#* }"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Two starts of each first fill the page cache and the font caches.
for _ in 1 2; do
    one "$BARE" --grid >/dev/null
    one "$BINARY" >/dev/null
done
: >"$WORK/bare"
: >"$WORK/editor"
for _ in $(seq "$RUNS"); do
    one "$BARE" --grid >>"$WORK/bare"
    one "$BINARY" >>"$WORK/editor"
done

bare_ms=$(awk '{ print $1 / 1e6 }' "$WORK/bare" | median)
editor_ms=$(awk '{ print $1 / 1e6 }' "$WORK/editor" | median)
bare_kb=$(awk '{ print $2 }' "$WORK/bare" | median)
editor_kb=$(awk '{ print $2 }' "$WORK/editor" | median)
echo "Start to list drawn, median of $RUNS starts each"
printf "  bare frame with a grid: %8.1f ms  peak %7d kB\n" "$bare_ms" "$bare_kb"
printf "  editor:                 %8.1f ms  peak %7d kB\n" "$editor_ms" "$editor_kb"
awk -v e="$editor_ms" -v b="$bare_ms" 'BEGIN { printf "  time ratio:   %.2f (goal at most 1.30)\n", e / b }'
awk -v e="$editor_kb" -v b="$bare_kb" 'BEGIN { printf "  memory ratio: %.2f (goal at most 1.30)\n", e / b }'
