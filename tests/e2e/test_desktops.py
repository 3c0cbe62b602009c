# SPDX-FileCopyrightText: 2026 Zespół Zapiskora
# SPDX-License-Identifier: GPL-3.0-or-later

"""The program natively under GNOME (gnome-shell) and KDE Plasma (kwin_wayland), headless:
copy and cut reach the clipboard from the menu and by key, the clipboard outlives the
program in every format and at any size, the window has its app id and size, and the
information box belongs to the main window."""

import os
import shutil
import tempfile
import unittest

import harness
import wayland
from test_wayland import PROGRAM, TITLE, WaylandCase

# The desktops are slow to answer on a loaded machine.
WAIT = 60.0
# More than the 4 MiB a compositor keeps by itself.
LARGE_TEXT = "\n".join("wiersz %06d: %s" % (n, "abcdefghij" * 5) for n in range(70000))


class DesktopTests:
    """What holds on both desktops; each subclass starts its compositor."""

    DESKTOP = None
    COMPOSITOR = None
    # The outer size the compositor gives the window.
    OUTER_SIZE = None

    @classmethod
    def setUpClass(cls):
        if not shutil.which(cls.COMPOSITOR):
            raise unittest.SkipTest("%s is not installed (scripts/install-deps installs it)"
                                    % cls.COMPOSITOR)
        cls.desktop = cls.DESKTOP().__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.desktop.stop()

    def setUp(self):
        self.folder = tempfile.mkdtemp(dir=self.desktop.dir)
        # The compositor may still list the window of a program an earlier test ended; GNOME
        # tells no pids, and the new window must not be taken for it.
        harness.wait_until(lambda: not [w for w in self.desktop.windows() if w["name"] == TITLE],
                           "the windows of earlier tests to close", WAIT)
        self.start_program()

    def start_program(self, env=None):
        self.program = wayland.WaylandProgram(self.desktop, PROGRAM, env)
        self.addCleanup(self.program.stop)
        self.program.start()
        self.window = self.program.wait_for_window(TITLE, timeout=WAIT)
        return self.program

    def choose(self, menu_key, item_key):
        """Opens a menu of the focused main window by its access key and, once it shows,
        chooses an item by its key, as a person who sees the menu would: a key that reaches
        the compositor before the menu's grab makes mutter and KWin close the menu, and the
        key goes to the edit area. Then it waits for the menu to go, as a person who goes on
        typing would."""
        self.program.wait_for_window(TITLE, timeout=WAIT)
        known = self.window_ids()
        self.desktop.key(menu_key)
        menu = harness.wait_until(lambda: self.window_ids() - known, "the menu to show", WAIT)
        self.desktop.key(item_key)
        # Keys that come before the menu has gone are the menu's.
        harness.wait_until(lambda: not menu & self.window_ids(), "the menu to close", WAIT)

    def quit_from_menu(self):
        self.choose("alt+p", "w")

    def copy_all(self):
        # The second menu's key is the first input after the first menu went: KWin gives the
        # focus back only then.
        self.choose("alt+e", "z")
        self.choose("alt+e", "k")

    def test_window_has_app_id_and_size(self):
        self.assertEqual(self.window["app_id"], wayland.APP_ID)
        self.assertEqual(self.window_size(self.window), self.OUTER_SIZE)

    def test_copy_and_cut_from_the_menu_and_by_key(self):
        self.desktop.type_text("abc def")
        with self.subTest("Kopiuj from the menu"):
            self.desktop.key("ctrl+a")
            self.choose("alt+e", "k")
            self.desktop.wait_for_clipboard("abc def", timeout=WAIT)
        with self.subTest("Wytnij from the menu"):
            self.desktop.key("End", "shift+Left", "shift+Left", "shift+Left")
            self.choose("alt+e", "y")
            self.desktop.wait_for_clipboard("def", timeout=WAIT)
            # The cut text left the edit area.
            self.desktop.key("ctrl+a", "ctrl+c")
            self.desktop.wait_for_clipboard("abc ", timeout=WAIT)
        with self.subTest("Ctrl+X"):
            self.desktop.key("End", "shift+Left", "shift+Left", "ctrl+x")
            self.desktop.wait_for_clipboard("c ", timeout=WAIT)
            self.desktop.key("ctrl+a", "ctrl+c")
            self.desktop.wait_for_clipboard("ab", timeout=WAIT)

    def test_copy_and_cut_from_the_context_menu(self):
        self.desktop.type_text("abc def")
        self.desktop.key("ctrl+a")
        self.choose("Menu", "k")
        self.desktop.wait_for_clipboard("abc def", timeout=WAIT)
        self.desktop.key("End", "shift+Left", "shift+Left", "shift+Left")
        self.choose("Menu", "y")
        self.desktop.wait_for_clipboard("def", timeout=WAIT)
        self.copy_all()
        self.desktop.wait_for_clipboard("abc ", timeout=WAIT)

    def test_paste_from_the_menu_one_command_after_another(self):
        # Each menu command right after the one before: under KWin the next menu's key is the
        # first input after a menu went, which gives the window the keyboard focus back.
        self.desktop.type_text("abc")
        source = self.desktop.offer_clipboard("XYZ")
        self.addCleanup(harness.reap, source)
        self.choose("alt+e", "w")
        self.choose("alt+e", "w")
        self.copy_all()
        self.desktop.wait_for_clipboard("abcXYZXYZ", timeout=WAIT)
        self.desktop.key("End")
        self.choose("alt+e", "w")
        self.copy_all()
        self.desktop.wait_for_clipboard("abcXYZXYZ" * 2, timeout=WAIT)

    def test_clipboard_outlives_the_program_in_every_format(self):
        lines = ["Pierwszy wiersz", "drugi wiersz"]
        self.copy_and_exit(lines)
        text = "\n".join(lines)
        with self.desktop.pasting_as_wayland_program():
            # The compositor may keep plain text itself for a moment, until the keeper has
            # taken over.
            harness.wait_until(lambda: {"text/plain;charset=utf-8", "text/plain",
                                        "UTF8_STRING", "text/html"}
                               <= set(self.desktop.clipboard_types()),
                               "the clipboard to offer text in every format", WAIT)
            self.desktop.wait_for_clipboard(text, timeout=WAIT)
            html = self.desktop.clipboard("text/html")
        for line in lines:
            self.assertIn(">" + line + "<", html.replace("<!--StartFragment-->", ""))
        self.keeper_gives_way()

    def test_large_clipboard_outlives_the_program(self):
        path = os.path.join(self.folder, "duzy.txt")
        with open(path, "w") as out:
            out.write(LARGE_TEXT)
        self.choose("alt+p", "o")
        dialog = self.program.wait_for_new_window({self.window["id"]}, timeout=WAIT)
        # The path is pasted: typed at machine speed it races the dialog's completion list,
        # which these compositors dismiss when a key comes before its grab, and a key can
        # be lost in the change (a person types far slower).
        source = self.desktop.offer_clipboard(path)
        self.addCleanup(harness.reap, source)
        self.desktop.key("ctrl+a", "ctrl+v", "Return")
        self.program.wait_until_gone(dialog, timeout=WAIT)
        self.program.wait_for_window(TITLE, timeout=WAIT)
        self.desktop.key("ctrl+a", "ctrl+c")
        expected = LARGE_TEXT.encode()
        held = []

        def whole():
            held[:] = [self.desktop.clipboard_bytes("text/plain")]
            return held[0] == expected
        try:
            harness.wait_until(whole, "the clipboard to hold the whole text", timeout=120)
        except AssertionError as error:
            raise AssertionError("%s; it held %s bytes of %d, %s" % (
                error, None if held[0] is None else len(held[0]), len(expected),
                "a beginning" if held[0] and expected.startswith(held[0]) else "no beginning"))
        self.choose("alt+p", "w")
        self.assertEqual(self.program.wait_for_exit(timeout=30), 0, self.program.output())
        harness.wait_until(lambda: self.desktop.clipboard_keepers(), "a keeper", WAIT)
        with self.desktop.pasting_as_wayland_program():
            for mime_type in ("text/plain", "text/plain;charset=utf-8"):
                harness.wait_until(lambda: self.desktop.clipboard_bytes(mime_type) == expected,
                                   "the kept clipboard to hold the whole text as " + mime_type,
                                   WAIT)
            self.assertGreater(len(self.desktop.clipboard_bytes("text/html")), len(expected))


