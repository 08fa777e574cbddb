#!/usr/bin/env bash
# A controller plugged in while the editor runs, on the real binary, judged by
# the windows that appear and the bytes "Save as" writes:
#   1. The editor starts with no controller. The controller's port appears
#      afterwards; a tap on it is learned with no "Refresh Midi".
#   2. "View" -> "MIDI monitor" opens the monitor window.
#   3. "Save as" through the real GTK chooser writes BUTTON channel 0, note 36.
#   4. The controller quits and comes back under the same name: the editor
#      opens it again by itself and learns a second tap (note 37).
# Usage: midi_hotplug.sh path/to/keyloom path/to/keyloom_virtual_controller
# Needs DISPLAY, xdotool and a running JACK server named in JACK_DEFAULT_SERVER.
set -u
binary=$(readlink -f "$1")
controller=$(readlink -f "$2")
work=$(mktemp -d "${TMPDIR:-/tmp}/keyloom-e2e-hotplug-XXXXXX")
. "$(dirname "$0")/editor_driver.sh"
ctl_pid=""
cleanup() {
    [ -n "$ctl_pid" ] && kill "$ctl_pid" 2>/dev/null
    [ -n "${pid:-}" ] && kill -KILL "$pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# A missing server fails the test rather than being started behind its back.
require_display jack

# Everything the editor keeps (recovery copies, the remembered port, GTK's
# recent files) stays in the script's folder, never the user's.
# Unique on the server, so a leftover of another run is never taken for ours.
client="keyloom-e2e-pad-$$"
port="$client:out"

# start_controller: the port exists once the tool says "ready".
start_controller() {
    rm -f "$work/ctl.in" "$work/ctl.out"
    mkfifo "$work/ctl.in" "$work/ctl.out"
    "$controller" "$client" <"$work/ctl.in" >"$work/ctl.out" 2>>"$work/ctl.err" &
    ctl_pid=$!
    exec 7>"$work/ctl.in" 8<"$work/ctl.out"
    local reply=""
    read -r -t 10 -u 8 reply
    [ "$reply" = ready ] || fail "the controller did not start: $(cat "$work/ctl.err")"
}

# send LINE: one command to the controller, answered "ok" once done.
send() {
    local reply=""
    # In a subshell: a controller that died would end the script by SIGPIPE
    # before it could say why or clean up.
    (echo "$1" >&7) 2>/dev/null
    read -r -t 10 -u 8 reply
    [ "$reply" = ok ] || fail "the controller did not do \"$1\": $(cat "$work/ctl.err")"
}

stop_controller() {
    (echo quit >&7) 2>/dev/null
    poll 100 ended "$ctl_pid" || fail "the controller still runs 10 s after quit"
    wait "$ctl_pid"
    ctl_pid=""
    exec 7>&- 8<&-
}

# The editor's recovery copy, written within half a second of a change, is
# the first place a learned entry shows on disk.
copy_has_note() {
    grep -Eqs "<BUTTON [^>]*note=\"$1\" octave=\"0\"" "$work"/state/keyloom/*.bvmidi
}

# tap_until_learned NOTE: JACK connects a new port a period or more after the
# editor opens it, so taps go out until one is learned, at most 40 of them.
tap_until_learned() {
    local hex
    hex=$(printf '%02x' "$1")
    for _ in $(seq 40); do
        send "90 $hex 64"
        send "sleep 20"
        send "80 $hex 00"
        for _ in $(seq 10); do
            copy_has_note "$1" && return 0
            sleep 0.1
        done
    done
    fail "note $1 was not learned after 40 taps"
}

# wait_log TEXT: waits up to 15 s for a line of the editor's log.
wait_log() {
    for _ in $(seq 150); do
        grep -qF "$1" "$out" && return 0
        kill -0 "$pid" 2>/dev/null || fail "the editor ended while waiting for: $1"
        sleep 0.1
    done
    fail "the editor never logged: $1"
}

# check_saved FILE NOTE...: FILE holds exactly these BUTTON entries, all on channel 0.
check_saved() {
    local file=$work/$1 note
    shift
    for note in "$@"; do
        grep -Eq "<BUTTON [^>]*note=\"$note\" octave=\"0\"" "$file" ||
            fail "$1 lacks BUTTON channel 0 note $note: $(cat "$file")"
    done
    [ "$(grep -c '<BUTTON ' "$file")" -eq $# ] || fail "$1 does not hold exactly $# entries: $(cat "$file")"
}

# 1. No controller at start; the first activation fills the (empty) port list.
start_editor_window
start_controller
tap_until_learned 36

# 2. The monitor from the "View" menu.
menu View "MIDI monitor"
wait_window '^MIDI monitor$' 100 >/dev/null || fail "no \"MIDI monitor\" window after View -> MIDI monitor"

# 3. The learned tap, saved through the chooser.
save_as hotplug.bvmidi
check_saved hotplug.bvmidi 36

# 4. Unplugged and plugged in again under the same name.
stop_controller
wait_log "MIDI port \"$port\" is gone"
start_controller
wait_log "MIDI port \"$port\" is back and open again"
tap_until_learned 37
save_as replugged.bvmidi
check_saved replugged.bvmidi 36 37
wait_window '^MIDI monitor$' 5 >/dev/null || fail "the monitor closed during the replug"

stop_controller
quit_editor
echo "midi_hotplug: all cases passed"
