#!/usr/bin/python3
"""The smallest assistive tool: it turns the screen reader on, as Orca does, and with --listen
registers one AT-SPI event listener. It prints "ready", then "registered NAME" once an
application of that name has joined the AT-SPI bus and one of its windows is active, and runs until
it is ended."""
import sys

import pyatspi
from gi.repository import Gio, GLib


def screen_reader_on():
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                  GLib.Variant("(ssv)", ("org.a11y.Status", "ScreenReaderEnabled", GLib.Variant("b", True))),
                  None, Gio.DBusCallFlags.NONE, 5000, None)


def main():
    name = sys.argv[1]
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

    def look_for_application():
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == name and is_active(app):
                print("registered " + name, flush=True)
                return False
        return True

    GLib.timeout_add(50, look_for_application)
    pyatspi.Registry.start()


if __name__ == "__main__":
    main()
