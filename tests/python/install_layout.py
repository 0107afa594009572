# SPDX-FileCopyrightText: 2026 The bitwise authors
# SPDX-License-Identifier: MIT

"""Installs the build as a distribution does, with DESTDIR and a prefix, and
checks that exactly the files named install there, each with its mode:

    install_layout.py --cmake CMAKE --build FOLDER --destdir FOLDER --prefix /usr
        --file "<mode> <path below the prefix>"... [--uninstall README.md]

With --uninstall, it then installs again as the README does, with no
DESTDIR, into the prefix <destdir>-readme/usr/local, and uninstalls as the
README says: its block after "To uninstall" (fenced as ```sh continues, as
it goes on from the Install block), its lines run as they are written but
for its build folder, build/install, which is --build here, and its prefix,
/usr/local. That must leave no file, and no folder of bitwise's own.

The installs go where this says and as it says, whatever the caller's
environment holds for a packager's install (cmake/modules/environment.txt)."""

import argparse
import os
import shlex
import shutil
import stat
import subprocess
import sys

sys.dont_write_bytecode = True  # no test writes into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "cmake", "modules"))
import blocks  # noqa: E402
import environment  # noqa: E402

CLEAN = environment.without(os.environ)


def install(cmake, build, prefix, destdir=None):
    """cmake --install, quietly, with <destdir> as DESTDIR where it is given."""
    env = dict(CLEAN, DESTDIR=destdir) if destdir else CLEAN
    done = subprocess.run([cmake, "--install", build, "--prefix", prefix], env=env, stdin=subprocess.DEVNULL,
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    if done.returncode != 0:
        sys.exit(done.stderr.decode("utf-8", "replace") + f"cmake --install {build} failed ({done.returncode})")


def entries(top):
    """What is below <top>, as "<mode> <path>": 755 or 644 for a file of
    that mode, "other" for any other entry but a folder; and a folder that
    holds no file as its path alone. Then the entries but folders, alone."""
    found, files, folders = [], [], []
    for folder, subfolders, names in os.walk(top):
        if folder != top:
            folders.append(os.path.relpath(folder, top))
        for name in subfolders + names:
            path = os.path.join(folder, name)
            mode = os.lstat(path).st_mode
            if stat.S_ISDIR(mode):
                continue  # os.walk goes into it
            relative = os.path.relpath(path, top)
            files.append(relative)
            kind = stat.S_IMODE(mode) if stat.S_ISREG(mode) else None
            found.append(f"{'755' if kind == 0o755 else '644' if kind == 0o644 else 'other'} {relative}")
    found += [folder for folder in folders if not any(file.startswith(f"{folder}/") for file in files)]
    return sorted(found), files


def uninstall(options):
    """The README's uninstall, after its install into a prefix of its own."""
    readme = options.uninstall
    with open(readme, encoding="utf-8") as stream:
        lines = stream.read().split("\n")
    after = next((number for number, line in enumerate(lines, 1) if "To uninstall" in line), None)
    block = next((block for block in blocks.read(readme) if after and block.line > after and block.continues), None)
    if block is None:
        sys.exit(f'{readme} has no block of lines after "To uninstall"')
    destdir = f"{options.destdir}-readme"
    prefix = f"{destdir}/usr/local"
    shutil.rmtree(destdir, ignore_errors=True)
    install(options.cmake, options.build, prefix)
    # Each folder quoted for sh: the build's may have a space in its path.
    text = block.text.replace("build/install/", f"{shlex.quote(options.build)}/")
    text = text.replace("/usr/local", shlex.quote(prefix))
    status = subprocess.run(["sh", "-e", "-c", text], env=CLEAN, stdin=subprocess.DEVNULL).returncode
    _, left = entries(destdir)
    own = "share/doc/bitwise" if os.path.exists(os.path.join(prefix, "share", "doc", "bitwise")) else ""
    if status != 0 or left or own:
        sys.exit(f"{readme}'s uninstall, as\n{text}ended with {status}, and left these below {prefix}:"
                 f" {';'.join(left)} {own}")
    shutil.rmtree(destdir)
    print(f"-- uninstalled as README.md says: no file left below {prefix}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    for option in ("cmake", "build", "destdir", "prefix"):
        parser.add_argument(f"--{option}", required=True)
    parser.add_argument("--file", action="append", default=[])
    parser.add_argument("--uninstall")
    options = parser.parse_args()
    options.destdir = os.path.abspath(options.destdir)
    shutil.rmtree(options.destdir, ignore_errors=True)
    install(options.cmake, options.build, options.prefix, options.destdir)
    found, _ = entries(options.destdir)
    prefix = options.prefix.lstrip("/")
    wanted = sorted(f"{mode} {prefix}/{path}" for mode, _, path in (file.partition(" ") for file in options.file))
    if found != wanted:
        shown_wanted, shown_found = "\n  ".join(wanted), "\n  ".join(found)
        sys.exit(f"DESTDIR={options.destdir} cmake --install {options.build} --prefix {options.prefix} should"
                 f" install, with these modes:\n  {shown_wanted}\nand installed:\n  {shown_found}")
    print(f"-- installed below {options.destdir}: {', '.join(wanted)}")
    if options.uninstall:
        uninstall(options)
    return 0


if __name__ == "__main__":
    sys.exit(main())
