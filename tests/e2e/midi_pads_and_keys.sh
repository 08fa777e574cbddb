#!/usr/bin/env bash
# Controls played together or with messages in between, learned gesture
# first on the real binary, each as its controller sends it (traces):
#   - two pads of a grid pressed together (press 1, press 2, release 1,
#     release 2): both learned, note value;
#   - a pad that sends key pressure while held: press/release, the pressure
#     changes nothing;
#   - a phrase on a velocity keyboard in one running status with clock and
#     active sensing in between, releases as note on 0: every key learned
#     (a fader: its velocities are not 127).
# A tap after them proves all was taken; judged by the saved bytes.
# Usage: midi_pads_and_keys.sh path/to/keyloom path/to/keyloom_virtual_controller
. "$(dirname "$0")/midi_driver.sh"
midi_script padskeys "$@"
desk="keyloom-e2e-pads-$$"
start_with_desk "$desk"

for trace in pad_grid_overlap pad_key_pressure keyboard_melody; do
    ctl_play "$desk" "$trace"
done
tap "$desk" 21
poll 50 copy_has_button 21 || fail "the tap on note 21 after the traces was not learned"
save_as pads.bvmidi
check_map "$work/pads.bvmidi" "
BUTTON 0/20 press-release BUTTON_DBO
BUTTON 0/32 note-value BUTTON_DBO
BUTTON 0/33 note-value BUTTON_DBO
BUTTON 0/36 press-release BUTTON_DBO
FADER 0/60 FADER_MASTER
FADER 0/64 FADER_MASTER
FADER 0/67 FADER_MASTER
FADER 0/72 FADER_MASTER
BUTTON 0/21 press-release BUTTON_DBO"
quit_editor
echo "midi_pads_and_keys: pads together, key pressure and a running-status phrase all learned"
