# SPDX-FileCopyrightText: 2026 Zespół Zapiskora
# SPDX-License-Identifier: GPL-3.0-or-later

"""Pomoc > Zapiskor informacje: a small modal window that the keyboard closes."""

import unittest

import harness

PROGRAM = harness.program_path()
CLOSING_KEYS = {"Enter": "Return", "Escape": "Escape", "Space": "space"}


class AboutTest(harness.DesktopTestCase):
    def open_about(self, program):
        before = self.desktop.popups()
        self.desktop.key("alt+o")
        program.wait_for_popup(before)
        self.desktop.key("z")
        about = program.wait_for_dialog()
        harness.wait_until(lambda: self.desktop.active_window() == about,
                           "the about window to be active")
        return about

    def test_shows_name_and_version_with_an_ok_button(self):
        program, accessible = self.start_program()
        self.open_about(program)
        dialog = accessible.wait_for_dialog()
        label = harness.wait_until(lambda: harness.find_accessible(dialog, harness.Role.LABEL),
                                   "the about text")
        lines = label.name.split("\n")
        self.assertEqual(len(lines), 4, lines)
        self.assertEqual(lines[:2], ["Zapiskor", " Wersja 1.0"])
        buttons = [button.name
                   for button in harness.find_all_accessible(dialog, harness.Role.PUSH_BUTTON)]
        self.assertEqual(buttons, ["OK"])

    def test_keys_close_it_and_give_the_editor_back(self):
        for name, key in CLOSING_KEYS.items():
            with self.subTest(name):
                program, accessible = self.start_program()
                self.desktop.type_text("abc")
                accessible.wait_for_edit_text("abc")
                about = self.open_about(program)
                self.desktop.key(key)
                harness.wait_until(lambda: about not in program.windows(),
                                   "the about window to close")
                harness.wait_until(lambda: self.desktop.active_window() == program.window,
                                   "the main window to be active again")
                self.desktop.type_text("d")
                # The closing key went to the about window, not into the text.
                accessible.wait_for_edit_text("abcd")
                self.assertTrue(program.running())
                program.stop()


if __name__ == "__main__":
    harness.run_tests()
