# SPDX-FileCopyrightText: 2026 Zespół Zapiskora
# SPDX-License-Identifier: GPL-3.0-or-later

"""The program on Wayland: natively under sway (no X server at all) and weston, and on
XWayland under sway. Keys, menus, dialogs and the clipboard as a Wayland user has them."""

import os
import select
import subprocess
import unittest

import harness
import wayland

PROGRAM = harness.program_path()
KEEPER = os.path.join(os.path.dirname(PROGRAM), "zapiskor-clipboard-keeper")
TITLE = harness.WINDOW_TITLE
LINES = ["Pierwszy wiersz: żółć", "drugi wiersz"]
TEXT = "\n".join(LINES)
SIZE = (730, 521)
# What the keeper offers on X11 (text under Qt's X11 names, and the formatted form), plus
# the name Wayland programs ask for text by.
KEPT_TYPES = {"text/plain;charset=utf-8", "text/plain", "UTF8_STRING", "STRING", "TEXT",
              "text/html"}


class WaylandCase(unittest.TestCase):
    def start_program(self, env=None, as_compositor_user=False):
        self.program = wayland.WaylandProgram(self.desktop, PROGRAM, env, as_compositor_user)
        self.addCleanup(self.program.stop)
        self.program.start()
        self.window = self.program.wait_for_window(TITLE)
        return self.program

    def type_lines(self, lines):
        for index, line in enumerate(lines):
            if index:
                self.desktop.key("Return")
            self.desktop.type_text(line)

    def settle_shift(self, attempts=5):
        """Types capitals until one arrives as a capital, and leaves them selected, so the
        text typed next replaces them. XWayland 24.1 under sway 1.12 drops the first Shift
        press of a session: "Pierwszy" arrives as "pierwszy"."""
        for typed in range(1, attempts + 1):
            # After the text, not over the selection the copy left.
            self.desktop.key("End")
            self.desktop.type_text("Z")
            self.copy_all()

            def all_typed():
                held = self.desktop.clipboard()
                return held if held and len(held) == typed and set(held) <= set("zZ") else None
            if harness.wait_until(all_typed, "the %d capitals typed" % typed).endswith("Z"):
                return
        self.fail("no Shift press arrived in %d capitals typed" % attempts)

    def copy_all(self):
        self.desktop.key("alt+e", "z")
        self.desktop.key("alt+e", "k")

    def wait_for_edit_text(self, expected):
        """Shows the edit area's text the way a user would: select all, copy, paste."""
        self.copy_all()
        self.desktop.wait_for_clipboard(expected)

    def copy_and_exit(self, lines=LINES):
        self.type_lines(lines)
        self.wait_for_edit_text("\n".join(lines))
        self.quit_from_menu()
        self.assertEqual(self.program.wait_for_exit(), 0, self.program.output())

    def quit_from_menu(self):
        self.desktop.key("alt+p", "w")

    def assert_kept_in_every_format(self, text):
        """The clipboard holds text in the formats the keeper offers on X11."""
        self.desktop.wait_for_clipboard(text)
        self.assertEqual(set(self.desktop.clipboard_types()), KEPT_TYPES)
        for mime_type in ("text/plain;charset=utf-8", "text/plain", "UTF8_STRING"):
            self.assertEqual(self.desktop.clipboard(mime_type), text, mime_type)
        # X11's STRING and TEXT are Latin-1, as Qt gives them there.
        for mime_type in ("STRING", "TEXT"):
            self.assertEqual(self.desktop.clipboard_bytes(mime_type),
                             text.encode("latin-1", "replace"), mime_type)
        html = self.desktop.clipboard("text/html")
        self.assertIn("<html", html)
        for line in text.split("\n"):
            self.assertIn(">" + line + "<", html.replace("<!--StartFragment-->", ""))

    def keeper_gives_way(self):
        """After another program copies something, no keeper of ours is left."""
        keepers = self.desktop.clipboard_keepers()
        self.assertTrue(keepers, "no keeper serves the clipboard")
        owner = self.desktop.offer_clipboard("nowy")
        self.addCleanup(harness.reap, owner)
        harness.wait_until(lambda: not set(keepers) & set(self.desktop.clipboard_keepers()),
                           "the clipboard keeper to end")

    def start_reporting_keeper(self, text):
        """A keeper asked, as the program asks it where the compositor refused the clipboard,
        to take it at once and to say when it holds it."""
        data = text.encode()
        keeper = harness.spawn([KEEPER, "--report-held"], self.desktop.env,
                               stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        self.addCleanup(harness.reap, keeper)
        keeper.stdin.write(b"text/plain\n%d\n%s" % (len(data), data))
        keeper.stdin.close()
        return keeper

    @staticmethod
    def keeper_report(keeper):
        """What the keeper says, up to the end of its line or of its output."""
        readable, _, _ = select.select([keeper.stdout], [], [], harness.DEFAULT_TIMEOUT)
        if not readable:
            raise AssertionError("the keeper said nothing within %d s" % harness.DEFAULT_TIMEOUT)
        return keeper.stdout.readline()


class NativeSwayTest(WaylandCase):
    """sway without XWayland: no X server in the session at all."""

    @classmethod
    def setUpClass(cls):
        cls.desktop = wayland.SwayDesktop(xwayland=False).__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.desktop.stop()

    def setUp(self):
        self.assertNotIn("DISPLAY", self.desktop.env)
        self.folder = os.path.join(self.desktop.dir, self.id().rsplit(".", 1)[-1])
        os.makedirs(self.folder)
        self.start_program()

    def test_window_has_title_app_id_and_designed_size(self):
        self.assertEqual(self.window["shell"], "xdg_shell", "not a native Wayland window")
        self.assertEqual(self.window["app_id"], wayland.APP_ID)
        # The desktop finds name and icon in the entry named after the app id.
        entry = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                             "resources", wayland.APP_ID + ".desktop")
        with open(entry, encoding="utf-8") as desktop_entry:
            self.assertIn("Icon=%s\n" % wayland.APP_ID, desktop_entry.read())
        rect = self.window["window_rect"]
        self.assertEqual((rect["width"], rect["height"]), SIZE)

    def test_access_keys_open_each_menu(self):
        # Each menu is shown working by the item its access key then picks.
        known = {w["id"] for w in self.program.windows()}
        with self.subTest("Plik"):
            self.desktop.key("alt+p", "o")
            dialog = self.program.wait_for_new_window(known)
            self.desktop.key("Escape")
            self.program.wait_until_gone(dialog)
            self.program.wait_for_window(TITLE)
        with self.subTest("Edycja"):
            self.desktop.type_text("menu Edycja")
            self.wait_for_edit_text("menu Edycja")
        with self.subTest("Pomoc"):
            self.desktop.key("alt+o", "z")
            box = self.program.wait_for_new_window(known)
            self.assertEqual(box["name"], "zapiskor")
            self.desktop.key("Return")
            self.program.wait_until_gone(box)

    def choose_in_dialog(self, item_key, path):
        known = {w["id"] for w in self.program.windows()}
        self.desktop.key("alt+p", item_key)
        dialog = self.program.wait_for_new_window(known)
        self.desktop.key("ctrl+a")
        self.desktop.type_text(path)
        self.desktop.key("Return")
        self.program.wait_until_gone(dialog)
        self.program.wait_for_window(TITLE)

    def test_open_and_save_through_the_dialogs(self):
        data = "Ala ma kota.\r\n\r\nKot ma Alę — i żółty koc.\r\n".encode()
        source = os.path.join(self.folder, "źródło.txt")
        with open(source, "wb") as out:
            out.write(data)
        self.choose_in_dialog("o", source)
        self.wait_for_edit_text(data.decode().replace("\r\n", "\n"))
        target = os.path.join(self.folder, "kopia")
        self.choose_in_dialog("z", target)
        written = target + ".txt"

        def saved():
            if os.path.exists(written):
                with open(written, "rb") as result:
                    return result.read() == data
            return False
        harness.wait_until(saved, "%s to hold the opened bytes" % written)

    def test_cut_moves_the_text_to_the_clipboard(self):
        # The compositor answers the cut's clipboard change: only then does the text leave.
        self.desktop.type_text("abc def")
        self.wait_for_edit_text("abc def")
        with self.subTest("Wytnij from the menu"):
            self.desktop.key("End", "shift+Left", "shift+Left", "shift+Left", "alt+e", "y")
            self.desktop.wait_for_clipboard("def")
            self.wait_for_edit_text("abc ")
        with self.subTest("Ctrl+X"):
            self.desktop.key("End", "shift+Left", "shift+Left", "ctrl+x")
            self.desktop.wait_for_clipboard("c ")
            self.wait_for_edit_text("ab")

    def test_paste_takes_text_from_wl_copy(self):
        owner = self.desktop.offer_clipboard("wklejony żółw")
        self.addCleanup(harness.reap, owner)
        self.desktop.type_text("Start: ")
        self.desktop.key("alt+e", "w")
        self.wait_for_edit_text("Start: wklejony żółw")

    def test_copied_text_outlives_the_program(self):
        self.copy_and_exit()
        self.assert_kept_in_every_format(TEXT)
        self.keeper_gives_way()

    def test_keeper_takes_the_clipboard_at_once_and_says_so(self):
        keeper = self.start_reporting_keeper("Zażółć gęślą")
        # Said only once the compositor holds it: a paste right after gets it.
        self.assertEqual(self.keeper_report(keeper), b"held\n")
        self.assertEqual(self.desktop.clipboard("text/plain"), "Zażółć gęślą")
        self.keeper_gives_way()


