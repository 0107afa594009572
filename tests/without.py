#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

"""Runs a command as on a machine without some programs: with PATH one new
folder, the farm, of links to every program on PATH but those named.

    without.py --without PROGRAM [--without PROGRAM]... --farm FOLDER -- COMMAND...

The farm is made afresh; the command then takes this process's place, so
that it ends as the command ends."""

import argparse
import os
import shutil
import sys


def make_farm(farm, left_out):
    """Links in <farm> to the first program of each name on PATH, but those
    left out."""
    shutil.rmtree(farm, ignore_errors=True)
    os.makedirs(farm)
    for folder in os.environ.get("PATH", "").split(os.pathsep):
        try:
            names = sorted(os.listdir(folder or "."))
        except OSError:
            continue
        for name in names:
            link = os.path.join(farm, name)
            if name not in left_out and not os.path.lexists(link):
                os.symlink(os.path.join(os.path.abspath(folder or "."), name), link)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--without", action="append", required=True)
    parser.add_argument("--farm", required=True)
    parser.add_argument("command", nargs="+")
    options = parser.parse_args()
    farm = os.path.abspath(options.farm)
    make_farm(farm, set(options.without))
    os.environ["PATH"] = farm
    try:
        os.execvp(options.command[0], options.command)
    except OSError as error:
        sys.exit(f"without {', '.join(options.without)}: {options.command[0]}: {error.strerror}")


if __name__ == "__main__":
    main()
