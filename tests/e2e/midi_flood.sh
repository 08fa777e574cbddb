#!/usr/bin/env bash
# A flood of two interleaved controllers that overflows the editor's queue
# learns only entries of the two controls it moved (each control pairs its
# own messages, and none across a loss), and the log says how many messages
# were dropped, with the monitor closed. The real binary, a virtual
# controller on the run's JACK server, judged by what "Save as" writes.
# Usage: midi_flood.sh path/to/keyloom path/to/keyloom_virtual_controller
. "$(dirname "$0")/midi_driver.sh"
midi_script flood "$@"
pad="keyloom-e2e-flood-$$"

ctl_start "$pad"
start_editor_window
tap_until_learned "$pad" 35

# Floods of more than the queue holds within one JACK period. Each starts
# with one message of the second controller, so the queue fills with one of
# the first controller last; after the loss the first controller sends once
# more. Each control's values move as a fader's do, so 1/21 and 2/22 may
# learn; nothing else may.
for _ in 1 2 3 4; do
    ctl_send "$pad" "b2 16 28"
    ctl_send "$pad" "interleave 700"
    ctl_send "$pad" "sleep 300"
    ctl_send "$pad" "b1 15 7f"
    ctl_send "$pad" "sleep 900"
done
wait_log "messages dropped, queue full"
save_as flood.bvmidi
strays=$(grep -E '<(BUTTON|FADER|ENCODER) ' "$work/flood.bvmidi" |
    grep -vE 'note="35" octave="0"|note="21" octave="1"|note="22" octave="2"')
[ -z "$strays" ] || fail "the flood learned entries no control of it made: $(cat "$work/flood.bvmidi")"
grep -Eq "<BUTTON [^>]*note=\"35\" octave=\"0\"" "$work/flood.bvmidi" || fail "the tap before the flood is missing"
lines=$(grep -c "messages dropped, queue full" "$out")
[ "$lines" -le 6 ] || fail "$lines loss lines for three bursts"
quit_editor
echo "midi_flood: all cases passed"
