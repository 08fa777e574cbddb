#!/usr/bin/env bash
# Learning with the action chosen first, on the real binary with a virtual
# controller on the run's JACK server:
#   1. "Learn a series…" of ten GO actions, started with at most eight user
#      inputs (counted), then ten taps: the saved file holds BUTTON_GO 1..10 on
#      the ten notes in the order they were tapped. The eleventh tap, after the
#      series' end, learns as usual.
#   2. "Learn for action…" on a new control, on an existing one, and cancelled
#      with Escape (the next tap learns as usual).
# Usage: midi_learn_series.sh path/to/keyloom path/to/keyloom_virtual_controller
. "$(dirname "$0")/midi_driver.sh"
midi_script series "$@"
desk="keyloom-e2e-desk-$$"

# What the user does: each key chord or typed text is one input. The editor
# takes keys in the order sent; each step waits for the window it opens or
# closes, and `settle` before a tap makes sure the command is in force.
inputs=0
user_key() {
    inputs=$((inputs + 1))
    xdotool key "$1"
}
user_type() {
    inputs=$((inputs + 1))
    xdotool type --delay 30 "$1"
}

# learn_for_action SEARCH: "Learn for action…" by its shortcut, the action
# found by typing SEARCH and taken with Enter.
learn_for_action() {
    xdotool windowfocus --sync "$window"
    user_key ctrl+l
    dialog=$(focus_new '^Learn for action$')
    user_type "$1"
    user_key Return
    wait_closed "$dialog" || fail "the actions dialog stayed open after Enter"
    settle
}

ctl_start "$desk"
start_editor_window
wait_log "MIDI port \"$desk:out\" opened"
# JACK connects a new port a period or more after the editor opens it.
tap_until_learned "$desk" 20

# 1. Ten GO keys in one series.
inputs=0
xdotool windowfocus --sync "$window"
user_key ctrl+shift+l
dialog=$(focus_new '^Learn a series$')
user_type "go 1"
user_key Return
wait_closed "$dialog" || fail "the actions dialog stayed open after Enter"
count=$(focus_new '^Learn a series$' "$dialog")
user_type "10"
user_key Return
wait_closed "$count" || fail "the \"How many\" dialog stayed open after Enter"
settle
echo "inputs to start a series of ten: $inputs"
[ "$inputs" -le 8 ] || fail "$inputs inputs to start the series, more than eight"
for note in $(seq 40 49) 50; do
    tap "$desk" "$note"
    poll 50 copy_has_button "$note" || fail "the tap on note $note was not learned"
done

# 2. Action first: a new control, an existing one, and Escape.
learn_for_action "flash 3"
tap "$desk" 60
poll 50 copy_has_button 60 || fail "the tap on note 60 was not learned for BUTTON_FLASH 3"
learn_for_action "pause 2"
tap "$desk" 20
poll 50 grep -qs 'action="BUTTON_PAUSE 2"' "$work"/state/keyloom/*.bvmidi ||
    fail "the existing entry of note 20 did not get BUTTON_PAUSE 2"
learn_for_action "go 30"
xdotool windowfocus --sync "$window"
user_key Escape
settle
tap "$desk" 61
poll 50 copy_has_button 61 || fail "the tap on note 61 after Escape was not learned"

save_as desk.bvmidi
series="{20: 'BUTTON_PAUSE 2', 40: 'BUTTON_GO 1', 41: 'BUTTON_GO 2', 42: 'BUTTON_GO 3', 43: 'BUTTON_GO 4', 44: 'BUTTON_GO 5',\
 45: 'BUTTON_GO 6', 46: 'BUTTON_GO 7', 47: 'BUTTON_GO 8', 48: 'BUTTON_GO 9', 49: 'BUTTON_GO 10', 50: 'BUTTON_DBO', 60: 'BUTTON_FLASH 3', 61: 'BUTTON_DBO'}"
check_buttons "$work/desk.bvmidi" "$series"
quit_editor
echo "midi_learn_series: all cases passed"
