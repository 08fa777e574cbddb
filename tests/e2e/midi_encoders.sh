#!/usr/bin/env bash
# Relative encoders and jog wheels learned gesture first on the real binary,
# each as its controller sends it (traces): an encoder box's encoders (MC
# mode, sign-magnitude) spun clockwise and counter-clockwise with
# acceleration, turned one click each way, and turned at a steady speed; a DJ
# controller's jog platter and side ring (offset binary around 40). Each
# learns an encoder whose direction is its first turn's (up only when
# clockwise), and none learns a fader (least of all the master). A tap after
# them proves all was taken; judged by the saved bytes.
# Usage: midi_encoders.sh path/to/keyloom path/to/keyloom_virtual_controller
. "$(dirname "$0")/midi_driver.sh"
midi_script encoders "$@"
desk="keyloom-e2e-encoders-$$"
start_with_desk "$desk"

for trace in encoder_box_mc_accel_cw encoder_box_mc_accel_ccw encoder_box_mc_click_each_way dj_jog_turn \
    dj_jog_side_turn; do
    ctl_play "$desk" "$trace"
done
# The steady turn on encoder 7 (CC 22): one value, repeated.
ctl_play_on "$desk" encoder_box_mc_steady_cw 22
tap "$desk" 21
poll 50 copy_has_button 21 || fail "the tap on note 21 after the turns was not learned"
save_as encoders.bvmidi
check_map "$work/encoders.bvmidi" "
BUTTON 0/20 press-release BUTTON_DBO
ENCODER 0/16 up *
ENCODER 0/17 down *
ENCODER 0/18 up *
ENCODER 0/22 up *
ENCODER 0/34 up *
ENCODER 0/33 down *
BUTTON 0/21 press-release BUTTON_DBO"
quit_editor
echo "midi_encoders: encoders and jogs learned as encoders with their direction"
