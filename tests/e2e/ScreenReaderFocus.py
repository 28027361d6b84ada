"""Reads, as a screen reader does through AT-SPI, the name of the focused
box of the Lumora window after each key pressed with xdotool.
Usage: ScreenReaderFocus.py KEYS... ; prints one line per state: the name
read first, then after each key (keys joined by "+" are pressed together)."""
import subprocess
import sys
import time

import pyatspi


def find_diagram(obj, depth=0):
    # The diagram: the tree named "図"; menus are not looked into.
    if obj is None or depth > 30 or obj.getRole() in (pyatspi.ROLE_MENU_BAR, pyatspi.ROLE_TOOL_BAR):
        return None
    if obj.getRole() == pyatspi.ROLE_TREE and obj.name == "図":
        return obj
    for i in range(obj.childCount):
        found = find_diagram(obj.getChildAtIndex(i), depth + 1)
        if found is not None:
            return found
    return None


def focused_box():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == "Lumora":
            # Read anew, as after the events a screen reader follows.
            app.clear_cache()
            diagram = find_diagram(app)
            box = diagram.getChildAtIndex(0) if diagram is not None and diagram.childCount > 0 else None
            return box if box is not None and box.getState().contains(pyatspi.STATE_FOCUSED) else None
    return None


def read(before):
    # The name the focused box has once it differs from before, or the last read.
    name = None
    for _ in range(50):
        box = focused_box()
        name = box.name if box is not None else "(none)"
        if name != before:
            return name
        time.sleep(0.1)
    return name


def main():
    name = read(None)
    print(name)
    for key in sys.argv[1:]:
        subprocess.run(["xdotool", "key", "--delay", "60", key], check=True)
        name = read(name)
        print(name)


main()
