#!/usr/bin/env bash
# A restored map keeps the guards of its file, on the real binary, judged by
# the file's bytes after Ctrl+S and the question's default answer:
#   1. Editor E loads shared.bvmidi, learns one entry and is killed; another
#      editor saves three entries into shared.bvmidi. E starts again, Yes
#      restores, Ctrl+S asks "Save file" (changed on disk): No, the default,
#      leaves the colleague's bytes; a second Ctrl+S answered Yes writes E's.
#   2. A file of 520 entries loads 500; E is killed; Yes restores, Ctrl+S
#      asks "Save file" (the file holds 520): No leaves the 520; Yes writes 500.
#   3. A restored map whose file has gone: Ctrl+S writes it without a question.
# Usage: recovery_save_questions.sh path/to/keyloom FIXTURES_DIR   (needs DISPLAY and xdotool)
set -u
binary=$(readlink -f "$1")
fixtures=$(readlink -f "$2")
work=$(mktemp -d "${TMPDIR:-/tmp}/keyloom-e2e-restore-XXXXXX")
state=$work/state
. "$(dirname "$0")/editor_driver.sh"
require_display
cleanup() {
    [ -n "${pid:-}" ] && kill -KILL "$pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

QUESTION='^Unsaved changes found$'
FIVE=$fixtures/file/five-entries.bvmidi

entries() { grep -cE '<(BUTTON|FADER|ENCODER) ' "$1"; }
has_copy_with() {
    local copy
    for copy in "$state"/keyloom/copy-*.bvmidi; do
        [ -f "$copy" ] && [ "$(entries "$copy")" -eq "$1" ] && return 0
    done
    return 1
}
no_box_for() { ! wait_window "$2" "$1" >/dev/null; }
# The log line of a finished save: what Ctrl+S answered Yes waits for.
saves_of() { grep -c "INFO  $1: " "$out"; }
saved_since() { [ "$(saves_of "$1")" -gt "$2" ]; }
# restart_and_restore: the editor starts on the copy the crash left; Yes
# (the default) restores it.
restart_and_restore() {
    start_editor
    answer "$QUESTION" Return "recovery question after the crash"
    poll 50 title_is "$1" || fail "the restored map's title is not \"$1\""
}
# save_answered KEY FILE: Ctrl+S, the "Save file" question answered with KEY;
# with Yes, waits for the save's log line.
save_answered() {
    local before
    before=$(saves_of "$2")
    shortcut ctrl+s
    answer '^Save file$' "$1" "\"Save file\" question for $(basename "$2")"
    no_box_for 10 '^Save file$' || fail "a second \"Save file\" question for $(basename "$2")"
    if [ "$1" = alt+y ]; then
        poll 100 saved_since "$2" "$before" || fail "Yes did not save $(basename "$2")"
    fi
}

# 1. Another editor's save while E was down is not overwritten without a word.
cp "$FIVE" "$work/shared.bvmidi"
start_editor "$work/shared.bvmidi"
poll 100 grep -q "INFO  Loaded $work/shared.bvmidi" "$out" || fail "shared.bvmidi was not loaded"
simulate_key 7 70
poll 100 has_copy_with 6 || fail "no recovery copy of the six entries"
crash
# The colleague's editor saves its three entries by a new file renamed over.
{
    echo '<MIDIMAP><BUTTONS>'
    for n in 1 2 3; do echo "<BUTTON action=\"BUTTON_GO $n\" note=\"$n\" octave=\"9\" />"; done
    echo '</BUTTONS></MIDIMAP>'
} >"$work/colleague.bvmidi"
cp "$work/colleague.bvmidi" "$work/shared.new" && mv "$work/shared.new" "$work/shared.bvmidi"
restart_and_restore "*shared.bvmidi – Keyloom"
save_answered Return "$work/shared.bvmidi" # No is the default
settle # the editor has taken the answer: a write after No would be done by now
cmp -s "$work/shared.bvmidi" "$work/colleague.bvmidi" || fail "No still replaced the colleague's file"
poll 20 title_is "*shared.bvmidi – Keyloom" || fail "after No the map is no longer unsaved"
save_answered alt+y "$work/shared.bvmidi"
[ "$(entries "$work/shared.bvmidi")" -eq 6 ] && grep -q 'note="70"' "$work/shared.bvmidi" ||
    fail "Yes did not write the restored six entries: $(cat "$work/shared.bvmidi")"
poll 50 title_is "shared.bvmidi – Keyloom" || fail "the saved map still shows unsaved changes"
quit_editor

# 2. The 520-entry file: the restored 500 ask before shortening it.
rm -rf "$state"
{
    echo '<MIDIMAP><BUTTONS>'
    for i in $(seq 0 519); do echo "<BUTTON action=\"BUTTON_DBO\" note=\"$((i % 128))\" octave=\"$((i / 128))\" />"; done
    echo '</BUTTONS></MIDIMAP>'
} >"$work/520.bvmidi"
cp "$work/520.bvmidi" "$work/520.orig"
start_editor "$work/520.bvmidi"
answer '^Loading the file$' Return "box about the entries left out"
poll 100 has_copy_with 500 || fail "no recovery copy of the 500 entries"
crash
restart_and_restore "*520.bvmidi – Keyloom"
save_answered Return "$work/520.bvmidi" # No is the default
settle
cmp -s "$work/520.bvmidi" "$work/520.orig" || fail "No still shortened the 520-entry file"
save_answered alt+y "$work/520.bvmidi"
[ "$(entries "$work/520.bvmidi")" -eq 500 ] || fail "Yes did not write the 500 entries"
quit_editor

# 3. A restored map whose file has gone is simply written.
rm -rf "$state"
cp "$FIVE" "$work/gone.bvmidi"
start_editor "$work/gone.bvmidi"
poll 100 grep -q "INFO  Loaded $work/gone.bvmidi" "$out" || fail "gone.bvmidi was not loaded"
simulate_key 8 80
poll 100 has_copy_with 6 || fail "no recovery copy of the six entries"
crash
rm "$work/gone.bvmidi"
restart_and_restore "*gone.bvmidi – Keyloom"
shortcut ctrl+s
poll 100 test -s "$work/gone.bvmidi" || fail "Ctrl+S did not write the file that had gone"
no_box_for 10 '^Save file$' || fail "a question before writing a file that had gone"
[ "$(entries "$work/gone.bvmidi")" -eq 6 ] || fail "the file written is not the six entries"
quit_editor
echo "recovery save questions: all cases passed"
