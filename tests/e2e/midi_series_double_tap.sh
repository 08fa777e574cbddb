#!/usr/bin/env bash
# "Learn a series…" of eight GO actions on the real binary, the bottom row of
# a pad grid tapped left to right with its third pad double-tapped
# (pad_grid_row_with_double_tap.trace): the second tap selects that pad's
# entry and takes no action, so no action ends on no control: notes 0 to 7
# get BUTTON_GO 1 to 8 in order. Judged by the saved bytes.
# Usage: midi_series_double_tap.sh path/to/keyloom path/to/keyloom_virtual_controller
. "$(dirname "$0")/midi_driver.sh"
midi_script doubletap "$@"
desk="keyloom-e2e-grid-$$"
start_with_desk "$desk"

start_series "go 1" 8
ctl_play "$desk" pad_grid_row_with_double_tap
poll 100 copy_has BUTTON 0 7 || fail "the eighth pad (note 7) was not learned"
save_as grid.bvmidi
check_map "$work/grid.bvmidi" "
BUTTON 0/20 press-release BUTTON_DBO
BUTTON 0/0 note-value BUTTON_GO 1
BUTTON 0/1 note-value BUTTON_GO 2
BUTTON 0/2 note-value BUTTON_GO 3
BUTTON 0/3 note-value BUTTON_GO 4
BUTTON 0/4 note-value BUTTON_GO 5
BUTTON 0/5 note-value BUTTON_GO 6
BUTTON 0/6 note-value BUTTON_GO 7
BUTTON 0/7 note-value BUTTON_GO 8"
quit_editor
echo "midi_series_double_tap: eight pads, a double tap, eight actions"
