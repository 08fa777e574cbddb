#!/usr/bin/env bash
# Two controllers at once on the real binary, with virtual controllers on the
# run's JACK server, judged by what a user reads and keeps:
#   1. A control both send (note 0/48, learned from the pads, then tapped on
#      the wing): the status bar says "0/48 is sent by PADS and WING: give one
#      of them another MIDI channel", the learned entry's row label shows the
#      mark (its tooltip comes up only then), and the saved map holds the
#      entry once, as it was before the wing sent it.
#   2. The MIDI monitor, opened from "View" by keys, copied with its "Copy"
#      button: every row of a message names the controller that sent it.
# The status bar and the positions of the list and the button are read from
# the accessibility tree, on a session bus of the script's own.
# Usage: midi_two_devices.sh path/to/keyloom path/to/keyloom_virtual_controller
#   (needs xdotool, dbus, at-spi2-core, python3-pyatspi and gir1.2-gtk-3.0)
if [ -z "${KEYLOOM_A11Y_BUS:-}" ]; then
    command -v dbus-run-session >/dev/null || { echo "FAIL: dbus-run-session is missing" >&2; exit 1; }
    KEYLOOM_A11Y_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
. "$(dirname "$0")/midi_driver.sh"
midi_script twodevices "$@"
here=$(cd "$(dirname "$0")" && pwd)
pads="keyloom-e2e-pads-$$" wing="keyloom-e2e-wing-$$"
launcher=""
trap 'ctl_cleanup; [ -n "$launcher" ] && kill "$launcher" 2>/dev/null' EXIT
start_accessibility_bus

# atspi PYTHON ARG...: runs PYTHON with the editor's accessibility tree at
# hand (atspi_tree.py's app and walk) and sys.argv[1:] = ARG...
atspi() {
    local code=$1
    shift
    /usr/bin/python3 -c "import sys; sys.path.insert(0, '$here')
from atspi_tree import app, walk
$code" "$@"
}

# status_bar: what the status bar (the panel "Status bar") says: its
# description, "; " between the fields shown; one field a line.
status_bar() {
    atspi '
for n in walk(app(), 25):
    if n.name == "Status bar":
        print("\n".join((n.description or "").split("; ")))'
}
# status_says TEXT: a field of the status bar is TEXT.
status_says() { status_bar | grep -qxF -- "$1"; }

