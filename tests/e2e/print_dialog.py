#!/usr/bin/python3
"""The GTK print dialog the editor opens, worked by the names of its controls
over AT-SPI, as a screen reader user works it: whatever the dialog chose and
focused when it opened (a page range on one release, the printer list on
another), the same printer, range and file end up chosen.

  print_dialog.py printer NAME   selects the printer NAME in the printer list
                                 (once the print back ends have listed it)
                                 and the range "All Pages"
  print_dialog.py file           presses the printer's "File:" button, which
                                 opens the toolkit's chooser of the output file
  print_dialog.py file-is PATH   waits until the "File:" button shows PATH
                                 (or its end, as the button shortens it)
  print_dialog.py press LABEL    presses the dialog's button LABEL ("Print")

Each waits at most 15 s for what it acts on; exits 1 saying what is missing.
"""
import sys
import time

import pyatspi

from atspi_tree import app, walk

TIMEOUT = 15
# AT-SPI 2.56 (Debian 13) calls a push button a "button".
BUTTON = ("push button", "button")


def wait_for(what, find):
    """find() until it returns something, or exits naming WHAT."""
    deadline = time.monotonic() + TIMEOUT
    while True:
        found = find()
        if found is not None:
            return found
        if time.monotonic() > deadline:
            sys.exit(f"print dialog: no {what}")
        time.sleep(0.1)


def dialog():
    for node in walk(app(), 2):
        if node.getRoleName() == "dialog" and node.name == "Print":
            return node
    return None


def first(roles, name, under=None):
    for node in walk(under or dialog(), 30):
        if node.getRoleName() in roles and node.name == name:
            return node
    return None


def press(node):
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i) in ("click", "press"):
            action.doAction(i)
            return
    sys.exit(f"print dialog: '{node.name}' cannot be pressed")


def file_button():
    label = first(("label",), "File:")
    if label is None:
        return None
    # The label's row holds the button that names the file.
    for node in walk(label.parent, 3):
        if node.getRoleName() in BUTTON:
            return node
    return None


def choose_printer(name):
    cell = wait_for(f"printer '{name}' in the printer list", lambda: first(("table cell",), name))
    table = cell.parent.queryTable()
    table.addRowSelection(table.getRowAtIndex(cell.getIndexInParent()))
    wait_for(f"printer '{name}' selected",
             lambda: cell if cell.getState().contains(pyatspi.STATE_SELECTED) else None)
    all_pages = wait_for("range 'All Pages'", lambda: first(("radio button",), "All Pages"))
    press(all_pages)
    wait_for("range 'All Pages' chosen",
             lambda: all_pages if all_pages.getState().contains(pyatspi.STATE_CHECKED) else None)
    # The printer's own options, the output file among them, follow the choice.
    wait_for(f"'File:' button of '{name}'", file_button)


def main(argv):
    command, args = argv[1], argv[2:]
    wait_for("dialog 'Print'", dialog)
    if command == "printer":
        choose_printer(args[0])
    elif command == "file":
        press(wait_for("'File:' button", file_button))
    elif command == "file-is":
        def showing():
            # A long path is shown with its beginning cut off as "...".
            button = file_button()
            shown = button.name if button is not None else ""
            tail = shown[3:] if shown.startswith("...") else shown
            return button if tail.endswith("/" + args[0].rsplit("/", 1)[-1]) and args[0].endswith(tail) else None
        wait_for(f"'File:' button showing {args[0]}", showing)
    elif command == "press":
        press(wait_for(f"button '{args[0]}'", lambda: first(BUTTON, args[0])))
    else:
        sys.exit(f"print_dialog.py: no command '{command}'")


if __name__ == "__main__":
    main(sys.argv)
