# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

"""A program started as a check needs it: in a session of its own, with
no controlling terminal, so that it can reach none of the caller's; and,
past a limit, killed with its whole process group, whatever it started
too, saying so on standard error. As a command:

    session.py [--limit SECONDS] PROGRAM [ARGUMENT...]

ends as the program ended, or with 124 where it did not end by itself."""

import argparse
import os
import signal
import subprocess
import sys

NOT_ENDED = 124


def start(command, **popen):
    """The program started, in a session of its own."""
    return subprocess.Popen(command, start_new_session=True, **popen)


def wait(process, limit=None):
    """Its exit status (negative: the signal that ended it); past <limit>
    seconds, its whole group killed, and 124."""
    try:
        return process.wait(timeout=limit)
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        process.wait()
        print(f"{process.args[0]} still running after {limit:g} seconds: killed", file=sys.stderr, flush=True)
        return NOT_ENDED


def run(command, limit=None, **popen):
    return wait(start(command, **popen), limit)


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--limit", type=float)
    parser.add_argument("command", nargs=argparse.REMAINDER)
    options = parser.parse_args()
    if not options.command:
        parser.error("no program to start")
    status = run(options.command, options.limit)
    sys.exit(status if status >= 0 else 128 - status)
