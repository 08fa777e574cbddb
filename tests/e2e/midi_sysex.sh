#!/usr/bin/env bash
# A system exclusive dump cut off (no closing F7, as when a controller is
# unplugged mid-dump) must not make the editor deaf: on the real binary with
# a virtual controller on the run's JACK server, the two taps after it are
# both learned with no "Refresh Midi", judged by the recovery copy on disk
# and the bytes "Save as" writes.
# Usage: midi_sysex.sh path/to/keyloom path/to/keyloom_virtual_controller
. "$(dirname "$0")/midi_driver.sh"
midi_script sysex "$@"
pad="keyloom-e2e-sysex-$$"

ctl_start "$pad"
start_editor_window
wait_log "MIDI port \"$pad:out\" opened"
# The connection is made once a tap comes through.
tap_until_learned "$pad" 35

# 50 bytes of a dump, and no F7.
dump="f0 43 10 4c"
for _ in $(seq 46); do dump="$dump 11"; done
ctl_send "$pad" "$dump"
ctl_send "$pad" "sleep 50"
tap "$pad" 36
poll 50 copy_has_button 36 || fail "the first tap after a cut-off dump was not learned"
tap "$pad" 37
poll 50 copy_has_button 37 || fail "the second tap after a cut-off dump was not learned"

save_as after-dump.bvmidi
for note in 35 36 37; do
    grep -Eq "<BUTTON [^>]*note=\"$note\" octave=\"0\"" "$work/after-dump.bvmidi" ||
        fail "after-dump.bvmidi lacks note $note: $(cat "$work/after-dump.bvmidi")"
done
quit_editor
echo "midi_sysex: all cases passed"
