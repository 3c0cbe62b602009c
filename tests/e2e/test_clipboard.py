# SPDX-FileCopyrightText: 2026 Zespół Zapiskora
# SPDX-License-Identifier: GPL-3.0-or-later

"""Copy, cut and paste through the X11 CLIPBOARD, from the Edycja menu and the context menu."""

import subprocess
import unittest

import harness

PROGRAM = harness.program_path()
LINES = ["Pierwszy wiersz: żółć", "drugi wiersz"]
TEXT = "\n".join(LINES)

PASTES = {
    "plain text": ("UTF8_STRING", "wklejony żółw", "wklejony żółw"),
    "formatted text": ("text/html", "<p><b>Pogrubiony</b> i <i>pochyły</i> żółw</p>",
                       "Pogrubiony i pochyły żółw"),
}


def keeper_running(display):
    """Whether a clipboard keeper serves this display (other tests may run beside)."""
    found = subprocess.run(["pgrep", "-f", "zapiskor-clipboard-keeper"],
                           capture_output=True, text=True).stdout.split()
    for pid in found:
        try:
            with open(f"/proc/{pid}/environ", "rb") as environ:
                if b"\0DISPLAY=" + display.encode() + b"\0" in b"\0" + environ.read():
                    return True
        except OSError:
            pass
    return False


class ClipboardTest(harness.DesktopTestCase):
    def type_text(self, lines):
        for index, line in enumerate(lines):
            if index:
                self.desktop.key("Return")
            self.desktop.type_text(line)
        self.accessible.wait_for_edit_text("\n".join(lines))

    def offer(self, target, data):
        owner = self.desktop.offer_clipboard(data, target)
        self.addCleanup(harness.reap, owner)

    def context_menu(self, open_it):
        before = self.desktop.popups()
        open_it()
        return self.program.wait_for_popup(before)

    def test_edit_menu_copy_puts_the_selection_on_the_clipboard(self):
        self.start_program()
        self.type_text(LINES)
        self.program.pick_from_menu("alt+e", "z")
        self.program.pick_from_menu("alt+e", "k")
        self.program.wait_for_clipboard(TEXT)
        self.assertEqual(self.accessible.edit_text(), TEXT)

    def test_edit_menu_cut_moves_the_selection_to_the_clipboard(self):
        self.start_program()
        self.type_text(LINES)
        self.program.pick_from_menu("alt+e", "z")
        self.program.pick_from_menu("alt+e", "y")
        self.program.wait_for_clipboard(TEXT)
        self.accessible.wait_for_edit_text("")

    def test_edit_menu_paste_inserts_the_clipboard_text(self):
        for name, (target, offered, shown) in PASTES.items():
            with self.subTest(name):
                self.start_program()
                self.type_text(["Start: "])
                self.offer(target, offered)
                self.program.pick_from_menu("alt+e", "w")
                self.accessible.wait_for_edit_text("Start: " + shown)
                self.program.stop()

    def test_context_menu_opens_by_mouse_and_keys(self):
        def right_click():
            x, y, width, height = harness.screen_box(self.accessible.edit_area())
            self.desktop.x("xdotool", "mousemove", "--sync", str(x + width // 2),
                           str(y + height // 2), "click", "3")
        ways = {"right click": right_click,
                "Menu key": lambda: self.desktop.key("Menu"),
                "Shift+F10": lambda: self.desktop.key("shift+F10")}
        self.start_program()
        for name, open_it in ways.items():
            with self.subTest(name):
                menu = self.context_menu(open_it)
                self.assertIsNone(self.accessible.menu_title_above(menu),
                                  "a menu of the menu bar opened instead")
                self.desktop.key("Escape")
                harness.wait_until(lambda: menu not in self.desktop.popups(),
                                   "the context menu to close")

    def test_context_menu_copy_cut_and_paste(self):
        def copy():
            self.type_text(LINES)
            self.desktop.key("ctrl+a")
            self.context_menu(lambda: self.desktop.key("shift+F10"))
            self.desktop.key("k")
            self.program.wait_for_clipboard(TEXT)
            self.assertEqual(self.accessible.edit_text(), TEXT)

        def cut():
            self.type_text(LINES)
            self.desktop.key("ctrl+a")
            self.context_menu(lambda: self.desktop.key("shift+F10"))
            self.desktop.key("y")
            self.program.wait_for_clipboard(TEXT)
            self.accessible.wait_for_edit_text("")

        def paste():
            self.type_text(["Start: "])
            self.offer("UTF8_STRING", "z menu podręcznego")
            self.context_menu(lambda: self.desktop.key("shift+F10"))
            self.desktop.key("w")
            self.accessible.wait_for_edit_text("Start: z menu podręcznego")

        for name, action in {"Kopiuj": copy, "Wytnij": cut, "Wklej": paste}.items():
            with self.subTest(name):
                self.start_program()
                action()
                self.program.stop()

    def copy_and_exit(self):
        self.start_program()
        self.type_text(LINES)
        self.program.pick_from_menu("alt+e", "z")
        self.program.pick_from_menu("alt+e", "k")
        self.program.wait_for_clipboard(TEXT)
        self.program.pick_from_menu("alt+p", "w")
        self.assertEqual(self.program.wait_for_exit(), 0, self.program.output())

    def test_copied_text_outlives_the_program_with_a_clipboard_manager(self):
        manager = self.desktop.start_clipboard_manager()
        self.addCleanup(harness.reap, manager)
        self.copy_and_exit()
        self.assertEqual(self.desktop.clipboard(), TEXT)

    def test_copied_text_outlives_the_program_without_a_clipboard_manager(self):
        self.copy_and_exit()
        self.assertNotIn("clipboard manager", self.program.output())
        harness.wait_until(lambda: self.desktop.clipboard() == TEXT,
                           "the copied text to stay on the clipboard")
        self.assertIn("text/html", self.desktop.clipboard("TARGETS") or "")
        self.assertTrue(keeper_running(self.desktop.display))
        # The keeper gives way to the next program that copies something.
        owner = self.desktop.offer_clipboard("nowy")
        self.addCleanup(harness.reap, owner)
        harness.wait_until(lambda: self.desktop.clipboard() == "nowy",
                           "another program to take the clipboard")
        harness.wait_until(lambda: not keeper_running(self.desktop.display),
                           "the clipboard keeper to end")

if __name__ == "__main__":
    harness.run_tests()