class XWaylandSwayTest(WaylandCase):
    """The program on XWayland: its X11 clipboard must reach Wayland programs too."""

    @classmethod
    def setUpClass(cls):
        cls.desktop = wayland.SwayDesktop(xwayland=True).__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.desktop.stop()

    def test_copied_text_outlives_the_program(self):
        self.start_program({"QT_QPA_PLATFORM": "xcb"}, as_compositor_user=True)
        self.assertEqual(self.window["shell"], "xwayland")
        self.assertEqual(self.window["window_properties"]["class"], "zapiskor")
        # XWayland's keyboard has no Polish letters to type with.
        lines = ["Pierwszy wiersz", "drugi wiersz"]
        self.settle_shift()
        self.copy_and_exit(lines)
        self.assert_kept_in_every_format("\n".join(lines))
        self.keeper_gives_way()


class SwayEndsTest(WaylandCase):
    """A keeper does not outlive the compositor whose clipboard it holds."""

    def test_keeper_ends_with_the_compositor(self):
        self.desktop = wayland.SwayDesktop(xwayland=False).__enter__()
        self.addCleanup(self.desktop.stop)
        self.start_program()
        self.copy_and_exit(["do końca sesji"])
        self.desktop.wait_for_clipboard("do końca sesji")
        keepers = self.desktop.clipboard_keepers()
        self.assertTrue(keepers, "no keeper serves the clipboard")
        # Its output is in the session's folder, which goes with the compositor.
        self.program.stop()
        self.desktop.stop()
        harness.wait_until(lambda: not set(keepers) & set(self.desktop.clipboard_keepers()),
                           "the clipboard keeper to end with the compositor")


