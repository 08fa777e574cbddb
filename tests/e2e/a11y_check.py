#!/usr/bin/python3
"""What a screen reader hears, read from the accessibility tree (AT-SPI).

  a11y_check.py main       the main window: the port choice, the list as a
                           table of its rows and cells with the selected row,
                           the status bar, the mode box's radio buttons in the
                           order they stand on screen
  a11y_check.py learned    the list after a seventh entry was learned
  a11y_check.py deleted    the list after that entry was deleted again
  a11y_check.py announce KEY ROW TEXT
                           presses KEY (xdotool) and expects the list to
                           announce row ROW, its first cell reading TEXT
  a11y_check.py simulate   the "Select key" dialog's two fields
  a11y_check.py actions    the actions dialog and its search field

Prints what it found; exits 1 naming what is missing.
"""
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

from atspi_tree import app
from atspi_tree import walk as walk_tree


def walk(node):
    return walk_tree(node, 20)


def nodes():
    return [(n.getRoleName(), n.name or "", n) for n in walk(app())]


def expect(found, role, name, prefix=False):
    for r, n, node in found:
        if role in (None, r) and (n.startswith(name) if prefix else n == name):
            print(f"[{r}] {n!r}")
            return node
    print(f"MISSING: [{role}] {name!r}{' ...' if prefix else ''}")
    return None


# The list of tests/fixtures/file/five-entries.bvmidi as the grid shows it.
FIVE = [["FADER", "0/07", "FADER_MASTER", "fader"],
        ["BUTTON", "0/36", "BUTTON_GO 1", "note value"],
        ["BUTTON", "0/37", "BUTTON_FLASH 1", "press/release"],
        ["FADER", "1/07", "FADER_PLAYBACK_2", "fader"],
        ["ENCODER", "1/16", "BUTTON_DBO", "encoder"]]
LEARNED_2_64 = ["BUTTON", "2/64", "BUTTON_DBO", "press/release"]
LEARNED_1_20 = ["BUTTON", "1/20", "BUTTON_DBO", "press/release"]
# What the list holds at each check, and the row selected.
LISTS = {"main": (FIVE + [LEARNED_2_64], 5),
         "learned": (FIVE + [LEARNED_1_20, LEARNED_2_64], 5),
         "deleted": (FIVE + [LEARNED_2_64], 5)}
HEADERS = ["Type", "Note", "Action to execute", ""]


def list_problems(found, rows, selected, what_now=""):
    """What a reader would miss in the list: a table named "Map entries" whose
    rows, cells, column headers and selection are the ones on screen."""
    tables = [node for r, n, node in found if r == "table" and n == "Map entries"]
    if not tables:
        return ["no table named 'Map entries'"]
    node = tables[0]
    table = node.queryTable()
    problems = []
    if (table.nRows, table.nColumns) != (len(rows), 4):
        problems.append(f"the table has {table.nRows} rows of {table.nColumns} cells, not {len(rows)} of 4")
    headers = [table.getColumnDescription(c) for c in range(table.nColumns)]
    if headers != HEADERS:
        problems.append(f"column headers {headers}")
    shown = []
    for row in range(table.nRows):
        cells = [table.getAccessibleAt(row, col) for col in range(table.nColumns)]
        shown.append([cell.name for cell in cells])
        if any(cell.getRoleName() != "table cell" for cell in cells):
            problems.append(f"row {row}: cells of role {[cell.getRoleName() for cell in cells]}")
        marked = [cell.getState().contains(pyatspi.STATE_SELECTED) for cell in cells]
        if marked != [row == selected] * len(cells):
            problems.append(f"row {row}: cells marked selected {marked}")
    if shown != rows:
        problems.append(f"rows read {shown}")
    # The children in reading order are the same cells, row by row.
    children = [node.getChildAtIndex(i).name for i in range(node.childCount)]
    if children != [text for row in rows for text in row]:
        problems.append(f"children read {children}")
    # With the keyboard in the list, the focus a reader follows is on the
    # selected row's first cell (the toolkit then leaves it off the table).
    if what_now == "deleted":
        focused = [(r, n, other) for r, n, other in found if other.getState().contains(pyatspi.STATE_FOCUSED)]
        first = table.getAccessibleAt(selected, 0)
        if not node.getState().contains(pyatspi.STATE_FOCUSABLE):
            problems.append("the table cannot take the focus")
        if [(r, n) for r, n, _ in focused if r != "table"] != [("table cell", first.name)] or not \
                first.getState().contains(pyatspi.STATE_FOCUSED):
            problems.append(f"focused: {[(r, n) for r, n, _ in focused]}, not row {selected}'s first cell")
    if list(table.getSelectedRows()) != [selected]:
        problems.append(f"selected rows {list(table.getSelectedRows())}, not [{selected}]")
    print(f"[table] 'Map entries': {table.nRows} rows, headers {headers}, selected {list(table.getSelectedRows())}")
    for row in shown:
        print("   ", row)
    return problems


def announce(key, row, text):
    """A screen reader speaks the row the user moved to: the list's
    active-descendant-changed event names its cell."""
    heard = []

    def on_event(event):
        cell = event.any_data
        if event.source.name == "Map entries" and cell is not None:
            table = event.source.queryTable()
            heard.append((table.getRowAtIndex(cell.getIndexInParent()), cell.name))
            pyatspi.Registry.stop()

    def press():
        subprocess.run(["xdotool", "key", key], check=True)
        return False

    app()  # the editor is on the bus before listening
    pyatspi.Registry.registerEventListener(on_event, "object:active-descendant-changed")
    GLib.timeout_add(500, press)
    GLib.timeout_add(10000, lambda: pyatspi.Registry.stop())
    pyatspi.Registry.start()
    print(f"{key}: heard {heard}")
    if not heard or heard[0] != (int(row), text):
        print(f"MISSING: after {key}, row {row} announced as {text!r}")
        sys.exit(1)
    sys.exit(0)


def main():
    what = sys.argv[1]
    if what == "announce":
        announce(*sys.argv[2:5])
    missing = 0
    # The tree fills in as the windows come up: a few tries.
    for attempt in range(20):
        found = nodes()
        if what in LISTS:
            wanted = [("combo box", "MIDI input port", False), ("scroll pane", "Map entries", False),
                      ("panel", "Status bar", False)] if what == "main" else []
            rows, selected = LISTS[what]
        elif what == "simulate":
            wanted = [(None, "Select key", False), ("text", "Channel", False), ("text", "Note", False)]
        else:
            wanted = [(None, "Actions", False), ("text", "Search actions", False)]
        if all(any(role in (None, r) and n == name for r, n, _ in found) for role, name, _ in wanted) and (
                what not in LISTS or not list_problems(found, rows, selected, what)):
            break
        time.sleep(0.5)
    for role, name, prefix in wanted:
        if expect(found, role, name, prefix) is None:
            missing += 1
    if what in LISTS:
        for problem in list_problems(found, rows, selected, what):
            print("MISSING:", problem)
            missing += 1
    if what == "main":
        radios = [(node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).y, n)
                  for r, n, node in found if r == "radio button" and node.getState().contains(pyatspi.STATE_SHOWING)]
        order = [n for _, n in radios]
        print("radio buttons as exposed:", order)
        if order != [n for _, n in sorted(radios)]:
            print("MISSING: the radio buttons are not exposed in the order they stand on screen")
            missing += 1
        if order[:3] != ["Detect button change by key press/release", "Detect buton change by note value",
                         "Detect button change by change note"]:
            print("MISSING: the mode box's three choices")
            missing += 1
    sys.exit(1 if missing else 0)


main()
