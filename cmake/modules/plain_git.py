# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

"""git for whoever runs it, with none of their settings, as the build's
CMake runs it (bitwise_git, in cmake/modules/commit-time.cmake): no
variable that would point it at another repository, configuration or
attributes, no global or system configuration, the one checkout alone
trusted, and what changes the bytes it writes (line ends, an attributes
file) set on its command line, which outranks every file. For the
release (cmake/release.py), its checks (tests/python/release.py) and the
reader of its archives (tests/python/archive.py)."""

import os
import subprocess


def environment():
    """The caller's environment, less git's own variables, with no global
    or system configuration or attributes."""
    clean = {name: value for name, value in os.environ.items() if not name.startswith("GIT_")}
    clean.update(GIT_CONFIG_GLOBAL="/dev/null", GIT_CONFIG_NOSYSTEM="1", GIT_ATTR_NOSYSTEM="1",
                 GIT_NO_REPLACE_OBJECTS="1")
    return clean


def command(source, *arguments):
    """git's command line, in the checkout <source>."""
    return ["git", "-c", f"safe.directory={os.path.realpath(source)}", "-c", "core.autocrlf=false",
            "-c", "core.eol=lf", "-c", "core.attributesFile=/dev/null", "-C", source, *arguments]


def run(source, *arguments, check=False):
    """git <arguments> in <source>, its standard input closed, its output
    and errors as bytes."""
    return subprocess.run(command(source, *arguments), env=environment(), stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=check)
