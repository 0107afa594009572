# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

"""The settings of a caller's environment that whatever builds, installs,
packs or asks git for the tests goes without, as environment.txt beside
this lists them (environment.cmake reads the same list for CMake). As a
command, it runs one without them:

    python3 cmake/modules/environment.py -- COMMAND..."""

import os
import sys

LIST = os.path.join(os.path.dirname(os.path.abspath(__file__)), "environment.txt")


def names():
    """The names that environment.txt lists, a name a line, past its comments."""
    with open(LIST, encoding="utf-8") as lines:
        return [line.strip() for line in lines if line.strip() and not line.startswith("#")]


def without(environ):
    """A copy of environ without them."""
    left_out = set(names())
    return {name: value for name, value in environ.items() if name not in left_out}


if __name__ == "__main__":
    command = sys.argv[2:] if sys.argv[1:2] == ["--"] else sys.argv[1:]
    if not command:
        sys.exit("usage: python3 cmake/modules/environment.py -- COMMAND...")
    try:
        os.execvpe(command[0], command, without(os.environ))
    except OSError as error:
        sys.exit(f"{command[0]}: {error.strerror}")
