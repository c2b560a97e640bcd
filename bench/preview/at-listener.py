#!/usr/bin/python3
# A stand-in for a screen reader: it listens to the accessibility events of
# every application on the bus, as Orca does, so that the applications'
# bridges send them, and reads each window that opens the way a screen
# reader's review does: every object with its name and role. Prints "ready"
# once it listens; runs until killed.
import pyatspi


def read(node, depth=0):
    if node is None or depth > 64:
        return
    try:
        node.name, node.getRole()
        for i in range(node.childCount):
            read(node.getChildAtIndex(i), depth + 1)
    except Exception:
        pass


def on_event(event):
    if event.type.startswith("window:activate") or event.type.startswith("window:create"):
        read(event.source)


for kind in ("object:", "window:", "focus:"):
    pyatspi.Registry.registerEventListener(on_event, kind)
print("ready", flush=True)
pyatspi.Registry.start()
