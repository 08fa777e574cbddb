#!/usr/bin/env bash
# A 14-bit fader on the real binary: a DJ controller's channel fader, which
# sends CC 19 and then its fine part CC 51 at each step
# (dj_channel_fader_14bit.trace), moved in a "Learn a series…" of two fader
# actions, then a fader bank's plain slider: the 14-bit fader learns one
# fader on CC 19 with FADER_PLAYBACK_1 and nothing on CC 51, so the slider
# gets FADER_PLAYBACK_2. Judged by the saved bytes.
# Usage: midi_fader_14bit.sh path/to/keyloom path/to/keyloom_virtual_controller
. "$(dirname "$0")/midi_driver.sh"
midi_script fader14 "$@"
desk="keyloom-e2e-dj-$$"
start_with_desk "$desk"

start_series "playback 1" 2
ctl_play "$desk" dj_channel_fader_14bit
ctl_play "$desk" fader_bank_slider_up
poll 100 copy_has FADER 0 0 || fail "the slider (CC 0) after the 14-bit fader was not learned"
save_as dj.bvmidi
check_map "$work/dj.bvmidi" "
BUTTON 0/20 press-release BUTTON_DBO
FADER 0/19 FADER_PLAYBACK_1
FADER 0/0 FADER_PLAYBACK_2"
quit_editor
echo "midi_fader_14bit: one fader on the coarse CC, none on the fine one"
