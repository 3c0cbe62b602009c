# SPDX-FileCopyrightText: 2026 Zespół Zapiskora
# SPDX-License-Identifier: GPL-3.0-or-later

"""The installed package as a Polish user meets it: run by scripts/test-package as an
ordinary user in a Debian root where only the package is installed, never from the build
tree. The program is /usr/bin/zapiskor (the first argument)."""

import os
import subprocess

import harness

PROGRAM = harness.program_path()
KEEPER = "/usr/libexec/zapiskor/zapiskor-clipboard-keeper"
POLISH = {"LANG": "pl_PL.UTF-8", "LC_ALL": "pl_PL.UTF-8"}
TEXT = "Notatka z paczki: zażółć gęślą jaźń"


def icon_sizes(desktop, window):
    """(width, height) of each image in _NET_WM_ICON."""
    raw = desktop.x("xprop", "-id", str(window), "-notype", "-f", "_NET_WM_ICON", "32c",
                    "$0+", "_NET_WM_ICON")
    numbers = [int(value) for value in raw[len("_NET_WM_ICON"):].split(",") if value.strip()]
    sizes = []
    while len(numbers) >= 2:
        width, height = numbers[:2]
        sizes.append((width, height))
        numbers = numbers[2 + width * height:]
    return sizes


def keepers(display):
    """Executables of the clipboard keepers serving display."""
    found = []
    pids = subprocess.run(["pgrep", "-f", "zapiskor-clipboard-keeper"], capture_output=True,
                          text=True).stdout.split()
    for pid in pids:
        try:
            with open(f"/proc/{pid}/environ", "rb") as environ:
                if b"\0DISPLAY=" + display.encode() + b"\0" in b"\0" + environ.read():
                    found.append(os.readlink(f"/proc/{pid}/exe"))
        except OSError:
            pass
    return found


class InstalledTest(harness.DesktopTestCase):
    def setUp(self):
        self.folder = os.path.join(self.desktop.dir, "files-" + self.id().rsplit(".", 1)[-1])
        os.makedirs(self.folder)

    def start(self):
        self.program = harness.Program(self.desktop, PROGRAM, env=POLISH)
        self.addCleanup(self.program.stop)
        self.program.start()
        self.program.activate()
        self.accessible = harness.AccessibleProgram(self.program)
        return self.program

    def path(self, name):
        return os.path.join(self.folder, name)

    def dialog_window(self):
        """The program's accessible window other than the main one, once its file name
        field has the focus."""
        def found():
            for index in range(self.accessible.app.childCount):
                window = self.accessible.app.getChildAtIndex(index)
                if window is None or window.name == harness.WINDOW_TITLE:
                    continue
                for node in harness.find_all_accessible(window, harness.Role.TEXT):
                    if harness.is_focused(node):
                        return window
            return None
        return harness.wait_until(found, "the file name field to have the focus")

    def through_dialog(self, item_key, path):
        """Plik > item, the path typed over the proposed name; returns the dialog's buttons."""
        self.program.pick_from_menu("alt+p", item_key)
        dialog = self.program.wait_for_active_dialog()
        buttons = [node.name for node in
                   harness.find_all_accessible(self.dialog_window(), harness.Role.PUSH_BUTTON)]
        self.desktop.key("ctrl+a")
        self.desktop.type_text(path)
        self.desktop.key("Return")
        harness.wait_until(lambda: dialog not in self.program.windows(), "the dialog to close")
        return buttons

    def test_window_has_its_title_and_icon(self):
        program = self.start()
        self.assertEqual(self.desktop.window_title(program.window), harness.WINDOW_TITLE)
        self.assertIn((32, 32), icon_sizes(self.desktop, program.window))

    def test_a_file_opens_and_saves_back_byte_for_byte_in_polish_dialogs(self):
        data = "Ala ma kota.\r\n\r\nKot ma Alę — i żółty koc.\r\n".encode()
        source = self.path("źródło.txt")
        with open(source, "wb") as out:
            out.write(data)
        self.start()
        open_buttons = self.through_dialog("o", source)
        self.accessible.wait_for_edit_text(data.decode().replace("\r\n", "\n"))
        target = self.path("kopia.txt")
        save_buttons = self.through_dialog("z", target)

        def saved():
            if not os.path.exists(target):
                return False
            with open(target, "rb") as copy:
                return copy.read() == data
        harness.wait_until(saved, "the copy to hold the bytes of the original")
        # Qt's own texts come from its Polish translations.
        self.assertIn("Anuluj", open_buttons)
        self.assertIn("Otwórz", open_buttons)
        self.assertIn("Zachowaj", save_buttons)

    def test_text_copied_before_exit_pastes_after_it(self):
        program = self.start()
        self.desktop.type_text(TEXT)
        self.accessible.wait_for_edit_text(TEXT)
        program.select_all_and_copy()
        program.wait_for_clipboard(TEXT)
        program.pick_from_menu("alt+p", "w")
        self.assertEqual(program.wait_for_exit(), 0, program.output())
        harness.wait_until(lambda: self.desktop.clipboard() == TEXT,
                           "the copied text to stay on the clipboard")
        self.assertEqual(keepers(self.desktop.display), [KEEPER])

        self.start()
        self.desktop.key("ctrl+v")
        self.accessible.wait_for_edit_text(TEXT)


if __name__ == "__main__":
    harness.run_tests()
