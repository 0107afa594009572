# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

"""git for whoever runs it, with none of their settings, as the build's
CMake runs it (bitwise_git, in cmake/modules/commit-time.cmake): no
variable that would point it at another repository, configuration or
attributes, no global or system configuration, the one checkout alone
trusted, and what changes the bytes it writes (line ends, an attributes
file) set on its command line, which outranks every file. For the
release (cmake/release.py), its checks (tests/python/release.py) and the
reader of its archives (tests/python/archive.py); and the commit a tree is
of, with its time, as the release and the packages date their files."""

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


def archived(tree):
    """The commit and its time (seconds since 1970) that git archive writes
    into cmake/modules/commit-time.cmake (export-subst), in a source
    release; None in a checkout, where they are not filled in."""
    said = {}
    with open(os.path.join(tree, "cmake", "modules", "commit-time.cmake"), encoding="utf-8") as stream:
        for line in stream:
            name, quote, value = line.rstrip().partition(' "')
            if name in ("set(BITWISE_ARCHIVED_COMMIT", "set(BITWISE_ARCHIVED_COMMIT_TIME") \
                    and value.endswith('")'):
                said[name] = value[:-2]
    commit = said.get("set(BITWISE_ARCHIVED_COMMIT", "")
    epoch = said.get("set(BITWISE_ARCHIVED_COMMIT_TIME", "")
    if epoch.isdigit() and commit and all(character in "0123456789abcdef" for character in commit):
        return commit, epoch
    return None


def commit_and_time(source):
    """The commit that <source> is of and its time, as the release and the
    packages take them (but for SOURCE_DATE_EPOCH, which the release sets
    to it): from a source release's archived lines, else from git. Raises
    RuntimeError, with git's message, where git fails."""
    found = archived(source)
    if found:
        return found
    said = []
    for arguments in (("rev-parse", "--verify", "HEAD^{commit}"), ("log", "-1", "--format=%ct")):
        done = run(source, *arguments)
        if done.returncode != 0:
            raise RuntimeError(f"git {' '.join(arguments)} failed in {source}:\n"
                               f"{done.stderr.decode('utf-8', 'replace').strip()}")
        said.append(done.stdout.decode("utf-8").strip())
    return said[0], said[1]
