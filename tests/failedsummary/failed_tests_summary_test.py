#!/usr/bin/env python3
"""The failed tests' summary on a real ctest run of a small project: a
failing case gives its failure messages, a crash the end of its output, and
a passing case nothing."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "failed-tests-summary.py")

PROJECT = r"""
cmake_minimum_required(VERSION 3.16)
project(summary NONE)
cmake_policy(SET CMP0110 NEW)
enable_testing()
add_test(NAME "Cases/Suite.Fails/Two  # GetParam() = 2" COMMAND sh -c "echo '[ RUN      ] Suite.Fails'; echo 'noise before'; echo 'a.cpp:3: Failure'; echo 'Expected: true'; echo '[  FAILED  ] Suite.Fails'; exit 1")
add_test(NAME Passes COMMAND sh -c "echo 'a.cpp:9: Failure'; exit 0")
add_test(NAME Crashes COMMAND sh -c "echo first; echo last words; kill -SEGV $$")
"""


class FailedTestsSummaryTest(unittest.TestCase):
    def run_summary(self, project):
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "CMakeLists.txt"), "w") as f:
                f.write(project)
            build = os.path.join(folder, "build")
            subprocess.run(["cmake", "-S", folder, "-B", build], check=True, capture_output=True)
            subprocess.run(["ctest"], cwd=build, capture_output=True)
            return subprocess.run([sys.executable, SCRIPT, build], check=True, capture_output=True, text=True).stdout

    def test_failures_give_their_messages_and_crashes_their_last_lines(self):
        printed = self.run_summary(PROJECT)
        self.assertIn("Why the 2 failed tests failed:", printed)
        fails = printed.index("== Cases/Suite.Fails/Two  # GetParam() = 2")
        crashes = printed.index("== Crashes")
        self.assertIn("a.cpp:3: Failure\n   Expected: true", printed[fails:crashes])
        self.assertNotIn("noise before", printed)
        self.assertIn("last words", printed[crashes:])
        self.assertNotIn("Passes", printed)

    def test_a_run_without_failures_prints_nothing(self):
        printed = self.run_summary(PROJECT.split("add_test(NAME \"Cases")[0] + "add_test(NAME Passes COMMAND true)\n")
        self.assertEqual(printed, "")


if __name__ == "__main__":
    unittest.main()
