#!/usr/bin/env bash
# A fader series where features meet, on the real binary with a fader bank's
# sliders moved as real sliders move: "Learn a series…" of six fader actions;
# three sliders; Ctrl+Z undoes the third slider's entry and its action,
# FADER_PLAYBACK_3, comes back as the next; two more sliders; the editor is
# killed. Started again, it offers the unsaved map (Yes); the series is
# started again at FADER_PLAYBACK_5 for two more sliders. The saved map
# holds what the user kept: no entry on the undone slider, every action once.
# Usage: midi_series_story.sh path/to/keyloom path/to/keyloom_virtual_controller
. "$(dirname "$0")/midi_driver.sh"
midi_script story "$@"
desk="keyloom-e2e-story-$$"
QUESTION='^Unsaved changes found$'
start_with_desk "$desk"

# move_slider CC: slider CC (0-7) pushed up in one stroke; waits until learned.
move_slider() {
    ctl_play_on "$desk" fader_bank_slider_up "$1"
    poll 100 copy_has FADER 0 "$1" || fail "slider CC $1 was not learned"
}

start_series "playback 1" 6
move_slider 0
move_slider 1
move_slider 2
xdotool windowfocus --sync "$window"
xdotool key ctrl+z
poll 50 eval '! copy_has FADER 0 2' || fail "Ctrl+Z did not undo the third slider's entry"
copy_has FADER 0 1 || fail "one Ctrl+Z undid more than the third slider's movement"
move_slider 3
move_slider 4
poll 50 test "$(copy_entries)" -eq 5 || fail "the recovery copy does not hold the five entries"

# The editor dies mid-series.
crash

start_editor
answer "$QUESTION" Return "recovery question after the crash" # Yes is the default answer
window=$(wait_window "$MAIN_WINDOW") || fail "no main window after the restore"
wait_log "MIDI port \"$desk:out\" opened"
xdotool windowfocus --sync "$window"
tap_until_learned "$desk" 21
start_series "playback 5" 2
move_slider 5
move_slider 6
save_as story.bvmidi
check_map "$work/story.bvmidi" "
BUTTON 0/20 press-release BUTTON_DBO
BUTTON 0/21 press-release BUTTON_DBO
FADER 0/0 FADER_PLAYBACK_1
FADER 0/1 FADER_PLAYBACK_2
FADER 0/3 FADER_PLAYBACK_3
FADER 0/4 FADER_PLAYBACK_4
FADER 0/5 FADER_PLAYBACK_5
FADER 0/6 FADER_PLAYBACK_6"
quit_editor
echo "midi_series_story: a series through an undo, a crash and the restore kept every action once"
