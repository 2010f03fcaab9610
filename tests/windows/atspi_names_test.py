#!/usr/bin/env python3
"""What a screen reader reads of the running program over AT-SPI.

Starts the program, finds it on the accessibility bus and walks the accessible trees of the main
window, the Key Editor, Compile Key, the gallery, About and the Instructions, as Orca would:
every object a user can reach or that speaks for a part of the window has a name, the key list
is named after its label, and the Key Editor's round-trip verdict is sent to the screen reader
when it changes.

usage: atspi_names_test.py GLYPHIX KEY_FILE
Run inside a D-Bus session (dbus-run-session) with DISPLAY set; atspi_names_test.sh does both.
"""

import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, Gio, GLib  # noqa: E402

# Long enough for a loaded machine, short enough that a program that never shows fails soon.
APPEAR_SECONDS = 30
CHANGE_SECONDS = 10

# Roles a screen reader passes over without a word: containers, separators, scroll bars, and
# table cells, which say their contents (an empty cell is an empty pair side, not an unnamed
# object).
SILENT_ROLES = {
    Atspi.Role.FILLER,
    Atspi.Role.PANEL,
    Atspi.Role.SEPARATOR,
    Atspi.Role.SCROLL_BAR,
    Atspi.Role.TABLE_CELL,
}

MAIN_TITLE = "Glyphix!"
EDITOR_TITLE_END = " - Key Editor - Glyphix!"


class Failure(Exception):
    pass


def pump_events():
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass


def wait_for(what, find, seconds):
    """Polls find() until it gives something, pumping AT-SPI events; fails after `seconds`."""
    deadline = time.monotonic() + seconds
    while True:
        pump_events()
        found = find()
        if found:
            return found
        if time.monotonic() > deadline:
            raise Failure(f"{what}: not seen within {seconds} s")
        time.sleep(0.05)


def children(node):
    result = []
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            result.append(child)
    return result


def label(node):
    name = node.get_name() or ""
    return f"{node.get_role_name()} '{name}'" if name else node.get_role_name()


def walk(node, path=()):
    """Every object under node with its path of roles and names from node down."""
    here = path + (label(node),)
    yield node, here
    for child in children(node):
        yield from walk(child, here)


def unnamed_objects(window):
    unnamed = []
    for node, path in walk(window):
        if node.get_role() in SILENT_ROLES:
            continue
        if not (node.get_name() or "").strip():
            unnamed.append(" > ".join(path))
    return unnamed


def find_application(pid):
    desktop = Atspi.get_desktop(0)
    for app in children(desktop):
        try:
            if app.get_process_id() == pid:
                return app
        except GLib.Error:
            continue  # an application that left the bus while it was being asked
    return None


def frame(app, matches):
    for window in children(app):
        try:
            role = window.get_role()
        except GLib.Error:
            continue  # a window closing
        if role in (Atspi.Role.FRAME, Atspi.Role.DIALOG) and matches(window.get_name() or ""):
            return window
    return None


def first(window, role, name=None):
    for node, _ in walk(window):
        if node.get_role() == role and (name is None or node.get_name() == name):
            return node
    return None


def press(node):
    """Does the object's first action and waits for the program's answer."""
    Atspi.Action.do_action(node, 0)


def press_without_waiting(node):
    """Does the object's first action without waiting: a window that the action opens as a modal
    dialog holds the program's answer back until it closes."""
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                                None, GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, 5000,
                                None).unpack()[0]
    flags = (Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
             | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)
    bus = Gio.DBusConnection.new_for_address_sync(address, flags, None, None)
    bus.call(node.app.bus_name, node.path, "org.a11y.atspi.Action", "DoAction",
             GLib.Variant("(i)", (0,)), None, Gio.DBusCallFlags.NONE, -1, None, None)
    bus.flush_sync(None)
    return bus


class Checks:
    def __init__(self):
        self.faults = []

    def expect(self, condition, fault):
        if not condition:
            self.faults.append(fault)

    def every_object_named(self, title, window, roles):
        """Names all round, and the kinds of object the window is known to hold among them, so
        that a walk that misses part of the tree can't pass."""
        for path in unnamed_objects(window):
            self.faults.append(f"{title}: unnamed object: {path}")
        seen = {node.get_role() for node, _ in walk(window)}
        for role in sorted(roles - seen, key=lambda r: r.value_nick):
            self.faults.append(f"{title}: no {role.value_nick} in the accessible tree")


