# SPDX-FileCopyrightText: 2026 Zespół Zapiskora
# SPDX-License-Identifier: GPL-3.0-or-later

"""A long line acts as one paragraph of Qt's own edit, through real keys and clicks.

Each case runs the same input on the program and on zapiskor_reference_edit (Qt's plain
text edit holding every line as one block) and compares the saved text, the caret, the
selection and the edit area's pixels. Usage: test_differential.py PROGRAM REFERENCE.
"""

import os
import sys
import unittest

import harness

REFERENCE = os.path.abspath(sys.argv.pop(2)) if len(sys.argv) > 2 else None
PROGRAM = harness.program_path()

import differential  # noqa: E402  (after the arguments are taken)
from differential import click, drag, key, type_text  # noqa: E402


def keys(name, count):
    return key(*[name] * count)


def named(*parts):
    """Actions from (name, steps) pairs or bare step lists."""
    return [part if isinstance(part, tuple) else (str(part), part) for part in parts]


class ComparisonTest(unittest.TestCase):
    """What the pixels of the two sides are compared on, without a desktop."""

    def test_only_the_columns_left_of_the_text_are_left_out(self):
        width, height = 8, 3
        for x, y, differs in ((1, 0, False), (4, 2, False), (0, 1, True), (5, 1, True),
                              (7, 2, True)):
            with self.subTest(x=x, y=y):
                shown = bytearray(3 * width * height)
                shown[3 * (y * width + x) + 1] = 255
                program = differential.Outcome("", 0, None, bytes(shown), width)
                reference = differential.Outcome("", 0, None, bytes(3 * width * height), width)
                self.assertEqual(program.differences(reference) == ["pixels differ"], differs)


class DifferentialTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if REFERENCE is None:
            raise unittest.SkipTest("usage: test_differential.py PROGRAM REFERENCE")
        cls.desktop = harness.Desktop(accessibility=True).__enter__()
        cls.session = differential.Session(PROGRAM, REFERENCE, cls.desktop, cls.desktop.dir)
        cls.texts = {}

    @classmethod
    def tearDownClass(cls):
        cls.desktop.stop()

    def text(self, name):
        if name not in self.texts:
            self.texts[name] = differential.DOCUMENTS[name]()
        return self.texts[name]

    def assertAgrees(self, document, actions, text=None):
        program, reference = self.session.run(document, text or self.text(document), actions)
        differences = program.differences(reference)
        if differences:
            self.fail("%s after %s: %s" % (document, differential.describe(actions) or "opening",
                                           "; ".join(differences)))

    # --- the faults found by the long run, each reduced to a fixed case ----------------

    def test_rows_shown_after_opening_and_scrolling(self):
        # The row cut off at the bottom, and what scrolling brings up from it.
        for downs in (0, 35):
            with self.subTest(downs=downs):
                self.assertAgrees("prose-5000", named(("Down x%d" % downs, keys("Down", downs)))
                                  if downs else [])

    def test_vertical_moves_onto_shared_rows(self):
        cases = [
            ("prose-5000", named(("ctrl+End", key("ctrl+End")), ("Up x3", keys("Up", 3)),
                                 ("type x", type_text("x")))),
            ("prose-5000", named(("ctrl+End", key("ctrl+End")), ("shift+Up x3", keys("shift+Up", 3)),
                                 ("type x", type_text("x")))),
            ("prose-210k", named(("click", click(300, 200)), ("Up x4", keys("Up", 4)),
                                 ("type x", type_text("x")))),
            ("prose-210k", named(("click", click(120, 120)), ("Down x9", keys("Down", 9)),
                                 ("type x", type_text("x")))),
            # On past the shared rows, the run aims at the part of a pixel where it began.
            ("prose-5000", named(("click", click(685, 415)), ("shift+Up x10", keys("shift+Up", 10)))),
        ]
        for document, actions in cases:
            with self.subTest(document=document, actions=differential.describe(actions)):
                self.assertAgrees(document, actions)

    def test_rows_after_a_jump_to_the_end(self):
        cases = [
            named(("ctrl+End", key("ctrl+End"))),
            named(("ctrl+End", key("ctrl+End")), ("Up x40", keys("Up", 40)),
                  ("Down x40", keys("Down", 40))),
            named(("ctrl+End", key("ctrl+End")), ("click", click(350, 300)),
                  ("Return", key("Return"))),
            named(("ctrl+a", key("ctrl+a")), ("type z", type_text("z")),
                  ("ctrl+z", key("ctrl+z"))),
        ]
        for actions in cases:
            with self.subTest(actions=differential.describe(actions)):
                self.assertAgrees("prose-210k", actions)

    def test_blanks_typed_before_a_selection_to_the_row_end(self):
        self.assertAgrees("prose-5000", named(
            ("double click", click(200, 100, count=2)), ("type 't  '", type_text("t  ")),
            ("shift+End", key("shift+End")), ("Return", key("Return"))))

    def test_delete_to_line_end_with_a_selection(self):
        actions = named(("type", type_text("blbks ")), ("shift+Left x4", keys("shift+Left", 4)),
                        ("ctrl+k", key("ctrl+k")), ("Up", key("Up")),
                        ("shift+Home", key("shift+Home")), ("ctrl+Delete", key("ctrl+Delete")),
                        ("Delete", key("Delete")), ("click", click(100, 40)),
                        ("click", click(250, 60)), ("ctrl+z x3", keys("ctrl+z", 3)))
        for document in ("short-lines", "prose-5000"):
            with self.subTest(document=document):
                self.assertAgrees(document, actions)

    def test_undo_of_delete_to_line_end_shows_the_caret(self):
        self.assertAgrees("prose-5000", named(
            ("double click", click(298, 225, count=2)), ("ctrl+k", key("ctrl+k")),
            ("ctrl+z", key("ctrl+z"))))

    def test_undo_after_a_paste_and_a_letter(self):
        self.assertAgrees("short-lines", named(
            ("click", click(200, 30)), ("ctrl+v", key("ctrl+v")), ("type p", type_text("p")),
            ("ctrl+z", key("ctrl+z"))))

    def test_view_after_editing_and_a_jump_to_the_end(self):
        generator = differential.Generator(7, (721, 465))
        actions = generator.sequence(39) + named(("ctrl+End", key("ctrl+End")))
        self.assertAgrees("prose-5000", actions)

    def test_view_after_an_edit_that_removes_the_top_piece(self):
        # Qt's own edit keeps the part of a pixel its last scroll left over when the rows
        # the view started on are gone: drawn otherwise, the view is a pixel lower, and a
        # click then lands a row off.
        self.assertAgrees("prose-210k", named(
            ("shift+ctrl+End", key("shift+ctrl+End")),
            ("shift+click", click(327, 8, shift=True)), ("type 'ziemia'", type_text("ziemia"))))

    def test_view_after_an_edit_that_leaves_it_past_the_end(self):
        # The text after the edit is shorter than the view's rest: the view goes to the last
        # page, which Qt measures with the pieces after the edit laid out as they now flow.
        self.assertAgrees("prose-210k", named(
            ("shift+ctrl+End", key("shift+ctrl+End")), ("click", click(220, 155)),
            ("shift+click", click(327, 8, shift=True)), ("type 'ziemia'", type_text("ziemia"))))

    def test_view_after_an_edit_that_removes_the_top_piece_of_a_later_line(self):
        # The same in the document's second line: Qt's own edit keeps that line's block,
        # its top line past the block's end, and the part of a pixel; drawn otherwise, a
        # selection begins a pixel row lower than Qt's.
        self.assertAgrees("prose-210k", named(
            ("click", click(521, 21)), ("Return", key("Return")), ("click", click(712, 418)),
            ("shift+ctrl+End", key("shift+ctrl+End")), ("Return", key("Return")),
            ("click", click(300, 300)), ("shift+Up x3", keys("shift+Up", 3))))

    def test_row_shared_with_the_piece_above_the_view(self):
        # The last page starts a part of a pixel above a row that two pieces share, the first
        # of which Qt does not paint: its part of the row still shows in the top pixel row.
        for keys_ in ("ctrl+End", "shift+ctrl+End"):
            with self.subTest(keys=keys_):
                self.assertAgrees("prose-210k", named((keys_, key(keys_))))

    def test_pair_across_the_end_of_a_shaping_run(self):
        # Qt shapes a paragraph in runs of 4,096 characters and kerns no pair across a run's
        # end; the row where one ends shows its glyphs as Qt's own edit does.
        self.assertAgrees("prose-210k", named(
            ("ctrl+Delete", key("ctrl+Delete")), ("double click", click(541, 119, count=2)),
            ("shift+End", key("shift+End")), ("BackSpace", key("BackSpace")),
            ("ctrl+End", key("ctrl+End")), ("drag", drag(671, 306, 358, 255)),
            ("Up", key("Up")), ("ctrl+k", key("ctrl+k"))))

    def test_row_shared_with_a_piece_below_the_view(self):
        # After typing, Down scrolls the view by rows: the partly shown last row goes on in a
        # piece that starts below the view and had not been laid out again since.
        self.assertAgrees("prose-210k", named(
            ("click", click(712, 418)), ("type 'pięść  '", type_text("pięść  ")),
            ("Down x6", keys("Down", 6))))

    def test_selection_over_divisions(self):
        # A glyph that reaches over a division into a selection is drawn in the selection's
        # colours, as Qt draws the row at once.
        self.assertAgrees("prose-5000", named(("ctrl+a", key("ctrl+a"))))

    # --- a few random sequences on every document --------------------------------------

    def test_random_sequences(self):
        for number, document in enumerate(differential.DOCUMENTS):
            generator = differential.Generator(1000 + number, (721, 465))
            length = 8 if document == "prose-210k" else 25
            actions = generator.sequence(length)
            with self.subTest(document=document, actions=differential.describe(actions)):
                self.assertAgrees(document, actions)


if __name__ == "__main__":
    harness.run_tests()