class KdePlasmaTest(DesktopTests, WaylandCase):
    DESKTOP = wayland.KWinDesktop
    COMPOSITOR = "kwin_wayland"
    # KWin draws the title bar around the window: its height is KWin's.
    OUTER_SIZE = (730, 558)

    def window_size(self, window):
        return tuple(window["rect"][2:])

    def window_ids(self):
        return {w["id"] for w in self.desktop.windows()}

    @staticmethod
    def centre(window):
        x, y, width, height = window["rect"]
        return x + width / 2, y + height / 2

    def click_menu_item(self, menu_key, row, rows):
        """Opens a menu by its access key and clicks its row-th item of rows."""
        known = {w["id"] for w in self.desktop.windows()}
        self.desktop.key(menu_key)
        menu = harness.wait_until(
            lambda: [w for w in self.desktop.windows() if w["id"] not in known], "the menu",
            WAIT)[0]
        x, y, width, height = menu["rect"]
        self.desktop.click(x + width / 4, y + height * (2 * row + 1) / (2 * rows))

    def test_copy_and_cut_by_pointer(self):
        self.desktop.type_text("abc def")
        self.desktop.key("ctrl+a")
        # Edycja: Kopiuj, Wklej, Wytnij, Zaznacz wszystko.
        self.click_menu_item("alt+e", 0, 4)
        self.desktop.wait_for_clipboard("abc def", timeout=WAIT)
        self.desktop.key("End", "shift+Left", "shift+Left", "shift+Left")
        self.click_menu_item("alt+e", 2, 4)
        self.desktop.wait_for_clipboard("def", timeout=WAIT)
        self.desktop.key("ctrl+a", "ctrl+c")
        self.desktop.wait_for_clipboard("abc ", timeout=WAIT)

    def test_windows_open_centred(self):
        # On the 1280 × 800 screen; the information box over the main window.
        for axis, middle in enumerate((640, 400)):
            self.assertAlmostEqual(self.centre(self.window)[axis], middle, delta=1)
        self.choose("alt+o", "z")
        # Where it opens, whether or not KWin has given it the focus yet.
        box = harness.wait_until(
            lambda: [w for w in self.program.windows() if w["name"] == "zapiskor"],
            "the information box", WAIT)[0]
        for axis in (0, 1):
            self.assertAlmostEqual(self.centre(box)[axis], self.centre(self.window)[axis],
                                   delta=1)


