#!/usr/bin/env bash
# Every controller at once, on the real binary with virtual controllers on
# the run's JACK server:
#   1. A pad grid, a fader wing and a pass-through port at start: "All MIDI
#      inputs" is the choice, each controller's port opens with one line, the
#      pass-through port does not. A tap on the pads and a fader on the wing
#      played at the same moment are both learned, without touching the
#      choice; a tap on the pass-through port is not. Saved, the map holds
#      exactly those two entries.
#   2. The wing unplugged and plugged in again: one line each, and its
#      fader's neighbour is learned after it came back.
# Usage: midi_all_inputs.sh path/to/keyloom path/to/keyloom_virtual_controller
. "$(dirname "$0")/midi_driver.sh"
midi_script allinputs "$@"
pads="keyloom-e2e-pads-$$" wing="keyloom-e2e-wing-$$" through="keyloom-e2e-Through-$$"

# play_both TRACE_A TRACE_B: the pads play A while the wing plays B.
play_both() {
    local reply_a="" reply_b=""
    (echo "play $traces/$1.trace" >&"${ctl_in[$pads]}") 2>/dev/null
    (echo "play $traces/$2.trace" >&"${ctl_in[$wing]}") 2>/dev/null
    read -r -t 30 -u "${ctl_out[$pads]}" reply_a
    read -r -t 30 -u "${ctl_out[$wing]}" reply_b
    [ "$reply_a" = ok ] && [ "$reply_b" = ok ] || fail "the controllers did not play: $reply_a $reply_b"
}

# 1. Two controllers and a pass-through port at start.
ctl_start "$through"
ctl_start "$pads"
ctl_start "$wing"
start_editor_window
wait_log "MIDI port \"$pads:out\" opened: all MIDI inputs are open"
wait_log "MIDI port \"$wing:out\" opened: all MIDI inputs are open"
grep -F "\"$through:out\" opened" "$out" && fail "the pass-through port was opened"

# JACK connects a new port a period or more after the editor opens it:
# a first tap on each side tells both are heard.
tap_until_learned "$pads" 60
tap_until_learned "$wing" 61
play_both pad_grid_tap fader_bank_slider_up
poll 50 copy_has BUTTON 0 18 || fail "the pad's tap played with the wing's fader was not learned"
poll 50 copy_has FADER 0 0 || fail "the wing's fader played with the pad's tap was not learned"
for _ in 1 2 3; do tap "$through" 62; done
# A tap of the pads after them: once it is learned, whatever the pass-through
# port sent has had its chance to be.
tap "$pads" 64
poll 50 copy_has_button 64 || fail "the pads' tap after the pass-through's was not learned"
copy_has_button 62 && fail "a tap on the pass-through port was learned"
save_as both.bvmidi
check_map "$work/both.bvmidi" "
BUTTON 0/60 press-release *
BUTTON 0/61 press-release *
BUTTON 0/64 press-release *
BUTTON 0/18 note-value *
FADER 0/0 *"

# 2. The wing goes and comes back.
ctl_stop "$wing"
wait_log "MIDI port \"$wing:out\" is gone"
ctl_start "$wing"
wait_log "MIDI port \"$wing:out\" is back and open again"
tap_until_learned "$wing" 63
[ "$(grep -c "\"$wing:out\" is gone" "$out")" -eq 1 ] || fail "not one line for the wing going"
[ "$(grep -c "\"$wing:out\" is back" "$out")" -eq 1 ] || fail "not one line for the wing coming back"
xdotool windowfocus --sync "$window"
xdotool key ctrl+s
poll 100 grep -q 'note="63"' "$work/both.bvmidi" || fail "Ctrl+S did not save the wing's tap after it came back"
quit_editor
echo "midi_all_inputs: all cases passed"
