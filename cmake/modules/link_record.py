# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

"""The link's own record of what it took, as cmake/scripts/record-link.cmake
keeps it (bitwise.trace): "linked in <folder>", against which relative
paths count, then a line for each file the linker took. Read here for the
notices' writer (cmake/scripts/write-notices.py), the release's BUILDINFO
(cmake/release.py) and its reader (tests/python/buildinfo.py);
link-record.cmake reads it for the build's own CMake."""

import os
import re
import sys


def read(record):
    """The folder the link ran in, and the files it took, each as (<file>,
    None) for an object, a shared library, or an archive or linker script
    that it opened, and as (<archive>, <member>) for an archive's member,
    with full paths, whichever way the linker wrote it: "(<archive>)<member>"
    (GNU ld), or "<archive>(<member>)" (gold, lld, mold), with "trace: "
    before it (mold). Stops where the file is not a link's record."""
    with open(record, encoding="utf-8", errors="surrogateescape", newline="") as stream:
        lines = stream.read().split("\n")
    first = lines.pop(0).rstrip("\r")
    if not first.startswith("linked in ") or first == "linked in ":
        sys.exit(f'{record} is not a link\'s record: it does not start with "linked in <folder>"')
    folder = first[len("linked in "):]
    taken = []
    for line in lines:
        line = line.rstrip("\r").removeprefix("trace: ")
        if line:
            file, member = split_member(line)
            taken.append((os.path.normpath(os.path.join(folder, file)), member))
    return folder, taken


def split_member(line):
    """(<archive>, <member>) of an archive's member, as either linker writes
    it, or (<file>, None)."""
    gnu = re.fullmatch(r"\(([^()]+)\)([^()]+)", line)
    if gnu:
        return gnu.group(1), gnu.group(2)
    other = re.fullmatch(r"(.+)\(([^()]+)\)", line)
    if other:
        return other.group(1), other.group(2)
    return line, None
