#!/usr/bin/python3
"""What a screen reader hears, read from the accessibility tree (AT-SPI).

  a11y_check.py main       the main window: the port choice, the list and its
                           selected row, the status bar, the mode box's radio
                           buttons in the order they stand on screen
  a11y_check.py simulate   the "Select key" dialog's two fields
  a11y_check.py actions    the actions dialog and its search field

Prints what it found; exits 1 naming what is missing.
"""
import sys
import time

import pyatspi

APP = "keyloom"


def app():
    for _ in range(150):
        for candidate in pyatspi.Registry.getDesktop(0):
            if candidate is not None and candidate.name == APP:
                return candidate
        time.sleep(0.2)
    sys.exit(f"no application '{APP}' on the accessibility bus")


def walk(node, depth=0):
    if node is None or depth > 20:
        return
    yield node
    for i in range(min(node.childCount, 300)):
        yield from walk(node.getChildAtIndex(i), depth + 1)


def nodes():
    return [(n.getRoleName(), n.name or "", n) for n in walk(app())]


def expect(found, role, name, prefix=False):
    for r, n, node in found:
        if role in (None, r) and (n.startswith(name) if prefix else n == name):
            print(f"[{r}] {n!r}")
            return node
    print(f"MISSING: [{role}] {name!r}{' ...' if prefix else ''}")
    return None


def main():
    what = sys.argv[1]
    missing = 0
    # The tree fills in as the windows come up: a few tries.
    for attempt in range(20):
        found = nodes()
        if what == "main":
            wanted = [("combo box", "MIDI input port", False), ("scroll pane", "Map entries", False),
                      ("panel", "Row 6 of 6: BUTTON 2/64 BUTTON_DBO press/release", False),
                      ("panel", "Status bar", False)]
        elif what == "simulate":
            wanted = [(None, "Select key", False), ("text", "Channel", False), ("text", "Note", False)]
        else:
            wanted = [(None, "Actions", False), ("text", "Search actions", False)]
        if all(any(role in (None, r) and n == name for r, n, _ in found) for role, name, _ in wanted):
            break
        time.sleep(0.5)
    for role, name, prefix in wanted:
        if expect(found, role, name, prefix) is None:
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
