# SPDX-FileCopyrightText: 2026 Zespół Zapiskora
# SPDX-License-Identifier: GPL-3.0-or-later

"""The main window as the window manager and the user see it."""

import os
import subprocess
import unittest

import harness

PROGRAM = harness.program_path()
OUTER_FRAME = (121, 123, 730, 521)
SAMPLE_TEXT = ["Zapiski na dziś:", "- kupić chleb i masło", "- zadzwonić do Łukasza",
               "Zażółć gęślą jaźń"]


def icons(desktop, window):
    """(width, height, pixels) of each image in _NET_WM_ICON."""
    raw = desktop.x("xprop", "-id", str(window), "-notype", "-f", "_NET_WM_ICON", "32c",
                    "$0+", "_NET_WM_ICON")
    if "not found" in raw:
        return []
    numbers = [int(value) for value in raw[len("_NET_WM_ICON"):].split(",") if value.strip()]
    found = []
    while len(numbers) >= 2:
        width, height = numbers[0], numbers[1]
        found.append((width, height, numbers[2:2 + width * height]))
        numbers = numbers[2 + width * height:]
    return found


def screenshot_path():
    if os.environ.get("ZAPISKOR_UPDATE_SCREENSHOT") == "1":
        here = os.path.dirname(os.path.abspath(__file__))
        return os.path.normpath(os.path.join(here, "..", "..", "docs", "screenshot.png"))
    return os.path.join(os.getcwd(), "screenshot.png")


class MainWindowTest(harness.DesktopTestCase):
    def setUp(self):
        self.program = harness.Program(self.desktop, PROGRAM)
        self.addCleanup(self.program.stop)
        self.program.start()

    def test_title_is_the_program_name(self):
        self.assertEqual(self.desktop.window_title(self.program.window), "Mój zapiskor")

    def test_outer_frame_has_the_designed_place_and_size(self):
        seen = []

        def placed():
            seen[:] = [self.desktop.frame_geometry(self.program.window)]
            return seen[0] == OUTER_FRAME
        try:
            harness.wait_until(placed, "the frame at %r" % (OUTER_FRAME,))
        except AssertionError:
            self.fail("outer frame (x, y, width, height) is %r, expected %r; frame extents %r"
                      % (seen[0], OUTER_FRAME,
                         self.desktop.frame_extents(self.program.window)))

    def test_class_is_zapiskor(self):
        wm_class = self.desktop.property(self.program.window, "WM_CLASS")
        self.assertIsNotNone(wm_class)
        parts = [part.strip().strip('"') for part in wm_class.split(",")]
        self.assertEqual(parts[-1], "zapiskor")

    def test_icon_has_a_32_pixel_image(self):
        images = {(width, height): pixels
                  for width, height, pixels in icons(self.desktop, self.program.window)}
        self.assertIn((32, 32), images, "icon sizes: %r" % list(images))
        pixels = images[(32, 32)]
        self.assertEqual(len(pixels), 32 * 32)
        self.assertGreater(len(set(pixels)), 1, "the 32x32 icon is one flat colour")

    def test_typing_goes_to_the_edit_area_at_start(self):
        accessible = harness.AccessibleProgram(self.program)
        self.program.activate()
        harness.wait_until(lambda: harness.is_focused(accessible.edit_area()),
                           "the edit area to have the focus")
        self.desktop.type_text("Dzień dobry, żółw")
        accessible.wait_for_edit_text("Dzień dobry, żółw")
        self.program.select_all_and_copy()
        self.program.wait_for_clipboard("Dzień dobry, żółw")

    def test_screenshot_shows_typed_text(self):
        accessible = harness.AccessibleProgram(self.program)
        self.program.activate()
        for index, line in enumerate(SAMPLE_TEXT):
            if index:
                self.desktop.key("Return")
            self.desktop.type_text(line)
        accessible.wait_for_edit_text("\n".join(SAMPLE_TEXT))
        self.desktop.x("xdotool", "mousemove", "1270", "1010")
        region = self.desktop.frame_geometry(self.program.window)
        path = screenshot_path()
        os.makedirs(os.path.dirname(path), exist_ok=True)
        self.desktop.screenshot(path, region)
        size = subprocess.run(["identify", "-format", "%w %h %k", path], capture_output=True,
                              text=True, check=True).stdout.split()
        self.assertEqual((int(size[0]), int(size[1])), region[2:])
        self.assertGreater(int(size[2]), 16, "the screenshot has almost no colours")


if __name__ == "__main__":
    harness.run_tests()
