#!/usr/bin/env bash
# Recovery after a crash, on the real binary, judged by the windows that
# appear and the bytes on disk:
#   1. Learn three entries by "Simulate Key", kill the editor with SIGKILL,
#      start it again on the same state folder: the question appears; Yes,
#      then "Save as" through the real GTK chooser: the file holds the three.
#   2. The same, answered No: no map is restored and the copy is kept aside.
#   3. Two editors at once, each with unsaved work: a third one started
#      meanwhile is offered neither copy.
# Usage: recovery.sh path/to/keyloom   (needs DISPLAY and xdotool)
set -u
binary=$(readlink -f "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/keyloom-e2e-recovery-XXXXXX")
state=$work/state
. "$(dirname "$0")/editor_driver.sh"
require_display
others=()
cleanup() {
    for p in ${pid:-} "${others[@]}"; do kill -KILL "$p" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT

QUESTION='^Unsaved changes found$'

# The editor's own copies (not the ones kept aside) holding this many entries.
copies_with() {
    local copy
    for copy in "$state"/keyloom/*.bvmidi; do
        [ -f "$copy" ] || continue
        case $(basename "$copy") in kept-*) continue ;; esac
        [ "$(grep -c '<BUTTON ' "$copy")" -eq "$1" ] && echo "$copy"
    done
}
wait_copy() { # entries -> waits up to 10 s for a copy with that many entries
    for _ in $(seq 100); do
        [ -n "$(copies_with "$1")" ] && return 0
        sleep 0.1
    done
    fail "no recovery copy with $1 entries within 10 s"
}

learn_three_and_crash() {
    start_editor
    wait_window "$MAIN_WINDOW" >/dev/null || fail "no main window"
    simulate_key 1 10
    simulate_key 1 11
    simulate_key 1 12
    wait_copy 3
    crash
}

# 1. Yes restores; Save as writes the three entries.
learn_three_and_crash
start_editor
answer "$QUESTION" Return "recovery question after the crash" # Yes is the default answer
save_as restored.bvmidi
for note in 10 11 12; do
    grep -q "note=\"$note\"" "$work/restored.bvmidi" || fail "restored.bvmidi lacks note $note: $(cat "$work/restored.bvmidi")"
done
[ "$(grep -c '<BUTTON ' "$work/restored.bvmidi")" -eq 3 ] || fail "restored.bvmidi does not hold exactly three entries"
# Saved: the copy goes.
for _ in $(seq 100); do [ -z "$(copies_with 3)" ] && break; sleep 0.1; done
[ -z "$(copies_with 3)" ] || fail "the copy stayed after the save"
quit_editor

# 2. No keeps the copy aside and restores nothing.
learn_three_and_crash
start_editor
answer "$QUESTION" alt+n "recovery question after the second crash" # the mnemonic of "No"
kept=$(find "$state/keyloom" -name 'kept-*.bvmidi' | head -n1)
[ -n "$kept" ] || fail "no copy kept aside: $(ls "$state/keyloom")"
[ "$(grep -c '<BUTTON ' "$kept")" -eq 3 ] || fail "the copy kept aside does not hold the three entries"
[ -z "$(copies_with 3)" ] || fail "the copy is still offered"
quit_editor

# 3. Two editors at once: neither offers the other's copy, nor does a third.
rm -rf "$state"
start_editor
wait_window "$MAIN_WINDOW" >/dev/null || fail "no first window"
simulate_key 2 20
wait_copy 1
others+=("$pid")
first=$pid
start_editor
wait_window "$MAIN_WINDOW" >/dev/null || fail "no second window"
# The question would come from the start's own events, which are done once
# the window has taken a menu after them.
settle
wait_window "$QUESTION" 5 >/dev/null && fail "the second editor offered the first one's copy"
simulate_key 2 21
for _ in $(seq 100); do [ "$(copies_with 1 | wc -l)" -eq 2 ] && break; sleep 0.1; done
[ "$(copies_with 1 | wc -l)" -eq 2 ] || fail "the two editors do not each keep a copy: $(ls "$state/keyloom")"
others+=("$pid")
start_editor
wait_window "$MAIN_WINDOW" >/dev/null || fail "no third window"
settle
wait_window "$QUESTION" 5 >/dev/null && fail "the third editor offered a running editor's copy"
quit_editor
kill -0 "$first" 2>/dev/null || fail "the first editor ended"
echo "recovery: all cases passed"
