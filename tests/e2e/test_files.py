# SPDX-FileCopyrightText: 2026 Zespół Zapiskora
# SPDX-License-Identifier: GPL-3.0-or-later

"""Plik > Otwórz and Plik > Zapisz through the real file dialogs, by keyboard."""

import os
import unittest

import harness

PROGRAM = harness.program_path()
MAIN_TITLE = harness.WINDOW_TITLE


def is_red(pixel):
    red, green, blue = pixel
    return red > 150 and green < 100 and blue < 100


class FilesTest(harness.DesktopTestCase):
    def setUp(self):
        self.folder = os.path.join(self.desktop.dir, "files-" + self.id().rsplit(".", 1)[-1])
        os.makedirs(self.folder)
        self.start_program()

    def path(self, name):
        return os.path.join(self.folder, name)

    def write(self, name, data):
        with open(self.path(name), "wb") as out:
            out.write(data)
        return self.path(name)

    def file_name_field(self):
        """The focused text field of the file dialog: the file name."""
        def found():
            for index in range(self.accessible.app.childCount):
                window = self.accessible.app.getChildAtIndex(index)
                if window is None or window.name == MAIN_TITLE:
                    continue
                for node in harness.find_all_accessible(window, harness.Role.TEXT):
                    if harness.is_focused(node):
                        return node
            return None
        return harness.wait_until(found, "the file name field to have the focus")

    def choose_in_dialog(self, item_key, path):
        """Picks Plik > item, types path over the proposed name; returns the proposal."""
        self.program.pick_from_menu("alt+p", item_key)
        dialog = self.program.wait_for_active_dialog()
        proposal = harness.text_of(self.file_name_field())
        self.desktop.key("ctrl+a")
        self.desktop.type_text(path)
        self.desktop.key("Return")
        harness.wait_until(lambda: dialog not in self.program.windows(), "the dialog to close")
        return proposal

    def open_file(self, path):
        self.choose_in_dialog("o", path)

    def save_file(self, path):
        return self.choose_in_dialog("z", path)

    def wait_for_file(self, path, expected):
        last = []

        def written():
            if not os.path.exists(path):
                return False
            with open(path, "rb") as saved:
                last[:] = [saved.read()]
            return last[0] == expected
        try:
            harness.wait_until(written, "%s to hold %r" % (path, expected))
        except AssertionError as error:
            raise AssertionError("%s; it held %r" % (error, last[0] if last else "nothing"))

    def type_lines(self, lines):
        for line in lines:
            self.desktop.type_text(line)
            self.desktop.key("Return")

    def test_open_shows_the_file_text(self):
        path = self.write("notatka.txt", "Pierwsza linia\r\nDruga: żółć\r\n".encode())
        self.open_file(path)
        self.accessible.wait_for_edit_text("Pierwsza linia\nDruga: żółć\n")

    def test_save_writes_typed_lines_with_crlf(self):
        self.type_lines(["Lista zakupów", "- chleb", "- śliwki"])
        self.accessible.wait_for_edit_text("Lista zakupów\n- chleb\n- śliwki\n")
        path = self.path("zakupy.txt")
        proposal = self.save_file(path)
        self.assertEqual(proposal, "Bez Nazwy")
        self.wait_for_file(path, "Lista zakupów\r\n- chleb\r\n- śliwki\r\n".encode())

    def test_save_adds_txt_to_a_name_without_extension(self):
        self.desktop.type_text("krótko")
        self.accessible.wait_for_edit_text("krótko")
        self.save_file(self.path("bez_rozszerzenia"))
        self.wait_for_file(self.path("bez_rozszerzenia.txt"), "krótko".encode())
        self.assertFalse(os.path.exists(self.path("bez_rozszerzenia")))

    def test_open_then_save_keeps_the_bytes(self):
        data = "Ala ma kota.\r\n\r\nKot ma Alę — i żółty koc.\r\n".encode()
        source = self.write("źródło.txt", data)
        self.open_file(source)
        self.accessible.wait_for_edit_text(data.decode().replace("\r\n", "\n"))
        target = self.path("kopia.txt")
        self.save_file(target)
        self.wait_for_file(target, data)

    def test_edits_in_a_single_long_line_keep_it_one_line(self):
        words = ["zażółć", "gęślą", "jaźń", "kot", "dom", "rzeka", "wieczór", "ogród"]
        line = " ".join(words[(i * 7) % len(words)] for i in range(40000))
        source = self.write("linia.txt", line.encode())
        self.open_file(source)
        # From the end back over more than one piece the program keeps the line in.
        self.desktop.key("ctrl+End")
        self.desktop.x("xdotool", "key", "--delay", "2", "--repeat", "1500", "BackSpace")
        self.desktop.type_text("kóniec")
        self.desktop.key("Return")
        self.desktop.type_text("nowa")
        self.desktop.key("ctrl+Home")
        self.desktop.type_text("Start ")
        target = self.path("linia-zapis.txt")
        self.save_file(target)
        expected = "Start " + line[:-1500] + "kóniec\r\nnowa"
        self.wait_for_file(target, expected.encode())

    def test_a_long_line_reads_as_one_line(self):
        words = ["zażółć", "gęślą", "jaźń", "kot", "dom", "rzeka", "wieczór", "ogród"]
        line = " ".join(words[(i * 5) % len(words)] for i in range(700))
        self.assertGreater(len(line), 3 * 1000)
        self.open_file(self.write("długa.txt", line.encode()))
        self.accessible.wait_for_edit_text(line)
        text = self.accessible.edit_area().queryText()
        self.assertEqual(text.characterCount, len(line))
        self.desktop.key("ctrl+End")
        harness.wait_until(lambda: text.caretOffset == len(line), "the caret at the line's end")

    def test_failures_show_an_error_and_keep_the_text(self):
        failures = {
            "open a missing file": ("o", self.path("nie_ma_mnie.txt"), "Cannot open file %s."),
            "save into a missing folder": ("z", self.path("brak/plik.txt"),
                                           "Cannot create file %s."),
        }
        for name, (item_key, path, message) in failures.items():
            with self.subTest(name):
                self.program.stop()
                self.start_program()
                self.desktop.type_text("abc")
                self.accessible.wait_for_edit_text("abc")
                self.choose_in_dialog(item_key, path)
                self.check_error_box(message % path)
                harness.wait_until(
                    lambda: self.desktop.active_window() == self.program.window,
                    "the main window to be active again")
                self.desktop.type_text("d")
                self.accessible.wait_for_edit_text("abcd")

    def check_error_box(self, message):
        box = self.program.wait_for_dialog("zapiskor")
        harness.wait_until(lambda: self.desktop.active_window() == box,
                           "the error box to be active")
        alert = self.accessible.wait_for_dialog("zapiskor")
        labels = [node.name for node in harness.find_all_accessible(alert, harness.Role.LABEL)]
        self.assertEqual(labels, [message])
        buttons = [node.name
                   for node in harness.find_all_accessible(alert, harness.Role.PUSH_BUTTON)]
        self.assertEqual(buttons, ["OK"])
        icon = harness.find_accessible(alert, harness.Role.IMAGE)
        self.assertIsNotNone(icon, "the box shows no icon")
        red = [p for p in self.desktop.pixels(harness.screen_box(icon)) if is_red(p)]
        self.assertGreater(len(red), 20, "the icon has no red: not the error icon")
        self.desktop.key("Return")
        harness.wait_until(lambda: box not in self.program.windows(), "the error box to close")

if __name__ == "__main__":
    harness.run_tests()
