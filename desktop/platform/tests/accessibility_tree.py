#!/usr/bin/python3
"""Reads a running program's windows over the accessibility bus, as a screen reader does.

accessibility_tree.py APP NAME=ROLE...  every named control is there with that role and a
                                        Japanese description
accessibility_tree.py APP --text NAME TEXT  the control's text reads TEXT (waits for it)

Exits 77 when no accessibility bus answers, 1 when the program's tree is not as expected.
"""
import os
import sys
import time


def skip(reason):
    """Skipped (77) where the bus is not to be had; a failure under the test command, which has
    installed every listed package."""
    if os.environ.get("TESSARY_TOOLS_REQUIRED"):
        print(f"FAIL: {reason}, though every package of scripts/debian-packages.txt is installed")
        sys.exit(1)
    print(f"SKIP: {reason}")
    sys.exit(77)


try:
    import pyatspi
except ImportError:
    skip("pyatspi is not installed")

WAIT_SECONDS = 20


def application(name):
    deadline = time.monotonic() + WAIT_SECONDS
    while time.monotonic() < deadline:
        try:
            desktop = pyatspi.Registry.getDesktop(0)
        except Exception as error:  # the bus itself did not start
            skip(f"no accessibility bus: {error}")
        for app in desktop:
            if app is not None and app.name == name:
                return app
        time.sleep(0.2)
    fail(f"{name} never appeared on the accessibility bus")


def controls(node):
    yield node
    for child in node:
        if child is not None:
            yield from controls(child)


def fail(message):
    print(f"FAIL: {message}")
    sys.exit(1)


def japanese(text):
    return any(ord(c) > 0x3000 for c in text)


def find(app, name):
    for node in controls(app):
        if node.name == name:
            return node
    fail(f"no control named {name}; the tree holds: " +
         ", ".join(f"{n.name!r} ({n.getRoleName()})" for n in controls(app)))


def main(args):
    app = application(args[0])
    if args[1] == "--text":
        name, expected = args[2], args[3]
        deadline = time.monotonic() + WAIT_SECONDS
        said = None
        while time.monotonic() < deadline:
            text = find(app, name).queryText()
            said = text.getText(0, text.characterCount)
            if said == expected:
                print(f"{name}: {said}")
                return
            time.sleep(0.2)
        fail(f"{name} reads {said!r}, not {expected!r}")
    for pair in args[1:]:
        name, role = pair.split("=")
        node = find(app, name)
        if node.getRoleName() != role:
            fail(f"{name} is a {node.getRoleName()}, not a {role}")
        if not japanese(node.description):
            fail(f"{name} is described as {node.description!r}")
        print(f"{name} ({role}): {node.description}")


main(sys.argv[1:])
