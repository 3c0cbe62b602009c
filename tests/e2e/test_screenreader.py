# SPDX-FileCopyrightText: 2026 Zespół Zapiskora
# SPDX-License-Identifier: GPL-3.0-or-later

"""What a screen reader hears: the events on the AT-SPI bus, listened to as a screen reader
listens, while files are opened through the real dialog and text is deleted by key."""

import os

import harness


class ScreenReaderTest(harness.DesktopTestCase):
    def setUp(self):
        self.folder = os.path.join(self.desktop.dir, "reader-" + self.id().rsplit(".", 1)[-1])
        os.makedirs(self.folder)
        # Listening before the program starts, as a screen reader already runs: the program
        # sends only what someone listens to.
        self.heard = []
        pyatspi = harness.atspi()
        kinds = ("focus:", "object:state-changed:focused", "object:text-changed:delete")
        pyatspi.Registry.registerEventListener(self.hear, *kinds)
        self.addCleanup(pyatspi.Registry.deregisterEventListener, self.hear, *kinds)
        self.start_program()
        self.edit = self.accessible.edit_area()

    def hear(self, event):
        # Read at once: the event's source may be gone by the time the test looks.
        try:
            role = event.source.getRole()
            name = event.source.name
        except Exception:
            role = name = None
        self.heard.append((event.type, role, name, event.detail1, event.any_data))

    def pump(self):
        """Hands the events that arrived to hear(), as a screen reader's main loop does."""
        from gi.repository import GLib
        context = GLib.MainContext.default()
        while context.pending():
            context.iteration(False)

    def wait_to_hear(self, matches, what, count=1):
        """The events heard that match, once there are at least count of them."""
        def heard():
            self.pump()
            found = [event for event in self.heard if matches(event)]
            return found if len(found) >= count else None
        try:
            return harness.wait_until(heard, what)
        except AssertionError as error:
            last = [event[:4] for event in self.heard[-20:]]
            raise AssertionError("%s; heard last: %r" % (error, last)) from None

    def is_edit_area(self, event):
        return event[1] == harness.Role.TEXT and event[2] == self.edit.name

    def focus_on_edit_area(self, event):
        kind, _role, _name, detail, _data = event
        focused = kind.startswith("focus") or (kind.endswith("focused") and detail == 1)
        return focused and self.is_edit_area(event)

    def write(self, name, text):
        path = os.path.join(self.folder, name)
        with open(path, "wb") as out:
            out.write(text.encode())
        return path

    def open_file(self, path):
        """Plik > Otwórz, the name typed into the dialog and confirmed with Return."""
        self.program.pick_from_menu("alt+p", "o")
        dialog = self.program.wait_for_active_dialog()
        self.desktop.key("ctrl+a")
        self.desktop.type_text(path)
        self.desktop.key("Return")
        harness.wait_until(lambda: dialog not in self.program.windows(), "the dialog to close")
        # Keys sent before the window manager has given the keyboard back would be lost.
        harness.wait_until(lambda: self.desktop.active_window() == self.program.window,
                           "the main window to be active again")

    def wait_for_caret(self, offset, what):
        harness.wait_until(lambda: self.edit.queryText().caretOffset == offset, what)

    def test_focus_returns_to_the_edit_area_after_every_open(self):
        for round in range(12):
            path = self.write("plik%d.txt" % round, "wiersz %d\ndrugi wiersz\n" % round)
            self.pump()
            self.heard.clear()
            self.open_file(path)
            self.accessible.wait_for_edit_text("wiersz %d\ndrugi wiersz\n" % round)
            self.wait_to_hear(self.focus_on_edit_area,
                              "a focus event for the edit area after open %d" % (round + 1))

    def test_backspace_and_delete_report_the_letters_they_remove(self):
        path = self.write("litery.txt", "zażółć\nabc")
        self.open_file(path)
        self.accessible.wait_for_edit_text("zażółć\nabc")
        self.pump()
        self.heard.clear()

        def removed(count, what):
            return self.wait_to_hear(
                lambda event: event[0].startswith("object:text-changed:delete")
                and self.is_edit_area(event), what, count)

        # The first Backspace after the open included.
        self.desktop.key("ctrl+End")
        self.wait_for_caret(len("zażółć\nabc"), "the caret at the end")
        expected = []
        for letter in "cba":
            self.desktop.key("BackSpace")
            expected.append(letter)
            events = removed(len(expected), "the removal of %r" % letter)
            self.assertEqual([event[4] for event in events], expected)
        self.accessible.wait_for_edit_text("zażółć\n")
        self.desktop.key("ctrl+Home")
        self.wait_for_caret(0, "the caret at the start")
        for letter in "zaż":
            self.desktop.key("Delete")
            expected.append(letter)
            events = removed(len(expected), "the removal of %r" % letter)
            self.assertEqual([event[4] for event in events], expected)
        self.accessible.wait_for_edit_text("ółć\n")


if __name__ == "__main__":
    harness.run_tests()
