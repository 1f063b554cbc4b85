#!/usr/bin/env python3
"""Prints, after a test run, why each failed test failed: its failure
messages, or the end of its output where it printed none (a crash or a
hang). A long run's log shows only its beginning and end to whoever reads
it afterwards, and the failures' own output lies somewhere in between.

    scripts/failed-tests-summary.py <build folder> [most tests]
"""
import re
import sys
from pathlib import Path

LINES_PER_TEST = 40
TAIL_LINES = 15


def outputs(log_text):
    """The output of each test in ctest's log, by name."""
    found = {}
    name = None
    lines = None
    for line in log_text.splitlines():
        started = re.match(r"^\d+/\d+ Test: (.*)$", line)
        if started:
            name, lines = started.group(1), None
        elif name is not None and line == "Output:":
            lines = []
        elif lines is not None and line == "<end of output>":
            found[name] = lines
            name, lines = None, None
        elif lines is not None and not (not lines and set(line) == {"-"}):
            lines.append(line)
    return found


def reasons(lines):
    """The failure messages of a test's output, each with what follows it."""
    picked = []
    for index, line in enumerate(lines):
        if ": Failure" in line:
            for follow in lines[index:index + 12]:
                if follow.startswith("[  FAILED  ]") or follow.startswith("[       OK ]"):
                    break
                picked.append(follow)
            picked.append("")
        if len(picked) >= LINES_PER_TEST:
            break
    if not picked:
        picked = lines[-TAIL_LINES:]
    return picked[:LINES_PER_TEST]


def main():
    build = Path(sys.argv[1])
    most = int(sys.argv[2]) if len(sys.argv) > 2 else 8
    temporary = build / "Testing" / "Temporary"
    failed_file = temporary / "LastTestsFailed.log"
    log_file = temporary / "LastTest.log"
    if not failed_file.exists() or not log_file.exists():
        return 0
    failed = [line.split(":", 1)[1] for line in failed_file.read_text(errors="replace").splitlines() if ":" in line]
    if not failed:
        return 0
    found = outputs(log_file.read_text(errors="replace"))
    print(f"Why the {len(failed)} failed tests failed:")
    for name in failed[:most]:
        print(f"== {name}")
        for line in reasons(found.get(name, ["(no output in the log)"])):
            print(f"   {line}")
    if len(failed) > most:
        print(f"... and {len(failed) - most} more, in {log_file}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
