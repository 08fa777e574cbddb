#!/usr/bin/env bash
# "Export overview…" and "Print…" on the real binary: the real GTK chooser
# typed into with xdotool, and the real GTK print dialog's "Print to File".
# Judged by the files on disk: the PDF's text and pages, the CSV's rows
# (overview_check.py works them out from the map file), and the printed PDF
# holding the same text as the exported one.
# Usage: overview_menu.sh path/to/keyloom
#   (needs DISPLAY, xdotool, poppler-utils, dbus, at-spi2-core and python3-pyatspi)
set -u
# The print dialog is worked through the accessibility tree, on a session
# bus of the script's own.
if [ -z "${KEYLOOM_A11Y_BUS:-}" ]; then
    command -v dbus-run-session >/dev/null || { echo "FAIL: dbus-run-session is missing" >&2; exit 1; }
    KEYLOOM_A11Y_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
binary=$(readlink -f "$1")
here=$(cd "$(dirname "$0")" && pwd)
check=$here/overview_check.py
work=$(mktemp -d "${TMPDIR:-/tmp}/keyloom-overview-menu-XXXXXX")
. "$here/editor_driver.sh"
launcher=""
trap 'stop_editor; [ -n "$launcher" ] && kill "$launcher" 2>/dev/null; rm -rf "$work"' EXIT
require_display
command -v pdftotext >/dev/null || fail "pdftotext is missing (poppler-utils)"
start_accessibility_bus
print_dialog() { /usr/bin/python3 "$here/print_dialog.py" "$@"; }

python3 "$check" map "$work/rig.bvmidi" || fail "could not write the test map"
start_editor rig.bvmidi
main=$(wait_window "$MAIN_WINDOW") || fail "no main window"

# --- "Export overview…": PDF, CSV, and a name typed without an extension
choose_file "Export overview" "$work/menu.pdf"
poll 100 test -s "$work/menu.pdf" || fail "\"Export overview…\" wrote no menu.pdf"
python3 "$check" pdf "$work/rig.bvmidi" "$work/menu.pdf" 2 || fail "the exported PDF"
pdftotext "$work/menu.pdf" - | grep -q "^rig.bvmidi$" || fail "the sheet's heading does not name rig.bvmidi"
choose_file "Export overview" "$work/menu.csv"
poll 100 test -s "$work/menu.csv" || fail "\"Export overview…\" wrote no menu.csv"
python3 "$check" csv "$work/rig.bvmidi" "$work/menu.csv" || fail "the exported CSV"
choose_file "Export overview" "$work/plain"
poll 100 test -s "$work/plain.pdf" || fail "a name without extension did not become plain.pdf"
[ -e "$work/plain" ] && fail "wrote a file without extension"
echo "ok: Export overview… through the GTK chooser (PDF, CSV, default extension)"

# --- "Print…" (Ctrl+P): the GTK print dialog. Its controls are chosen by
# name, as a screen reader user does: where its focus starts and which range
# it proposes differ between toolkit releases. "Print to File" from the
# printer list, "All Pages", the output file through the toolkit's own
# chooser, then "Print".
focus "$main"
xdotool key ctrl+p
dialog=$(wait_window '^Print$') || fail "Ctrl+P opened no print dialog"
print_dialog printer "Print to File" || fail "could not choose \"Print to File\" and \"All Pages\""
print_dialog file || fail "could not press the print dialog's \"File:\" button"
chooser=$(wait_window '^Select a filename$') || fail "\"File:\" opened no chooser"
chooser_item="Print to File"
type_into_chooser "$work/printed.pdf"
print_dialog file-is "$work/printed.pdf" || fail "the print dialog did not take printed.pdf"
print_dialog press Print || fail "could not press \"Print\""
wait_closed "$dialog" || fail "the print dialog stayed open after \"Print\""
poll 150 test -s "$work/printed.pdf" || fail "\"Print to File\" wrote no printed.pdf"
# GTK writes the file while the editor runs on; wait until it is complete.
poll 100 pdfinfo "$work/printed.pdf" >/dev/null 2>&1 || fail "printed.pdf is not a complete PDF"
python3 "$check" pdf "$work/rig.bvmidi" "$work/printed.pdf" 2 || fail "the printed PDF"
diff <(pdftotext -layout "$work/menu.pdf" -) <(pdftotext -layout "$work/printed.pdf" -) >&2 ||
    fail "the printed sheet's text differs from the exported one"
echo "ok: Print… to file: the same text as the export"

# --- the map changed since it was loaded: the heading says so beside the name
simulate_key 15 127
choose_file "Export overview" "$work/changed.pdf"
poll 100 test -s "$work/changed.pdf" || fail "no changed.pdf"
pdftotext "$work/changed.pdf" - | grep -q "^rig.bvmidi (unsaved changes)$" ||
    fail "the heading of a changed map does not say \"unsaved changes\""
pdftotext "$work/changed.pdf" - | grep -q "^61 entries: 31 buttons, 20 faders, 10 encoders$" || fail "changed map: counts"
echo "ok: a changed map"

# --- an unsaved map: the heading says so
focus "$main"
xdotool key ctrl+n
poll 50 title_is "Keyloom" || fail "the title after Ctrl+N is not \"Keyloom\""
choose_file "Export overview" "$work/new.pdf"
poll 100 test -s "$work/new.pdf" || fail "no new.pdf"
pdftotext "$work/new.pdf" - | grep -q "^Unsaved map$" || fail "the heading of a new map is not \"Unsaved map\""
pdftotext "$work/new.pdf" - | grep -q "^0 entries: 0 buttons, 0 faders, 0 encoders$" || fail "new map: counts"
echo "ok: an unsaved map"

quit_editor
echo "PASS: overview from the menu"
