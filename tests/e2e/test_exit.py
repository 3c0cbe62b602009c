# SPDX-FileCopyrightText: 2026 Zespół Zapiskora
# SPDX-License-Identifier: GPL-3.0-or-later

"""Every way out ends the program at once with exit code 0, unsaved text or not."""

import unittest

import harness

PROGRAM = harness.program_path()
UNSAVED_TEXT = "Niezapisana notatka, żółta"


def exit_through_menu(test):
    before = test.desktop.popups()
    test.desktop.key("alt+p")
    menu = test.program.wait_for_popup(before)
    test.assertEqual(test.accessible.menu_title_above(menu), "Plik")
    test.desktop.key("w")
    return {menu}


def exit_with_alt_f4(test):
    test.desktop.key("alt+F4")
    return set()


def exit_by_close_request(test):
    # What a taskbar or pager sends: _NET_CLOSE_WINDOW to the window manager.
    test.desktop.x("wmctrl", "-i", "-c", hex(test.program.window))
    return set()


def exit_with_close_button(test):
    x, y, width, _ = test.desktop.frame_geometry(test.program.window)
    _, right, top, _ = test.desktop.frame_extents(test.program.window)
    # openbox puts the close button last in the title bar, a few pixels from the edge.
    test.desktop.x("xdotool", "mousemove", "--sync", str(x + width - right - 10),
                   str(y + top // 2), "click", "1")
    return set()


EXITS = {
    "Plik > Wyjdź by keys": exit_through_menu,
    "Alt+F4": exit_with_alt_f4,
    "_NET_CLOSE_WINDOW": exit_by_close_request,
    "close button": exit_with_close_button,
}


class ExitTest(harness.DesktopTestCase):
    def test_every_exit_ends_at_once_with_code_zero(self):
        for name, how in EXITS.items():
            with self.subTest(name), harness.Program(self.desktop, PROGRAM) as program:
                self.program = program
                self.accessible = harness.AccessibleProgram(program)
                program.activate()
                self.desktop.type_text(UNSAVED_TEXT)
                self.accessible.wait_for_edit_text(UNSAVED_TEXT)
                expected_windows = how(self)
                code, others = program.wait_for_exit_noting_windows(expected_windows)
                self.assertEqual(code, 0, program.output())
                self.assertEqual(others, set(), "windows shown while exiting")


if __name__ == "__main__":
    harness.run_tests()
