#!/usr/bin/env bash
# A map made with the keyboard alone on the real binary, judged by the bytes
# saved: "Simulate Key" from the menu's mnemonics, the message type "Fader"
# chosen with the arrow keys; a second, button entry; Tab from the list to
# SetAction, the action found by typing; Tab on to the mode box, "note value"
# chosen with an arrow key; Save as by its shortcut and typed name. Loaded
# at start with nothing selected, Delete does nothing and the first Down
# takes the first entry.
# Usage: keyboard_only.sh path/to/keyloom   (needs DISPLAY and xdotool)
set -u
binary=$(readlink -f "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/keyloom-e2e-keyboard-XXXXXX")
. "$(dirname "$0")/editor_driver.sh"
require_display
trap 'stop_editor; rm -rf "$work"' EXIT

keys() {
    for key in "$@"; do
        xdotool key "$key"
    done
}

# simulate CHANNEL NOTE ARROW_KEYS...: "Simulate Key" by Alt+M, M; the fields
# typed into, Tab to the message type, the arrow keys given, Tab to Ok, Return.
simulate() {
    local channel=$1 note=$2 dialog
    shift 2
    menu Main "Simulate Key"
    dialog=$(wait_window '^Select key$' 100) || fail "no \"Select key\" dialog"
    focus "$dialog"
    keys ctrl+a
    xdotool type --delay 30 "$channel"
    keys Tab ctrl+a
    xdotool type --delay 30 "$note"
    keys Tab "$@" Tab Return
    wait_gone '^Select key$' || fail "\"Select key\" still open"
}

start_editor
window=$(wait_window "$MAIN_WINDOW") || fail "no main window"
focus "$window"

# Down three times from "Press Note Button": "Fader".
simulate 3 7 Down Down Down
poll 50 title_is "*Keyloom" || fail "nothing learned from the first Simulate Key"
simulate 0 60

# From the list (where the keyboard is after the dialog): Delete, SetAction.
focus "$window"
keys Tab Tab Return
actions=$(wait_window '^$' 50) || fail "Tab, Tab, Return did not open the actions dialog from the list"
focus "$actions"
xdotool type --delay 30 "BUTTON_GO 12"
keys Return
wait_closed "$actions" || fail "Return did not take the action"
# The main window has the keyboard back, as a window manager gives it after a
# dialog, and SetAction has it within the window: Tab to the mode box, Down
# to "note value".
focus "$window"
keys Tab Down

save_as keys.bvmidi
file=$work/keys.bvmidi
grep -q '<FADER note="7" octave="3"' "$file" || fail "no fader 3/7 learned with the arrow keys: $(cat "$file")"
grep -q '<BUTTON action="BUTTON_GO 12" note="60" octave="0"[^>]* mode_value="True"' "$file" ||
    fail "the button does not hold the typed action and the mode chosen by arrow: $(cat "$file")"
[ "$(grep -c '<BUTTON \|<FADER \|<ENCODER ' "$file")" -eq 2 ] || fail "not exactly two entries: $(cat "$file")"

# Started again with the file named: the keyboard starts in the list and
# nothing is selected, so Delete has nothing to act on; the first Down lands
# on the first entry (the button sorts before the fader), which Delete then
# removes; Save writes what is left.
quit_editor
start_editor "$file"
window=$(wait_window "$MAIN_WINDOW") || fail "no main window"
poll 50 title_is "keys.bvmidi – Keyloom" || fail "keys.bvmidi not opened at start: $(xdotool getwindowname "$window")"
focus "$window"
keys Delete
settle
title_is "keys.bvmidi – Keyloom" || fail "Delete with nothing selected changed the map"
keys Down Delete
poll 50 title_is "*keys.bvmidi – Keyloom" || fail "Down then Delete deleted nothing"
keys ctrl+s
poll 50 title_is "keys.bvmidi – Keyloom" || fail "Ctrl+S did not save"
grep -q '<BUTTON ' "$file" && fail "the first entry, the button, is still saved: $(cat "$file")"
grep -q '<FADER note="7" octave="3"' "$file" || fail "the fader went with the button: $(cat "$file")"
quit_editor
echo "PASS: a fader and a button with its action and mode, made and saved with the keyboard alone; opened again, the first Down takes the first entry"
