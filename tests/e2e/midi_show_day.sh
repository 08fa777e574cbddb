#!/usr/bin/env bash
# A show day on the real binary with virtual controllers on the run's JACK
# server, judged by the bytes on disk: a series of six GO actions is learned
# from desk A; halfway through, A is unplugged and desk B plugged in, and the
# editor, whose port was never picked by hand, moves to B, where the series
# goes on. After one more plain tap the editor is killed. Started again (B
# still plugged in), it offers the unsaved map; Yes and "Save as" through
# the real GTK chooser give a file with every entry learned and its action,
# and a tap on B afterwards is learned and saved with Ctrl+S.
# Usage: midi_show_day.sh path/to/keyloom path/to/keyloom_virtual_controller
. "$(dirname "$0")/midi_driver.sh"
midi_script showday "$@"
desk_a="keyloom-e2e-desk-a-$$"
desk_b="keyloom-e2e-desk-b-$$"
QUESTION='^Unsaved changes found$'

ctl_start "$desk_a"
start_editor_window
wait_log "MIDI port \"$desk_a:out\" opened"
tap_until_learned "$desk_a" 20

# "Learn a series…" of six GO actions, by its shortcut.
start_series "go 1" 6
for note in 40 41 42; do
    tap "$desk_a" "$note"
    poll 50 copy_has_button "$note" || fail "the tap on note $note from $desk_a was not learned"
done

# Desk A is unplugged and desk B plugged in: the editor moves to B.
ctl_stop "$desk_a"
ctl_start "$desk_b"
wait_log "MIDI port \"$desk_b:out\" opened"
tap_until_learned "$desk_b" 43
for note in 44 45 46; do
    tap "$desk_b" "$note"
    poll 50 copy_has_button "$note" || fail "the tap on note $note from $desk_b was not learned"
done
learned="{20: 'BUTTON_DBO', 40: 'BUTTON_GO 1', 41: 'BUTTON_GO 2', 42: 'BUTTON_GO 3', 43: 'BUTTON_GO 4', 44: 'BUTTON_GO 5', 45: 'BUTTON_GO 6', 46: 'BUTTON_DBO'}"
poll 50 test "$(copy_entries)" -eq 8 || fail "the recovery copy does not hold the eight entries"

# The editor dies mid-show.
crash

# Started again with B still plugged in: the unsaved map is offered and kept.
start_editor
answer "$QUESTION" Return "recovery question after the crash" # Yes is the default answer
window=$(wait_window "$MAIN_WINDOW") || fail "no main window after the restore"
save_as showday.bvmidi
check_buttons "$work/showday.bvmidi" "$learned"

# And learning goes on from B, saved where the map now lives.
wait_log "MIDI port \"$desk_b:out\" opened"
xdotool windowfocus --sync "$window"
tap_until_learned "$desk_b" 47
xdotool windowfocus --sync "$window"
xdotool key ctrl+s
poll 100 grep -q 'note="47"' "$work/showday.bvmidi" || fail "Ctrl+S did not save the tap on note 47"
check_buttons "$work/showday.bvmidi" "${learned%\}}, 47: 'BUTTON_DBO'}"
quit_editor
echo "midi_show_day: a series through an unplugged desk and a crash came back whole"
