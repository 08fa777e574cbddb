#!/usr/bin/env bash
# What a screen reader hears from the real binary, read from the
# accessibility tree over AT-SPI on a session bus of the test's own: the port
# choice "MIDI input port", the list "Map entries" as a table of the rows and
# cells it shows with its selected row, kept current as a seventh entry is
# learned and deleted again from the keyboard and announcing the row moved to,
# the status bar, the mode box's radio buttons in screen order, "Simulate
# Key"'s "Channel" and "Note", the actions dialog and its "Search actions".
# Usage: accessibility.sh path/to/keyloom FIXTURES_DIR
#   (needs DISPLAY, xdotool, dbus, at-spi2-core and python3-pyatspi)
set -u
if [ -z "${KEYLOOM_A11Y_BUS:-}" ]; then
    command -v dbus-run-session >/dev/null || { echo "FAIL: dbus-run-session is missing" >&2; exit 1; }
    KEYLOOM_A11Y_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
binary=$(readlink -f "$1")
fixtures=$(readlink -f "$2")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/keyloom-e2e-a11y-XXXXXX")
. "$here/editor_driver.sh"
require_display
launcher=""
trap 'stop_editor; [ -n "$launcher" ] && kill "$launcher" 2>/dev/null; rm -rf "$work"' EXIT

start_accessibility_bus
check() { /usr/bin/python3 "$here/a11y_check.py" "$1" || fail "a screen reader misses things in \"$1\""; }

start_editor "$fixtures/file/five-entries.bvmidi"
window=$(wait_window "$MAIN_WINDOW") || fail "no main window"
simulate_key 2 64
poll 50 title_is "*five-entries.bvmidi – Keyloom" || fail "nothing learned"
check main

main_menu "Simulate Key"
dialog=$(wait_window '^Select key$' 100) || fail "no \"Select key\" dialog"
check simulate
xdotool windowfocus --sync "$dialog"
xdotool key Escape
wait_gone '^Select key$' || fail "Escape did not close \"Select key\""

# From the list: Tab to Delete, Tab to SetAction, Enter.
focus "$window"
xdotool key Tab Tab Return
actions=$(wait_window '^$' 50) || fail "no actions dialog"
check actions
xdotool windowfocus --sync "$actions"
xdotool key Escape
wait_closed "$actions" || fail "Escape did not close the actions dialog"

# A row learned in the middle of the list, then deleted with the Delete key
# from the list: the table follows. "Select key" gives the keyboard back to
# SetAction, two Shift+Tabs before the list.
simulate_key 1 20
check learned
focus "$window"
xdotool key shift+Tab shift+Tab Delete
check deleted
# Moving up a row: a reader announces the entry moved to.
/usr/bin/python3 "$here/a11y_check.py" announce Up 4 ENCODER || fail "moving up a row was not announced"
quit_editor
echo "PASS: the controls, the list's rows and cells and the dialogs' fields have names a screen reader reads"
