# SPDX-FileCopyrightText: 2026 Zespół Zapiskora
# SPDX-License-Identifier: GPL-3.0-or-later

"""The harness fails a test whose program printed a sanitizer report, and passes the
sanitizers' settings on to the program. A shell stands in for the program."""

import os
import unittest
from unittest import mock

import harness

# Checked for its arguments only: the stand-in needs no program.
harness.program_path()

REPORTS = {
    "address": "==4242==ERROR: AddressSanitizer: heap-use-after-free on address 0x6020",
    "leak": "==4242==ERROR: LeakSanitizer: detected memory leaks",
    "undefined": "textdecoder.cpp:131:16: runtime error: null pointer passed as argument 2",
}


class HarnessTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with mock.patch.dict(os.environ, {"ASAN_OPTIONS": "halt_on_error=1",
                                          "UBSAN_OPTIONS": "print_stacktrace=1",
                                          "ZAPISKOR_SECRET": "kept out"}):
            cls.desktop = harness.Desktop().__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.desktop.stop()

    def run_stand_in(self, script):
        program = harness.Program(self.desktop, "/bin/sh", ["-c", script])
        program.start(wait_for_window=False)
        program.wait_for_exit()
        return program

    def test_report_fails_the_test(self):
        for kind, line in REPORTS.items():
            with self.subTest(kind):
                program = self.run_stand_in("echo starting; echo '%s' >&2; exit 1" % line)
                with self.assertRaisesRegex(AssertionError, "sanitizer report"):
                    program.stop()
                self.assertTrue(os.path.exists(program.stderr_path))

    def test_quiet_program_passes(self):
        program = self.run_stand_in("echo 'a runtime error: in a file name is no report'")
        program.stop()

    def test_sanitizer_settings_reach_the_program(self):
        program = self.run_stand_in('echo "[$ASAN_OPTIONS][$UBSAN_OPTIONS][$ZAPISKOR_SECRET]"')
        program.stop()
        self.assertIn("[halt_on_error=1][print_stacktrace=1][]", program.output())


if __name__ == "__main__":
    harness.run_tests()
