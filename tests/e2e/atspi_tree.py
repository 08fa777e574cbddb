"""The editor's accessibility tree over AT-SPI, as a screen reader reaches
it: the application by name, and its nodes depth first."""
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


def walk(node, max_depth, depth=0):
    if node is None or depth > max_depth:
        return
    yield node
    for i in range(min(node.childCount, 300)):
        yield from walk(node.getChildAtIndex(i), max_depth, depth + 1)