class WestonTest(WaylandCase):
    """weston offers no data-control protocol but keeps plain text itself."""

    # One weston for both platforms: the accessibility bus is read from one D-Bus only.
    PLATFORMS = {"native": {"DISPLAY": None}, "XWayland": {"QT_QPA_PLATFORM": "xcb"}}

    @classmethod
    def setUpClass(cls):
        cls.desktop = wayland.WestonDesktop(xwayland=True).__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.desktop.stop()

    def test_copied_text_outlives_the_program(self):
        for name, env in self.PLATFORMS.items():
            with self.subTest(name):
                self.copy_exit_and_paste(env)

    def copy_exit_and_paste(self, env):
        # Each run starts from a clipboard that does not hold the text already.
        harness.reap(self.desktop.offer_clipboard("inny tekst"))
        self.program = wayland.WaylandProgram(self.desktop, PROGRAM, env)
        self.addCleanup(self.program.stop)
        self.program.start()
        accessible = harness.AccessibleProgram(self.program)
        frame = accessible.frame()
        harness.wait_until(lambda: frame.getState().contains(harness.atspi().STATE_ACTIVE),
                           "the main window to take the keyboard")
        self.type_lines(LINES)
        accessible.wait_for_edit_text(TEXT)
        self.copy_all()
        self.desktop.key("alt+p", "w")
        self.assertEqual(self.program.wait_for_exit(), 0, self.program.output())
        self.desktop.wait_for_clipboard(TEXT)
        harness.wait_until(lambda: not self.desktop.clipboard_keepers(),
                           "the keeper to leave the text to the compositor")

    def test_keeper_says_nothing_without_data_control(self):
        keeper = self.start_reporting_keeper("tekst")
        # It ends at once, having said nothing: the program keeps the text where it is.
        self.assertEqual(self.keeper_report(keeper), b"")
        self.assertEqual(keeper.wait(timeout=harness.DEFAULT_TIMEOUT), 0)


if __name__ == "__main__":
    harness.run_tests()
