#!/usr/bin/python3
"""The smallest assistive tool: it turns the screen reader on, as Orca does, and with --listen
registers one AT-SPI event listener. It prints "ready", then "registered NAME" once an
application of that name has joined the AT-SPI bus and one of its windows is active (again for
each new run of it), and runs until it is ended. With --dump it prints instead what a screen reader finds in the application's windows,
one object a line ("role|name|text"), then "end", and ends."""
import sys

import pyatspi
from gi.repository import Gio, GLib


def screen_reader_on():
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                  GLib.Variant("(ssv)", ("org.a11y.Status", "ScreenReaderEnabled", GLib.Variant("b", True))),
                  None, Gio.DBusCallFlags.NONE, 5000, None)


def dump(name):
    def line(obj):
        text = ""
        if "Text" in obj.get_interfaces():
            text = obj.queryText().getText(0, -1)
        # One object a line: line breaks inside a text are shown as "\\n".
        return "|".join((obj.getRoleName(), obj.name, text)).replace("\n", "\\n")

    def walk(obj):
        print(line(obj), flush=True)
        for child in obj:
            if child is not None:
                walk(child)

    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == name:
            for window in app:
                walk(window)
    print("end", flush=True)


def main():
    name = sys.argv[1]
    if "--dump" in sys.argv[2:]:
        dump(name)
        return
    screen_reader_on()
    if "--listen" in sys.argv[2:]:
        pyatspi.Registry.registerEventListener(lambda event: None, "object:state-changed:focused")
    print("ready", flush=True)

    def is_active(app):
        # A window of the application has the keyboard: keys typed now reach it.
        try:
            return any(window is not None and window.getState().contains(pyatspi.STATE_ACTIVE) for window in app)
        except Exception:  # the application is still building its tree: ask again at the next tick
            return False

    seen = set()

    def look_for_application():
        # Each run of the application is told once.
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == name and is_active(app):
                pid = app.get_process_id()
                if pid not in seen:
                    seen.add(pid)
                    print("registered " + name, flush=True)
        return True

    GLib.timeout_add(50, look_for_application)
    pyatspi.Registry.start()


if __name__ == "__main__":
    main()
