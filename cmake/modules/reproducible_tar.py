# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

"""A tar, or a .tar.gz, whose bytes depend on its files' contents, names
and execute bits alone: not on the folder, the clock, the umask, the
builder's user, or the files' times and other mode bits. GNU tar packs it,
1.28 or newer (gtar on the BSDs and macOS), with the options that
reproducible-tar.txt beside this lists, as reproducible-tar.cmake packs
CPack's; gzip -n compresses it, recording no name or time. Both run
without the settings of the caller's environment (environment.py), LC_ALL
C. A symbolic link is packed as the link. As a command, for whoever packs
under a wrapper of its own (another user, another clock):

    python3 reproducible_tar.py <tar> <folder> <top> <time> <output>

packs a .tar.gz where <output> ends in .gz, else a tar."""

import os
import shutil
import subprocess
import sys

import environment

OPTIONS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "reproducible-tar.txt")


def options(time):
    """tar's options, with every entry dated <time> (seconds since 1970)."""
    with open(OPTIONS, encoding="utf-8") as lines:
        return [line.strip().replace("@TIME@", str(time)) for line in lines if line.startswith("--")]


def run(command, **where):
    return subprocess.run(command, env=dict(environment.without(os.environ), LC_ALL="C"),
                          stderr=subprocess.PIPE, **where)


def find_tar():
    """(tar, "") for a tar that can, else (None, why not)."""
    tar = shutil.which("gtar") or shutil.which("tar")
    if not shutil.which("gzip"):
        return None, "there is no gzip"
    if not tar:
        return None, "there is no tar"
    done = run([tar, "--create", "--file=-", *options(0), OPTIONS], stdout=subprocess.DEVNULL)
    if done.returncode != 0:
        first = done.stderr.decode("utf-8", "replace").partition("\n")[0]
        return None, f"{tar} lacks GNU tar's --sort, --owner, --numeric-owner, --mtime or --mode ({first})"
    return tar, ""


def tar(tar, folder, top, time, output):
    """Packs <folder>/<top> into <output>; raises RuntimeError where tar fails."""
    done = run([tar, "--create", f"--file={output}", *options(time), f"--directory={folder}", top])
    if done.returncode != 0:
        if os.path.exists(output):
            os.remove(output)
        raise RuntimeError(f"Could not pack {folder}/{top} into {output}: tar returned {done.returncode}"
                           f"\n{done.stderr.decode('utf-8', 'replace')}")


def tar_gz(tar_program, folder, top, time, output):
    """The same, compressed by gzip -n -9."""
    tar(tar_program, folder, top, time, f"{output}.tar")
    with open(output, "wb") as stream:
        done = run([shutil.which("gzip") or "gzip", "-n", "-9", "-c", f"{output}.tar"], stdout=stream)
    os.remove(f"{output}.tar")
    if done.returncode != 0:
        os.remove(output)
        raise RuntimeError(f"Could not compress {output}: gzip returned {done.returncode}")


if __name__ == "__main__":
    if len(sys.argv) != 6:
        sys.exit("usage: python3 reproducible_tar.py <tar> <folder> <top> <time> <output>")
    try:
        (tar_gz if sys.argv[5].endswith(".gz") else tar)(*sys.argv[1:])
    except RuntimeError as error:
        sys.exit(str(error))
