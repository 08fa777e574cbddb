#!/usr/bin/env bash
# "Learn a series…" of eight fader actions on the real binary, the sliders of
# a fader bank moved one after another as real sliders move (a dozen values
# a stroke, fader_bank_eight_sliders.trace): each slider is one movement and
# takes one action, so CC 0 to 7 get FADER_PLAYBACK_1 to 8, the series ends
# after the eighth, and the tap after it learns as usual. Judged by the saved
# bytes.
# Usage: midi_series_faders.sh path/to/keyloom path/to/keyloom_virtual_controller
. "$(dirname "$0")/midi_driver.sh"
midi_script seriesfaders "$@"
desk="keyloom-e2e-faders-$$"
start_with_desk "$desk"

start_series "playback 1" 8
ctl_play "$desk" fader_bank_eight_sliders
poll 100 copy_has FADER 0 7 || fail "the eighth slider (CC 7) was not learned"
tap "$desk" 50
poll 50 copy_has_button 50 || fail "the tap on note 50 after the series was not learned"

save_as faders.bvmidi
check_map "$work/faders.bvmidi" "
BUTTON 0/20 press-release BUTTON_DBO
FADER 0/0 FADER_PLAYBACK_1
FADER 0/1 FADER_PLAYBACK_2
FADER 0/2 FADER_PLAYBACK_3
FADER 0/3 FADER_PLAYBACK_4
FADER 0/4 FADER_PLAYBACK_5
FADER 0/5 FADER_PLAYBACK_6
FADER 0/6 FADER_PLAYBACK_7
FADER 0/7 FADER_PLAYBACK_8
BUTTON 0/50 press-release BUTTON_DBO"
quit_editor
echo "midi_series_faders: eight sliders, eight actions"
