#!/usr/bin/env python3
"""What the real binary shows, read from the accessibility tree over AT-SPI:
every TEXT given must be the name of some node of the editor's windows
(a menu, a menu item, a dialog's label or button), or a field of a
status bar's description, or
with a trailing "*" the start of one.
Usage: translation_check.py TEXT...   (exit 1, naming what is missing)
"""
import sys
import time

from atspi_tree import app
from atspi_tree import walk as walk_tree


def walk(node):
    return walk_tree(node, 25)


def names():
    found = set()
    for node in walk(app()):
        found.add(node.name or "")
        # The status bar draws its fields and describes them: "...; ...".
        found.update((node.description or "").split("; "))
        # A status bar field or a label may carry its words as text only.
        try:
            text = node.queryText()
            found.add(text.getText(0, text.characterCount))
        except NotImplementedError:
            pass
    return found


def present(found, wanted):
    if wanted.endswith("*"):
        return any(n.startswith(wanted[:-1]) for n in found)
    return wanted in found


def main():
    wanted = sys.argv[1:]
    found = set()
    # The tree fills in as the windows come up: a few tries.
    for _ in range(20):
        found = names()
        if all(present(found, w) for w in wanted):
            break
        time.sleep(0.5)
    missing = [w for w in wanted if not present(found, w)]
    for w in wanted:
        print(("MISSING: " if w in missing else "found: ") + repr(w))
    if missing:
        print("names seen:", sorted(n for n in found if n)[:200])
    sys.exit(1 if missing else 0)


main()
