# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

"""A copy of the source tree, for whatever works on one of its own: its
files, less every build folder in it (build/, a packager's, such as
obj-<triplet>, which holds a CMakeCache.txt, and any that holds a folder
the caller names, which would otherwise be copied into itself), and less
git's folder, unless the caller needs its history (a commit made in the
copy). Links are copied as links; times and modes are kept."""

import os
import shutil


def copy(source, destination, *, git=False, outside=()):
    """Copies the tree at <source> into <destination>, made afresh. Each
    folder of <outside> (a build folder, a scratch folder) is left out with
    the entry of <source> that holds it."""
    source = os.path.realpath(source)
    held = [os.path.realpath(folder) + "/" for folder in outside]
    if os.path.lexists(destination):
        shutil.rmtree(destination)
    os.makedirs(destination)
    for name in sorted(os.listdir(source)):
        entry = os.path.join(source, name)
        if name == "build" or (name == ".git" and not git) \
                or os.path.exists(os.path.join(entry, "CMakeCache.txt")) \
                or any(folder.startswith(entry + "/") for folder in held):
            continue
        if os.path.isdir(entry) and not os.path.islink(entry):
            shutil.copytree(entry, os.path.join(destination, name), symlinks=True)
        else:
            shutil.copy2(entry, os.path.join(destination, name), follow_symlinks=False)
