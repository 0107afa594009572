# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

"""Which packages of the system's hold a file, as dpkg-query -S says: for
the notices' writer (cmake/scripts/write-notices.py), the release's
BUILDINFO (cmake/release.py) and its reader (tests/python/buildinfo.py)."""

import os
import subprocess


def known_paths(file):
    """The names by which the package database may know a file: its real
    path, and, where / and /usr are merged, its path without the /usr."""
    real = os.path.realpath(file)
    paths = [real]
    if real.startswith("/usr/") and os.path.realpath(real[len("/usr"):]) == real:
        paths.append(real[len("/usr"):])
    return paths


def path_owners(dpkg_query, paths):
    """The packages that hold each of paths (full paths, as the database
    may know them), by path, with one dpkg-query -S for them all; a path in
    no package is not there. Its errors are left out: where it knows none
    of the paths, it says so on its standard error, and the rest is still
    said."""
    owners = {}
    if not paths:
        return owners
    said = subprocess.run([dpkg_query, "-S", *paths], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    for line in said.stdout.decode("utf-8", "surrogateescape").splitlines():
        names, colon, path = line.partition(": /")
        if not colon or line.startswith("diversion by "):
            continue
        owners["/" + path] = names.split(", ")
    return owners
