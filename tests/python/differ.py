# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

"""Where two things differ, shown for whoever reads a failing check: two
texts as diff -u shows them (an account and its expectation), or two files
as diffoscope shows them, cut to a screenful or two, or without diffoscope
the first byte that differs. For the readers' comparisons
(tests/python/expectation.py) and the release's (tests/python/release.py)."""

import difflib
import filecmp
import os
import subprocess

# How much of diffoscope's account a message shows, in characters: its own
# cut (--max-text-report-size) leaves thousands of lines.
REPORT = 8000


def texts(wanted, got, wanted_name, got_name):
    """The lines of diff -u from <wanted> to <got>."""
    return difflib.unified_diff(wanted.splitlines(keepends=True), got.splitlines(keepends=True),
                                fromfile=wanted_name, tofile=got_name)


def first_change(wanted, got):
    """Where two texts first differ, as diff -u shows it: the first hunk's
    header and its lines up to the end of its first run of changed ones,
    each ended with a line feed."""
    shown, changed = [], False
    for number, line in enumerate(texts(wanted, got, "wanted", "got")):
        if number < 2:  # the names of the two files
            continue
        if line.startswith("@@"):
            if changed:
                break
        elif line[:1] in "-+":
            changed = True
        elif changed:
            break
        shown.append(line if line.endswith("\n") else line + "\n")
    return shown


def first_difference(first, second):
    """The first offset at which two files differ, and their sizes."""
    at = 0
    with open(first, "rb") as one, open(second, "rb") as other:
        while True:
            a, b = one.read(1 << 16), other.read(1 << 16)
            if a != b or not a:
                at += next((n for n, (x, y) in enumerate(zip(a, b)) if x != y), min(len(a), len(b)))
                break
            at += len(a)
    return (f"the first byte that differs is at offset {at}; the first has {os.path.getsize(first)} bytes,"
            f" the second {os.path.getsize(second)}")


def where(first, second, diffoscope):
    """Where <second> differs from <first>, by diffoscope where it is given."""
    if diffoscope:
        shown = subprocess.run([diffoscope, "--no-progress", "--text", "-", "--max-text-report-size", str(REPORT),
                                "--timeout", "120", first, second], stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL).stdout.decode("utf-8", "replace")
        if len(shown) > REPORT:
            shown = shown[:REPORT] + "\n... (cut: diffoscope says more)"
        by = "diffoscope"
    else:
        shown, by = first_difference(first, second), "(no diffoscope)"
    return f"{by}: " + shown.strip().replace("\n", "\n      ")


def files(first, second, diffoscope):
    """None where the two files are the same bytes; else where they differ."""
    if filecmp.cmp(first, second, shallow=False):
        return None
    return where(first, second, diffoscope)