# row_label_of NOTE: the point (x y, screen coordinates) on the row label of
# the list's entry on 0/NOTE, left of the row's first cell.
row_label_of() {
    atspi '
import pyatspi
for node in walk(app(), 25):
    if node.getRoleName() == "table" and node.name == "Map entries":
        table = node.queryTable()
        for row in range(table.nRows):
            if table.getAccessibleAt(row, 1).name == "0/" + sys.argv[1]:
                box = table.getAccessibleAt(row, 0).queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                print(box.x - 15, box.y + box.height // 2)
                sys.exit(0)
sys.exit(1)' "$1"
}

# tooltip_over NOTE: the mouse rests on the row label of 0/NOTE until a
# tooltip shows; false when none does within 2 s (the toolkit's hover delay
# is half a second). The row label of a control in conflict is the only one
# with a tooltip.
tooltip_shown() { xdotool search --all --onlyvisible --pid "$pid" --name '^keyloom$' >/dev/null 2>&1; }
tooltip_over() {
    local x y
    read -r x y < <(row_label_of "$1") || fail "no row for 0/$1 in the list"
    xdotool mousemove "$x" "$y"
    xdotool mousemove "$((x + 1))" "$((y + 1))"
    poll 20 tooltip_shown
    local shown=$?
    xdotool mousemove 0 0
    poll 50 no_tooltip || fail "the tooltip stayed after the mouse left"
    return "$shown"
}
no_tooltip() { ! tooltip_shown; }

# 1. Both controllers are opened by themselves; 60 from the pads and 61 from
# the wing tell both are heard, and 48 from the pads is learned.
ctl_start "$pads"
ctl_start "$wing"
start_editor_window
wait_log "MIDI port \"$pads:out\" opened: all MIDI inputs are open"
wait_log "MIDI port \"$wing:out\" opened: all MIDI inputs are open"
tap_until_learned "$pads" 60
tap_until_learned "$wing" 61
tap "$pads" 48
poll 50 copy_has_button 48 || fail "the pads' tap on 48 was not learned"
save_as before.bvmidi
before=$(map_entries "$work/before.bvmidi")
check_map "$work/before.bvmidi" "
BUTTON 0/60 press-release *
BUTTON 0/61 press-release *
BUTTON 0/48 press-release *"
tooltip_over 48 && fail "a tooltip on 0/48's row label before the wing sent it"

tap "$wing" 48
shared="0/48 is sent by $pads and $wing: give one of them another MIDI channel"
swapped="0/48 is sent by $wing and $pads: give one of them another MIDI channel"
shared_said() { status_says "$shared" || status_says "$swapped"; }
poll 100 shared_said || fail "the status bar does not say that both controllers send 0/48: $(status_bar)"
tooltip_over 48 || fail "no mark on 0/48's row label once both controllers sent it"
tooltip_over 60 && fail "a mark on 0/60's row label, which only the pads send"
save_as after.bvmidi
[ "$(map_entries "$work/after.bvmidi")" = "$before" ] ||
    fail "the map changed when the wing sent 0/48: $(cat "$work/after.bvmidi")"

# 2. The monitor, opened from the "View" menu by keys.
focus "$window"
monitor=$(open_monitor) || fail "no \"MIDI monitor\" window"
drawn "$monitor"

# The monitor's "Copy" button, clicked where the accessibility tree puts it.
read -r x y < <(atspi '
import pyatspi
for node in walk(app(), 25):
    if node.getRoleName() == "push button" and node.name == "Copy":
        box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        print(box.x + box.width // 2, box.y + box.height // 2)
        sys.exit(0)
sys.exit(1)') || fail "no \"Copy\" button in the monitor"
xdotool mousemove "$x" "$y" click 1

# copied: the clipboard's text, as another program pastes it.
copied() {
    NO_AT_BRIDGE=1 /usr/bin/python3 -c '
import gi
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, Gtk
text = Gtk.Clipboard.get(Gdk.SELECTION_CLIPBOARD).wait_for_text()
print(text or "", end="")' >"$work/copied.txt"
    grep -q $'\tDevice$' "$work/copied.txt"
}
poll 100 copied || fail "the monitor's \"Copy\" put no table on the clipboard"

# Every row of a message on 60 names the pads, on 61 the wing; on 48 the
# pads' press and release come before the wing's.
python3 - "$work/copied.txt" "$pads" "$wing" <<'PY' || fail "the copied monitor does not name each row's device: $(cat "$work/copied.txt")"
import sys
path, pads, wing = sys.argv[1:]
lines = open(path, encoding="utf-8").read().splitlines()
header = lines[0].split("\t")
data1, device = header.index("Data 1"), header.index("Device")
by_note = {}
for line in lines[1:]:
    cells = line.split("\t")
    if len(cells) != len(header) or not cells[data1]:
        continue
    by_note.setdefault(int(cells[data1].split()[0]), []).append(cells[device])
problems = []
for note, names in ((60, None), (61, None), (48, [pads, pads, wing, wing])):
    got = by_note.get(note, [])
    want = names or [pads if note == 60 else wing] * len(got)
    if not got or got != want:
        problems.append(f"note {note}: rows name {got}, not {want}")
for p in problems:
    print(p, file=sys.stderr)
sys.exit(1 if problems else 0)
PY
focus "$monitor"
xdotool key Escape
wait_closed "$monitor" || fail "Escape did not close the monitor"
quit_editor
echo "midi_two_devices: all cases passed"
