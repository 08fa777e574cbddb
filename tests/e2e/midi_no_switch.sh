#!/usr/bin/env bash
# No silent switch, on the real binary with virtual controllers on the run's
# JACK server:
#   1. Alpha, Bravo and Charlie present, Bravo picked in an earlier run: the
#      editor opens Bravo alone and says so. Alpha unplugged, then Delta
#      plugged in: the editor stays on Bravo, whose taps are learned;
#      Charlie's and Delta's are not.
#   2. A pass-through port (its name says "Through") alone at start gives way
#      to a controller plugged in later, with one line naming both.
# Usage: midi_no_switch.sh path/to/keyloom path/to/keyloom_virtual_controller
. "$(dirname "$0")/midi_driver.sh"
midi_script noswitch "$@"
alpha="keyloom-e2e-alpha-$$" bravo="keyloom-e2e-bravo-$$" charlie="keyloom-e2e-charlie-$$" delta="keyloom-e2e-delta-$$"

# 1. Three controllers at start.
ctl_start "$alpha"
ctl_start "$bravo"
ctl_start "$charlie"
mkdir -p "$work/config"
printf 'MidiPort=%s\n' "$bravo:out" >"$work/config/keyloom"
start_editor_window
wait_log "MIDI port \"$bravo:out\" opened: the port picked in an earlier run"
tap_until_learned "$bravo" 40

ctl_stop "$alpha"
sleep 2.5 # two polls
ctl_start "$delta"
sleep 2.5
grep -F "opened in place of" "$out" && fail "the editor moved away from Bravo"
tap "$bravo" 41
poll 50 copy_has_button 41 || fail "Bravo's tap after the changes was not learned"
for _ in 1 2 3; do tap "$charlie" 42; tap "$delta" 43; done
# A tap of Bravo's after them: once it is learned, whatever Charlie and Delta
# sent has had its chance to be.
tap "$bravo" 45
poll 50 copy_has_button 45 || fail "Bravo's tap after Charlie's and Delta's was not learned"
copy_has_button 42 && fail "Charlie's tap was learned: the editor listens to Charlie"
copy_has_button 43 && fail "Delta's tap was learned: the editor listens to Delta"
quit_editor
ctl_stop "$bravo"
ctl_stop "$charlie"
ctl_stop "$delta"

# 2. A pass-through port alone at start, a controller later.
rm -rf "$work/state" "$work/config"
through="keyloom-e2e-Through-$$" pad="keyloom-e2e-pad-$$"
ctl_start "$through"
start_editor_window
wait_log "MIDI port \"$through:out\" opened: the only port"
ctl_start "$pad"
wait_log "MIDI port \"$pad:out\" opened in place of the pass-through port \"$through:out\""
tap_until_learned "$pad" 44
[ "$(grep -c "opened" "$out")" -eq 2 ] || fail "not one line per automatic open: $(grep opened "$out")"
quit_editor
echo "midi_no_switch: all cases passed"