def round_trip_checks(checks, editor):
    """Types samples over AT-SPI and listens for the verdict the screen reader is sent."""
    verdict = first(editor, Atspi.Role.LABEL, "Round trip")
    sample = first(editor, Atspi.Role.TEXT, "Sample text")
    if verdict is None or sample is None:
        checks.faults.append("Key Editor: no 'Round trip' label or 'Sample text' box")
        return
    heard = []

    # What the screen reader would read on hearing of the change.
    def on_change(event):
        if event.source == verdict:
            Atspi.Accessible.clear_cache(verdict)
            heard.append(verdict.get_description())

    listener = Atspi.EventListener.new(on_change)
    listener.register("object:property-change:accessible-description")
    # The key codes a as b and nothing as a, so "a" comes back and "b" becomes "a".
    for text, expected in [
        ("a", "Decoding gives the sample text back."),
        ("b", "Decoding doesn't give the sample text back: it differs from character 1 on."),
    ]:
        del heard[:]
        Atspi.EditableText.set_text_contents(sample, text)
        try:
            wait_for(f"the verdict for '{text}'", lambda: expected in heard, CHANGE_SECONDS)
        except Failure:
            checks.faults.append(
                f"Key Editor: after typing '{text}' the screen reader was sent {heard!r}, "
                f"not '{expected}'"
            )
        Atspi.Accessible.clear_cache(verdict)
        checks.expect(
            verdict.get_description() == expected,
            f"Key Editor: the verdict's description is '{verdict.get_description()}' "
            f"after '{text}', not '{expected}'",
        )
        checks.expect(
            verdict.get_name() == "Round trip",
            f"Key Editor: the verdict label's name is '{verdict.get_name()}'",
        )
    listener.deregister("object:property-change:accessible-description")


def opened_by_menu(app, main, menu_item, title):
    """Chooses a main window menu item and waits for the window it opens."""
    item = first(main, Atspi.Role.MENU_ITEM, menu_item)
    if item is None:
        raise Failure(f"main window: no menu item '{menu_item}'")
    # Kept open until the window is looked at: closing it could cancel the call.
    bus = press_without_waiting(item)
    window = wait_for(f"the {title} window", lambda: frame(app, lambda n: n == title),
                      APPEAR_SECONDS)
    return bus, window


def close(window, caption):
    button = first(window, Atspi.Role.PUSH_BUTTON, caption)
    if button is None:
        raise Failure(f"{label(window)}: no {caption} button")
    press(button)


def run(program, key_file):
    checks = Checks()
    process = subprocess.Popen([program, key_file])

    def on_the_bus():
        if process.poll() is not None:
            raise Failure(f"the program ended with status {process.returncode} before it showed")
        return find_application(process.pid)

    try:
        app = wait_for("the program on the accessibility bus", on_the_bus, APPEAR_SECONDS)
        main = wait_for("the main window", lambda: frame(app, lambda n: n == MAIN_TITLE),
                        APPEAR_SECONDS)
        editor = wait_for("the Key Editor",
                          lambda: frame(app, lambda n: n.endswith(EDITOR_TITLE_END)),
                          APPEAR_SECONDS)

        checks.every_object_named("main window", main, {
            Atspi.Role.COMBO_BOX, Atspi.Role.LIST, Atspi.Role.LIST_ITEM, Atspi.Role.MENU_BAR,
            Atspi.Role.POPUP_MENU, Atspi.Role.MENU_ITEM, Atspi.Role.PUSH_BUTTON, Atspi.Role.TEXT,
            Atspi.Role.STATUS_BAR})
        key_list = first(main, Atspi.Role.COMBO_BOX)
        checks.expect(
            key_list is not None and key_list.get_name() == "Encryption Key",
            f"main window: the key list is named "
            f"'{key_list.get_name() if key_list else None}', not 'Encryption Key'",
        )

        checks.every_object_named("Key Editor", editor, {
            Atspi.Role.TABLE, Atspi.Role.TABLE_CELL, Atspi.Role.TABLE_ROW_HEADER,
            Atspi.Role.SPLIT_PANE, Atspi.Role.LIST, Atspi.Role.LIST_ITEM, Atspi.Role.MENU_ITEM,
            Atspi.Role.PUSH_BUTTON, Atspi.Role.TEXT, Atspi.Role.STATUS_BAR})
        round_trip_checks(checks, editor)

        # Each opened from the main window's menu as a user would, and closed by its button.
        for menu_item, title, roles, closing in [
            ("Compile", "Compile Key",
             {Atspi.Role.LIST, Atspi.Role.LIST_ITEM, Atspi.Role.PUSH_BUTTON}, "Close"),
            ("Add Key from Gallery\u2026", "Add Key from Gallery",
             {Atspi.Role.LIST, Atspi.Role.TEXT, Atspi.Role.PUSH_BUTTON}, "Close"),
            ("About", "About", {Atspi.Role.LABEL, Atspi.Role.PUSH_BUTTON}, "Okey-Dokey"),
            ("How can I make my own keys?", "Instructions",
             {Atspi.Role.TEXT, Atspi.Role.PUSH_BUTTON}, "Thanks"),
        ]:
            bus, window = opened_by_menu(app, main, menu_item, title)
            checks.every_object_named(title, window, roles)
            close(window, closing)
            wait_for(f"the {title} window to close",
                     lambda: frame(app, lambda n, t=title: n == t) is None, APPEAR_SECONDS)
    finally:
        process.terminate()
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
    return checks.faults


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        faults = run(sys.argv[1], sys.argv[2])
    except Failure as failure:
        faults = [str(failure)]
    for fault in faults:
        print(f"FAILED: {fault}", file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
