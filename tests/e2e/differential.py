# SPDX-FileCopyrightText: 2026 Zespół Zapiskora
# SPDX-License-Identifier: GPL-3.0-or-later

"""The program against Qt's own plain text edit, through the same real input.

The reference (zapiskor_reference_edit) is a QPlainTextEdit set up as the program's edit
area but holding every line as one block. A Run opens a document in the program (through
the open dialog) and then in the reference, sends both the same X11 keys and pointer
events in one xdotool invocation each, and collects from each side the edit area's pixels
once they have settled, the caret and the selection, and the text (the program's saved
through its save dialog, the reference's written on F2).

As a script it runs the long comparison: seeded random sequences on every document,
printing how many sequences agree per document:
    differential.py PROGRAM REFERENCE [--sequences N] [--length L] [--seed S] [--jobs J]
"""

import argparse
import json
import os
import random
import subprocess
import sys
import threading
import time

import harness

# A caret that does not blink is the same in every picture: Qt's theme for KDE takes the
# blink rate from kdeglobals, and both sides run under it.
KDE_GLOBALS = "[KDE]\nCursorBlinkRate=0\n"
THEME_ENV = {"XDG_CURRENT_DESKTOP": "KDE", "KDE_SESSION_VERSION": "5"}
# Longer than the double-click interval: separate clicks stay separate however the
# machine is loaded, since the program reads the time of each event from the server.
CLICK_PAUSE = 0.6
KEY_DELAY_MS = 20
SETTLE_TIMEOUT = 120.0
REFERENCE_TITLE = "Wzorzec"
# The columns of the edit area left of the text (after the frame's, the document's margin
# of 4). Only the overhang of a row's first glyph shows there, and Qt's own edit draws it or
# clips it depending on whether the paint that drew the row took in a selection, that is on
# which input its paint came after: the long line of the reference lays out more slowly
# than a piece, so a letter's paint there may come after the next Shift key, or the other
# way round. The pixels are compared without these columns; what a paint with and without
# a selection leaves there is compared in-process, with Qt's own edit painting at once.
LEFT_OF_TEXT = range(1, 5)

WORDS = ("zażółć gęślą jaźń ćma łąka źdźbło żółw pięść mąka wódka sień król "
         "miasto rzeka dom okno drzewo niebo ziemia słońce góra pole lato zima wiosna jesień "
         "i w na z do od po za przy pod nad a o u że się nie jak tak to ten ta").split()
POLISH_LETTERS = "ąćęłńóśźżĄĆĘŁŃÓŚŹŻ"


def prose(length, seed):
    """Polish prose of exactly length characters, sentences of words and blanks."""
    rng = random.Random(seed)
    parts = []
    size = 0
    start = True
    while size < length:
        word = rng.choice(WORDS)
        if start:
            word = word[0].upper() + word[1:]
        start = rng.random() < 0.1
        chunk = word + (". " if start else " ")
        parts.append(chunk)
        size += len(chunk)
    return "".join(parts)[:length].rstrip(" ") + "." if length > 1 else "x"


def no_blanks(length, seed):
    rng = random.Random(seed)
    letters = "abcdefghijklmnoprstuwyz" + POLISH_LETTERS[:9]
    return "".join(rng.choice(letters) for _ in range(length))


def short_lines(count, seed):
    rng = random.Random(seed)
    return [prose(rng.randint(0, 70), seed * 1000 + n) if rng.random() > 0.1 else ""
            for n in range(count)]


DOCUMENTS = {
    "prose-5000": lambda: "\n".join(short_lines(4, 11) + [prose(5000, 12)] + short_lines(6, 13)),
    "no-blanks-3000": lambda: "\n".join(["Początek", no_blanks(3000, 21), "Koniec"]),
    "prose-210k": lambda: prose(210 * 1024, 31),
    "short-lines": lambda: "\n".join(short_lines(60, 41)),
}


# --- actions ------------------------------------------------------------------------
# An action is a list of xdotool commands with points in the edit area's coordinates
# (from its top-left corner, frame included), turned into screen coordinates per side.

def at(x, y):
    return ("point", x, y)


def key(*keys):
    return [["key", "--delay", str(KEY_DELAY_MS), *keys]]


def type_text(text):
    return [["type", "--delay", str(KEY_DELAY_MS), "--", text]]