class GnomeTest(DesktopTests, WaylandCase):
    DESKTOP = wayland.GnomeDesktop
    COMPOSITOR = "gnome-shell"
    OUTER_SIZE = (730, 521)

    def window_size(self, window):
        return window["size"]

    def window_ids(self):
        # Menus too, once shown with a size.
        return {f["id"] for f in self.desktop.frames() if f["rect"][2] > 0}

    def test_boxes_and_dialogs_open_over_the_main_window(self):
        # Where the shell placed them, as it tells through the tests' extension: as it places
        # a dialog over its parent, centred across and in the upper part of it. The shell
        # may report a new window for a moment at the corner, sized but not yet placed.
        main = self.frame(TITLE)

        def over_main(frame):
            x, y, width, height = frame
            return (abs(x + width / 2 - (main[0] + main[2] / 2)) <= 1
                    and main[1] <= y and y + height <= main[1] + main[3])
        for name, keys in (("information box", ("alt+o", "z")), ("open dialog", ("alt+p", "o"))):
            with self.subTest(name):
                self.choose(*keys)
                seen = []

                def placed():
                    seen[:] = self.others()
                    return seen and over_main(seen[0])
                try:
                    harness.wait_until(placed, "the %s over the main window" % name, WAIT)
                except AssertionError as error:
                    raise AssertionError("%s; the main window at %s, the %s at %s"
                                         % (error, main, name, seen))
                self.desktop.key("Escape")
                harness.wait_until(lambda: not self.others(), "the %s to close" % name, WAIT)

    def others(self):
        """The frames of the program's windows other than the main window, once they have the
        focus: the shell has a window before it places it, and places it before it focuses it."""
        return [f["rect"] for f in self.desktop.frames()
                if f["title"] not in (TITLE, "gnome-shell") and f["focused"]]

    def frame(self, title):
        return harness.wait_until(
            lambda: [f["rect"] for f in self.desktop.frames() if f["title"] == title],
            "the shell to place " + title, WAIT)[0]

    def test_keeper_takes_no_focus_and_shows_nothing(self):
        self.desktop.type_text("zachowany")
        self.desktop.key("ctrl+a", "ctrl+c")
        self.desktop.wait_for_clipboard("zachowany", timeout=WAIT)
        self.choose("alt+p", "w")
        self.assertEqual(self.program.wait_for_exit(timeout=10), 0, self.program.output())
        harness.wait_until(lambda: self.desktop.clipboard_keepers(), "a keeper", WAIT)
        # The window the user is in keeps the focus while the keeper holds the clipboard.
        other = wayland.WaylandProgram(self.desktop, PROGRAM)
        self.addCleanup(other.stop)
        other.start()
        window = other.wait_for_window(TITLE, timeout=WAIT)
        harness.wait_until(lambda: "text/html" in self.desktop.clipboard_types(),
                           "the keeper to serve the clipboard", WAIT)
        with self.desktop.pasting_as_wayland_program():
            self.desktop.wait_for_clipboard("zachowany", timeout=WAIT)
        harness.wait_until(lambda: [w["id"] for w in self.desktop.windows() if w["focused"]]
                           == [window["id"]], "the window to have the focus", WAIT)
        self.assertEqual([w["id"] for w in self.desktop.windows()], [window["id"]])
        self.assertTrue(self.desktop.clipboard_keepers())

if __name__ == "__main__":
    harness.run_tests()
