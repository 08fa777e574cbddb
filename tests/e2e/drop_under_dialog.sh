#!/usr/bin/env bash
# A file dragged from another program onto the real binary while a dialog is
# open changes nothing, judged by what the drag source was told, the title
# and the log: the drop is refused (the source hears "not taken") under
#   1. "Select key" (Simulate Key), and
#   2. the recovery question at start, where Yes then restores the copy and
#      the dropped file stays unopened;
# once the dialog has closed, the same drag is taken and opens the file.
# Usage: drop_under_dialog.sh path/to/keyloom path/to/keyloom_drag_source FIXTURES_DIR
set -u
binary=$(readlink -f "$1")
drag_source=$(readlink -f "$2")
fixtures=$(readlink -f "$3")
work=$(mktemp -d "${TMPDIR:-/tmp}/keyloom-e2e-drop-XXXXXX")
state=$work/state
. "$(dirname "$0")/editor_driver.sh"
require_display
source_pid=""
cleanup() {
    [ -n "${pid:-}" ] && kill -KILL "$pid" 2>/dev/null
    [ -n "$source_pid" ] && kill "$source_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

QUESTION='^Unsaved changes found$'
cp "$fixtures/file/five-entries.bvmidi" "$work/dropped.bvmidi"
drag_log=$work/drag.log

"$drag_source" "$work/dropped.bvmidi" >"$drag_log" 2>"$work/drag.err" &
source_pid=$!
source_window() { xdotool search --onlyvisible --name '^Drag source$' 2>/dev/null | head -n1; }
source_shown() { [ -n "$(source_window)" ]; }
poll 100 source_shown || fail "the drag source window did not come up: $(cat "$work/drag.err")"

lines_in() { wc -l <"$drag_log"; }
# drag_onto_main: presses the mouse on the drag source, moves the pointer in
# steps onto the editor's list and lets go; echoes "taken" or "refused", as
# the drag source heard it.
drag_onto_main() {
    local main X Y WIDTH HEIGHT SCREEN start_x start_y target_x target_y before i
    main=$(wait_window "$MAIN_WINDOW" 50) || fail "no main window to drop onto"
    eval "$(xdotool getwindowgeometry --shell "$main")"
    # The left of the list, clear of a dialog centred on the window.
    target_x=$((X + 60)) target_y=$((Y + 200))
    eval "$(xdotool getwindowgeometry --shell "$(source_window)")"
    start_x=$((X + 100)) start_y=$((Y + 75))
    before=$(lines_in)
    xdotool mousemove "$start_x" "$start_y"
    sleep 0.2
    xdotool mousedown 1
    # Past GTK's drag threshold, then on until the source says it has begun.
    for i in 1 2 3 4 5 6 7 8 9 10; do
        xdotool mousemove "$((start_x - 4 * i))" "$((start_y + 2 * i))"
        sleep 0.05
        tail -n +"$((before + 1))" "$drag_log" | grep -q '^drag begun' && break
    done
    tail -n +"$((before + 1))" "$drag_log" | grep -q '^drag begun' || { xdotool mouseup 1; fail "the drag did not begin"; }
    # The pointer crosses to the target in steps, as a hand does: each
    # motion is one XDND position message the editor answers.
    for i in 1 2 3 4 5 6 7 8; do
        xdotool mousemove "$((start_x + (target_x - start_x) * i / 8))" "$((start_y + (target_y - start_y) * i / 8))"
        sleep 0.1
    done
    xdotool mousemove "$((target_x + 1))" "$((target_y + 1))"
    sleep 0.2
    xdotool mouseup 1
    poll 100 sh -c "tail -n +$((before + 1)) '$drag_log' | grep -q -E '^drag (taken|refused)'" ||
        fail "the drag did not end: $(cat "$drag_log")"
    tail -n +"$((before + 1))" "$drag_log" | grep -o -E '^drag (taken|refused)' | tail -n1 | cut -d' ' -f2
}
loaded_dropped() { grep -q "INFO  Loaded $work/dropped.bvmidi" "$out"; }

# 1. Under "Select key".
start_editor
wait_window "$MAIN_WINDOW" >/dev/null || fail "no main window"
main_menu "Simulate Key"
dialog=$(wait_window '^Select key$' 100) || fail "no \"Select key\" dialog"
[ "$(drag_onto_main)" = refused ] || fail "a drop under \"Select key\" was taken"
answer '^Select key$' Escape "\"Select key\" dialog"
loaded_dropped && fail "the file dropped under \"Select key\" was opened"
poll 20 title_is "Keyloom" || fail "the map changed under \"Select key\""
[ "$(drag_onto_main)" = taken ] || fail "the drop after \"Select key\" closed was refused"
poll 100 loaded_dropped || fail "the drop after \"Select key\" closed did not open the file"
poll 50 title_is "dropped.bvmidi – Keyloom" || fail "the dropped map's title is not shown"
quit_editor

# 2. Under the recovery question at start.
start_editor
wait_window "$MAIN_WINDOW" >/dev/null || fail "no main window"
simulate_key 9 90
poll 100 sh -c "ls '$state'/keyloom/copy-*.bvmidi >/dev/null 2>&1" || fail "no recovery copy"
crash
start_editor
wait_window "$QUESTION" >/dev/null || fail "no recovery question after the crash"
[ "$(drag_onto_main)" = refused ] || fail "a drop under the recovery question was taken"
answer "$QUESTION" Return "recovery question" # Yes
poll 50 title_is "*Keyloom" || fail "Yes did not restore the unsaved new map"
loaded_dropped && fail "the file dropped under the recovery question was opened"
[ "$(drag_onto_main)" = taken ] || fail "the drop after the question was refused"
poll 100 loaded_dropped || fail "the drop after the question did not open the file"
grep -q "The replaced map's unsaved changes (1 entries) were kept" "$out" ||
    fail "the restored map the drop replaced was not kept"
quit_editor
echo "drop under a dialog: all cases passed"