def click(x, y, count=1, shift=False):
    steps = [["mousemove", at(x, y)]]
    if shift:
        steps.append(["keydown", "shift"])
    steps.append(["click", "--repeat", str(count), "--delay", "80", "1"])
    if shift:
        steps.append(["keyup", "shift"])
    steps.append(["sleep", str(CLICK_PAUSE)])
    return steps


def drag(x1, y1, x2, y2):
    return [["mousemove", at(x1, y1)], ["mousedown", "1"], ["mousemove", at((x1 + x2) // 2, y1)],
            ["mousemove", at(x2, y2)], ["mouseup", "1"], ["sleep", str(CLICK_PAUSE)]]


MOVES = ["Left", "Right", "Up", "Down", "Home", "End", "ctrl+Left", "ctrl+Right",
         "ctrl+Home", "ctrl+End"]
EDITS = ["BackSpace", "Delete", "Return", "ctrl+BackSpace", "ctrl+Delete", "ctrl+k"]
COMMANDS = ["ctrl+z", "ctrl+y", "ctrl+shift+z", "ctrl+c", "ctrl+x", "ctrl+v", "ctrl+a"]


class Generator:
    """Seeded random actions inside an edit area of size (width, height)."""

    def __init__(self, seed, size):
        self.rng = random.Random(seed)
        self.width, self.height = size

    def point(self):
        return (self.rng.randint(4, self.width - 5), self.rng.randint(4, self.height - 5))

    def word(self):
        rng = self.rng
        text = rng.choice(WORDS)
        if rng.random() < 0.3:
            text += rng.choice(POLISH_LETTERS)
        return text + rng.choice(["", " ", " ", "  ", ". "])

    def action(self):
        rng = self.rng
        kind = rng.choices(["type", "move", "shift", "edit", "command", "click", "shift-click",
                            "double", "drag", "repeat"],
                           weights=[14, 16, 10, 10, 8, 8, 3, 3, 3, 5])[0]
        if kind == "type":
            text = self.word()
            return "type %r" % text, type_text(text)
        if kind == "move":
            name = rng.choice(MOVES)
            return name, key(name)
        if kind == "shift":
            name = "shift+" + rng.choice(MOVES)
            return name, key(name)
        if kind == "edit":
            name = rng.choice(EDITS)
            return name, key(name)
        if kind == "command":
            name = rng.choice(COMMANDS)
            return name, key(name)
        if kind == "repeat":
            name = rng.choice(["Up", "Down", "shift+Up", "shift+Down", "Left", "Right"])
            count = rng.randint(2, 12)
            return "%s x%d" % (name, count), key(*[name] * count)
        x, y = self.point()
        if kind == "click":
            return "click %d,%d" % (x, y), click(x, y)
        if kind == "shift-click":
            return "shift+click %d,%d" % (x, y), click(x, y, shift=True)
        if kind == "double":
            return "double click %d,%d" % (x, y), click(x, y, count=2)
        x2, y2 = self.point()
        return "drag %d,%d-%d,%d" % (x, y, x2, y2), drag(x, y, x2, y2)

    def sequence(self, length):
        return [self.action() for _ in range(length)]


def xdotool_runs(actions, origin):
    """The xdotool command lines for actions, in order. A `type` takes every argument after
    it as text, so it ends its command line."""
    runs = [["xdotool"]]
    for _name, steps in actions:
        for step in steps:
            argv = runs[-1]
            for part in step:
                if isinstance(part, tuple):
                    argv += [str(origin[0] + part[1]), str(origin[1] + part[2])]
                else:
                    argv.append(part)
            if step[0] == "type":
                runs.append(["xdotool"])
    return [argv for argv in runs if len(argv) > 1]


# --- the two sides --------------------------------------------------------------------

class Outcome:
    """What one side shows after a sequence."""

    def __init__(self, text, caret, selection, pixels, width):
        self.text = text
        self.caret = caret
        self.selection = selection
        self.pixels = pixels
        self.width = width

    def differences(self, other):
        found = []
        if self.text != other.text:
            found.append("text: %s" % text_difference(self.text, other.text))
        if self.caret != other.caret:
            found.append("caret at %d, reference %d" % (self.caret, other.caret))
        if self.selection != other.selection:
            found.append("selection %r, reference %r" % (self.selection, other.selection))
        if self.compared_pixels() != other.compared_pixels():
            found.append("pixels differ")
        return found

    def compared_pixels(self):
        """The pixels, those left of the text blanked (see LEFT_OF_TEXT)."""
        pixels = bytearray(self.pixels)
        row = 3 * self.width
        blank = bytes(3 * len(LEFT_OF_TEXT))
        for start in range(0, len(pixels), row):
            pixels[start + 3 * LEFT_OF_TEXT.start:start + 3 * LEFT_OF_TEXT.stop] = blank
        return bytes(pixels)


def text_difference(text, expected):
    first = next((i for i, (a, b) in enumerate(zip(text, expected)) if a != b),
                 min(len(text), len(expected)))
    return "lengths %d/%d, first difference at %d: %r instead of %r" % (
        len(text), len(expected), first, text[max(0, first - 20):first + 20],
        expected[max(0, first - 20):first + 20])


def settled_pixels(desktop, region, edit_area, timeout=SETTLE_TIMEOUT):
    """The raw RGB bytes of region once two captures in a row agree with the program's event
    loop answering between them: a program still busy with the last key (a deletion in a
    line of 210 KB on a loaded machine) shows the same old pixels twice in a row."""
    last = [None]

    def settled():
        x, y, width, height = region
        result = subprocess.run(["import", "-silent", "-window", "root", "-crop",
                                 f"{width}x{height}+{x}+{y}", "+repage", "-depth", "8", "rgb:-"],
                                env=desktop.env, capture_output=True, timeout=60, check=True)
        previous, last[0] = last[0], result.stdout
        if previous is not None and previous == result.stdout:
            return True
        # Each answered from the program's event loop: the first after the input before it,
        # the second after the paint that input asked for.
        for _ in range(2):
            edit_area.queryText().caretOffset
        return False
    harness.wait_until(settled, "the edit area to settle", timeout)
    return last[0]


def caret_and_selection(edit_area):
    text = edit_area.queryText()
    selection = None
    if text.getNSelections() > 0:
        start, end = text.getSelection(0)
        if start != end:
            selection = (min(start, end), max(start, end))
    return text.caretOffset, selection


class Side:
    """One of the two programs, started afresh for every sequence."""

    def __init__(self, session):
        self.session = session
        self.desktop = session.desktop

    def env(self):
        return dict(THEME_ENV)

    def edit_origin(self, edit_area):
        x, y, width, height = harness.screen_box(edit_area)
        return (x, y), (width, height)


class ProgramSide(Side):
    name = "program"

    def start(self, path):
        self.program = harness.Program(self.desktop, self.session.program, env=self.env())
        self.program.start()
        self.program.activate()
        self.accessible = harness.AccessibleProgram(self.program)
        self.edit_area = self.accessible.edit_area()
        self.choose_in_dialog("o", path)
        harness.wait_until(lambda: self.edit_area.queryText().characterCount
                           == self.session.length, "the document to open", SETTLE_TIMEOUT)
        return self.edit_origin(self.edit_area)

    def choose_in_dialog(self, item_key, path):
        self.program.pick_from_menu("alt+p", item_key)
        dialog = self.program.wait_for_active_dialog()
        self.desktop.key("ctrl+a")
        self.desktop.type_text(path)
        self.desktop.key("Return")
        harness.wait_until(lambda: dialog not in self.program.windows(), "the dialog to close",
                           SETTLE_TIMEOUT)
        self.program.activate()

    def finish(self, region, folder):
        pixels = settled_pixels(self.desktop, region, self.edit_area)
        caret, selection = caret_and_selection(self.edit_area)
        path = os.path.join(folder, "program-%d.txt" % time.monotonic_ns())
        self.choose_in_dialog("z", path)

        def saved():
            if not os.path.exists(path):
                return None
            with open(path, "rb") as data:
                return [data.read()]
        raw = harness.wait_until(saved, "the save", SETTLE_TIMEOUT)[0]
        text = raw.decode("utf-8").replace("\r\n", "\n")
        return Outcome(text, caret, selection, pixels, region[2])

    def stop(self):
        self.program.stop()


class ReferenceSide(Side):
    name = "reference"

    def start(self, path):
        self.report = os.path.join(self.session.folder, "reference-%d.json" % time.monotonic_ns())
        self.program = harness.Program(self.desktop, self.session.reference,
                                       args=[path, self.report], env=self.env())
        self.program.start(wait_for_window=False)
        self.program.window = self.program.wait_for_main_window(SETTLE_TIMEOUT, REFERENCE_TITLE)
        self.program.activate()
        self.accessible = harness.AccessibleProgram(self.program)
        self.edit_area = harness.wait_until(
            lambda: harness.find_accessible(self.accessible.frame(REFERENCE_TITLE), harness.Role.TEXT),
            "the reference's edit area")
        return self.edit_origin(self.edit_area)

    def finish(self, region, _folder):
        pixels = settled_pixels(self.desktop, region, self.edit_area)
        self.desktop.key("F2")

        def reported():
            if not os.path.exists(self.report):
                return None
            with open(self.report, encoding="utf-8") as data:
                return json.load(data)
        state = harness.wait_until(reported, "the reference's report", SETTLE_TIMEOUT)
        position, anchor = state["position"], state["anchor"]
        selection = (min(position, anchor), max(position, anchor)) if position != anchor else None
        return Outcome(state["text"], position, selection, pixels, region[2])

    def stop(self):
        self.program.stop()


class Session:
    """A desktop and the two programs; runs sequences on documents."""

    def __init__(self, program, reference, desktop, folder):
        self.program = program
        self.reference = reference
        self.desktop = desktop
        self.folder = folder
        self.length = 0
        config = desktop.env["XDG_CONFIG_HOME"]
        with open(os.path.join(config, "kdeglobals"), "w") as out:
            out.write(KDE_GLOBALS)

    def document(self, name, text):
        path = os.path.join(self.folder, name + ".txt")
        with open(path, "w", encoding="utf-8", newline="") as out:
            out.write(text.replace("\n", "\r\n"))
        self.length = len(text)
        return path

    def side_outcome(self, side, path, actions, clipboard):
        keeper = self.desktop.offer_clipboard(clipboard)
        try:
            origin, size = side.start(path)
            for argv in xdotool_runs(actions, origin):
                self.desktop.x(*argv, timeout=SETTLE_TIMEOUT)
            # The pointer out of the way: a hovered edit area shows no other pixels, but
            # the next start should not find it there.
            self.desktop.x("xdotool", "mousemove", "0", "0")
            return side.finish((origin[0], origin[1], size[0], size[1]), self.folder)
        finally:
            side.stop()
            harness.reap(keeper)

    def run(self, name, text, actions, clipboard="schowek ąę"):
        """(program outcome, reference outcome) of actions on the document text."""
        path = self.document(name, text)
        program = self.side_outcome(ProgramSide(self), path, actions, clipboard)
        reference = self.side_outcome(ReferenceSide(self), path, actions, clipboard)
        return program, reference


def describe(actions):
    return "; ".join(name for name, _steps in actions)


def numbered_sequence(args, names, number):
    """(document name, seed, actions) of the sequence of this number in a run."""
    seed = args.seed * 100000 + number
    return names[number % len(names)], seed, Generator(seed, (721, 465)).sequence(args.length)


def run_sequences(args, names, numbers):
    """Runs the sequences of the given numbers on one desktop of their own; prints a line a
    sequence and returns (agreed, tried) per document."""
    agreed = {name: 0 for name in names}
    tried = {name: 0 for name in names}
    with harness.Desktop(accessibility=True) as desktop:
        session = Session(os.path.abspath(args.program), os.path.abspath(args.reference),
                          desktop, desktop.dir)
        texts = {name: DOCUMENTS[name]() for name in set(names)}
        for number in numbers:
            if args.until is not None and time.time() > args.until:
                print("time is up: sequence %d and those after it not run" % number, flush=True)
                break
            name, seed, actions = numbered_sequence(args, names, number)
            program, reference = session.run(name, texts[name], actions)
            differences = program.differences(reference)
            tried[name] += 1
            if not differences:
                agreed[name] += 1
            print("%s seed %d: %s" % (name, seed, "agrees" if not differences
                                      else "; ".join(differences)), flush=True)
            if differences:
                print("    " + describe(actions), flush=True)
    return agreed, tried


def run_in_parallel(args):
    """Each of args.jobs desktops runs every jobs-th sequence in a process of its own (one
    accessibility bus a process); returns (agreed, tried) summed, None if a worker failed."""
    argv = [sys.executable, os.path.abspath(__file__), args.program, args.reference,
            "--sequences", str(args.sequences), "--length", str(args.length),
            "--seed", str(args.seed), "--documents", args.documents,
            "--jobs", str(args.jobs)]
    if args.until is not None:
        argv += ["--until", repr(args.until)]
    workers = [subprocess.Popen(argv + ["--worker", str(k)], stdout=subprocess.PIPE, text=True)
               for k in range(args.jobs)]
    totals = [None] * args.jobs

    def follow(k):
        for line in workers[k].stdout:
            if line.startswith(TOTALS):
                totals[k] = json.loads(line[len(TOTALS):])
            else:
                print(line, end="", flush=True)
    threads = [threading.Thread(target=follow, args=(k,)) for k in range(args.jobs)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    failed = [k for k, worker in enumerate(workers) if worker.wait() not in (0, 1)]
    if failed or None in totals:
        print("worker(s) %s ended without their totals" % failed, flush=True)
        return None
    agreed = {name: sum(t[0][name] for t in totals) for name in totals[0][0]}
    tried = {name: sum(t[1][name] for t in totals) for name in totals[0][1]}
    return agreed, tried


def reduce_sequence(args, names, number):
    """Shortens the sequence of the given number to a few actions that still disagree: the
    shortest disagreeing prefix, then each action left out where the rest still disagree."""
    name, _seed, actions = numbered_sequence(args, names, number)
    with harness.Desktop(accessibility=True) as desktop:
        session = Session(os.path.abspath(args.program), os.path.abspath(args.reference),
                          desktop, desktop.dir)
        text = DOCUMENTS[name]()

        def disagrees(trial):
            program, reference = session.run(name, text, trial)
            differences = program.differences(reference)
            print("  %d actions: %s" % (len(trial), "; ".join(differences) or "agree"),
                  flush=True)
            return bool(differences)
        if not disagrees(actions):
            print("%s, sequence %d: agrees" % (name, number))
            return 0
        low, high = 0, len(actions)
        while high - low > 1:
            middle = (low + high) // 2
            if disagrees(actions[:middle]):
                high = middle
            else:
                low = middle
        actions = actions[:high]
        for index in range(len(actions) - 2, -1, -1):
            trial = actions[:index] + actions[index + 1:]
            if disagrees(trial):
                actions = trial
        print("%s, sequence %d, reduced: %s" % (name, number, describe(actions)))
    return 1


TOTALS = "totals: "


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("program")
    parser.add_argument("reference")
    parser.add_argument("--sequences", type=int, default=200)
    parser.add_argument("--length", type=int, default=40, help="actions per sequence")
    parser.add_argument("--seed", type=int, default=2026)
    parser.add_argument("--documents", default=",".join(DOCUMENTS))
    parser.add_argument("--jobs", type=int, default=1,
                        help="desktops running sequences side by side")
    parser.add_argument("--minutes", type=float,
                        help="start no sequence after this many minutes; the rest count as not run")
    parser.add_argument("--until", type=float, help=argparse.SUPPRESS)
    parser.add_argument("--worker", type=int, help=argparse.SUPPRESS)
    parser.add_argument("--reduce", type=int, metavar="NUMBER",
                        help="shorten the sequence of this number (seed %% 100000) that disagrees")
    args = parser.parse_args()
    names = args.documents.split(",")
    if args.minutes is not None and args.until is None:
        args.until = time.time() + args.minutes * 60
    if args.reduce is not None:
        return reduce_sequence(args, names, args.reduce)
    if args.worker is not None:
        agreed, tried = run_sequences(args, names,
                                      range(args.worker, args.sequences, args.jobs))
        print(TOTALS + json.dumps([agreed, tried]), flush=True)
        return 0 if agreed == tried else 1
    if args.jobs > 1:
        result = run_in_parallel(args)
        if result is None:
            return 2
        agreed, tried = result
    else:
        agreed, tried = run_sequences(args, names, range(args.sequences))
    print("\nsequences agreeing per document:")
    for name in names:
        print("  %-16s %d of %d" % (name, agreed[name], tried[name]))
    ran = sum(tried.values())
    if ran < args.sequences:
        print("%d of %d sequences run before the time was up" % (ran, args.sequences))
    return 0 if agreed == tried and ran == args.sequences else 1


if __name__ == "__main__":
    sys.exit(main())
