#!/usr/bin/env bash
# The JACK server stopped for 30 s under the running editor: the log stays
# quiet (the editor's tries back off and the libraries' notes are logged
# once), and once the server is back a tap is learned with no restart and no
# "Refresh Midi". The script runs a JACK server of its own, so the run's
# server and the other tests are never touched.
# Usage: midi_jack_restart.sh path/to/keyloom path/to/keyloom_virtual_controller
set -u
binary=$(readlink -f "$1")
controller=$(readlink -f "$2")
work=$(mktemp -d "${TMPDIR:-/tmp}/keyloom-e2e-restart-XXXXXX")
. "$(dirname "$0")/midi_driver.sh"
jackd_pid=""
start_jackd() {
    jackd --no-realtime -t 10000 -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 1024 >>"$work/jackd.log" 2>&1 &
    jackd_pid=$!
    "$KEYLOOM_JACK_PROBE" "$JACK_DEFAULT_SERVER" 20 2>/dev/null || fail "jackd did not start: $(cat "$work/jackd.log")"
}
stop_jackd() {
    [ -n "$jackd_pid" ] || return 0
    kill "$jackd_pid" 2>/dev/null
    # The server waits up to its client timeout (10 s) for a client that is
    # slow to go; killed meanwhile it never leaves JACK's registry of eight
    # servers, and after eight such kills no server starts on the machine.
    poll 300 ended "$jackd_pid" || kill -KILL "$jackd_pid" 2>/dev/null
    wait "$jackd_pid" 2>/dev/null
    jackd_pid=""
}
cleanup() {
    ctl_stop_all
    stop_editor
    stop_jackd
    rm -rf "$work"
}
trap cleanup EXIT

require_display
command -v jackd >/dev/null || fail "jackd is missing"
[ -x "${KEYLOOM_JACK_PROBE:-}" ] || fail "KEYLOOM_JACK_PROBE names no probe (the test session sets it)"
# One name per build (its binary): JACK frees a killed server's registry
# entry only for a server of the same name.
export JACK_DEFAULT_SERVER="keyloom-e2e-restart-$(printf '%s' "$(readlink -f "$1")" | cksum | cut -d' ' -f1)" JACK_NO_AUDIO_RESERVATION=1
export KEYLOOM_LOG_FILE=$work/keyloom.log
pad="keyloom-e2e-restart-pad-$$"

start_jackd
ctl_start "$pad"
start_editor_window
tap_until_learned "$pad" 35

# The server goes; its clients with it.
ctl_stop_all
stop_jackd
unset "ctl_pid[$pad]"
sleep 1
log_before=$(wc -l <"$KEYLOOM_LOG_FILE")
out_before=$(wc -l <"$out")
sleep 30
log_lines=$(($(wc -l <"$KEYLOOM_LOG_FILE") - log_before))
out_lines=$(($(wc -l <"$out") - out_before))
running "$pid" || fail "the editor ended while the server was away"
# The old behaviour wrote about 48 lines a second; the libraries' notes of
# the first try are all the back-off leaves.
[ "$log_lines" -le 40 ] || fail "$log_lines log lines in 30 s without a server: $(tail -n "$log_lines" "$KEYLOOM_LOG_FILE")"
[ "$out_lines" -le 5 ] || fail "$out_lines lines on the terminal in 30 s without a server: $(tail -n "$out_lines" "$out")"

# Back: the editor reconnects at its next try and opens the port again. The
# tries are 30 s apart by now (the back-off's longest delay), and each try's
# own time adds to the schedule: on a busy machine under a sanitizer the next
# one can come more than 40 s after the server is back.
start_jackd
ctl_start "$pad"
wait_log "MIDI input reconnected to the MIDI service" 900
tap_until_learned "$pad" 36
quit_editor
echo "midi_jack_restart: all cases passed (log lines while away: $log_lines)"
