# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

"""The suite of a build that another toolchain or other settings made, run
as its own ctest runs it. The whole suite's output is not shown again:
each of its tests that failed has said why in a run of the same test in
the build under test, so a failure says, one line each, which of its
tests failed and where its log is. A build that runs a few tests of its
own choosing (--output) shows what each that failed wrote too: there,
what it finds is its own.

    toolchain_suite.py --build FOLDER [--output] -- CTEST ARGUMENT...

It prints ctest's closing line, "100% tests passed, ...", or a "FAIL:"
line for each test that failed, and exits with 1."""

import argparse
import os
import re
import subprocess
import sys

CLOSING = re.compile(r"[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", required=True)
    parser.add_argument("--output", action="store_true")
    parser.add_argument("command", nargs="+")
    options = parser.parse_args()
    temporary = os.path.join(options.build, "Testing", "Temporary")
    failed_log, log = os.path.join(temporary, "LastTestsFailed.log"), os.path.join(temporary, "LastTest.log")
    if os.path.exists(failed_log):
        os.remove(failed_log)
    done = subprocess.run([*options.command, "--test-dir", options.build], stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    out = done.stdout.decode("utf-8", "replace")
    closing = CLOSING.search(out)
    closing = closing.group(0) if closing else ""
    if done.returncode == 0:
        print(closing)
        return 0
    if not os.path.exists(failed_log):
        sys.exit(f"{out}\nThe suite in {options.build} did not run (above): {done.returncode}")
    with open(failed_log, encoding="utf-8") as stream:
        failed = [re.sub(r"^[0-9]+:", "", line.rstrip("\n")) for line in stream if line.strip()]
    with open(log, encoding="utf-8", errors="replace") as stream:
        logged = stream.read()
    for name in failed:
        print(f"FAIL: {name}, in {options.build}: its output is in {log}")
        if options.output:
            # Its part of the log: from its "Testing: <name>" on, what comes
            # between "Output:" and "<end of output>".
            at = logged.find(f" Testing: {name}\n")
            part = logged[at:] if at != -1 else ""
            start, end = part.find("\nOutput:\n"), part.find("\n<end of output>\n")
            if at != -1 and start != -1 and end > start:
                print(re.sub(r"^\nOutput:\n-+\n", "", part[start:end]))
    sys.stdout.flush()
    sys.exit(f"The suite in {options.build}: {closing}")


if __name__ == "__main__":
    sys.exit(main())
