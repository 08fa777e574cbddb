#!/usr/bin/env bash
# "Export overview…" and "Print…" on the real binary: the real GTK chooser
# typed into with xdotool, and the real GTK print dialog's "Print to File".
# Judged by the files on disk: the PDF's text and pages, the CSV's rows
# (overview_check.py works them out from the map file), and the printed PDF
# holding the same text as the exported one.
# Usage: overview_menu.sh path/to/keyloom
set -u
binary=$(readlink -f "$1")
check=$(dirname "$(readlink -f "$0")")/overview_check.py
work=$(mktemp -d "${TMPDIR:-/tmp}/keyloom-overview-menu-XXXXXX")
. "$(dirname "$0")/editor_driver.sh"
trap 'stop_editor; rm -rf "$work"' EXIT
require_display
command -v pdftotext >/dev/null || fail "pdftotext is missing (poppler-utils)"
# GTK keeps its recent files in the home folder: the script's own. Without a
# documents folder there, "Print to File" proposes output.pdf in the working
# folder, which is $work.
export HOME=$work/home
mkdir -p "$HOME"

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

# --- "Print…" (Ctrl+P): the GTK print dialog, "Print to File" chosen from
# its printer list and confirmed with Return, as a double click would.
focus "$main"
xdotool key ctrl+p
dialog=$(wait_window '^Print$') || fail "Ctrl+P opened no print dialog"
xdotool windowfocus --sync "$dialog"
# The printer list fills in as the print back ends answer.
drawn "$dialog"
xdotool key Down
drawn "$dialog"
xdotool key Return
wait_closed "$dialog" || fail "the print dialog stayed open"
poll 150 test -s "$work/output.pdf" || fail "\"Print to File\" wrote no output.pdf"
# GTK writes the file while the editor runs on; wait until it is complete.
poll 100 pdfinfo "$work/output.pdf" >/dev/null 2>&1 || fail "output.pdf is not a complete PDF"
python3 "$check" pdf "$work/rig.bvmidi" "$work/output.pdf" 2 || fail "the printed PDF"
diff <(pdftotext -layout "$work/menu.pdf" -) <(pdftotext -layout "$work/output.pdf" -) >&2 ||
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
